#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kestrova::sites {

// The vendor member server's contest state, shared by every stand-in member server of the process
// (tests start one at a time and reset it first).
struct ContestMemberState {
    struct Handle {
        int32_t id = 0;
        std::string name;
    };
    struct Request {
        std::string target;                         // path and query exactly as received
        std::map<std::string, std::string> params;  // the decoded query parameters
    };
    std::mutex mutex;
    std::map<std::string, Handle> handles;  // member mail -> handle
    int32_t nextId = 57;
    std::vector<Request> requests;  // every contest page request, in order

    void reset();
    // A copy of the received requests whose path ends with `page` ("kestro_vtcont.jsp").
    std::vector<Request> received(const std::string& page);
};

ContestMemberState& ContestMember();

// The member account of the stand-in vendor member server: the demo run writes it into the settings
// file (USE_ENV UD and PD) when no member mail address is set there.
inline constexpr const char* kStandInMemberMail = "demo.member@example.jp";
inline constexpr const char* kStandInMemberPass = "demo-pass";

}  // namespace kestrova::sites
