#pragma once

#include <string>
#include <vector>

#include "sites/SiteServer.h"

namespace kestrova::test {

// One request that a stand-in site received.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;
    bool hasContentType = false;
    std::string contentType;
    std::string contentLength;  // "" when the header was not sent
    std::string cname;          // the posted "cname" form field, "" when none
    int remotePort = 0;         // the client's end of the connection
    int status = 0;             // the status answered
};

// Records the requests of the stand-in sites started with the switch kRecordSwitch = "1" (the
// vendor data server and the JRA site), in the order they were answered.
inline constexpr const char* kRecordSwitch = "test_record_requests";
std::vector<SeenRequest> SeenRequests();
void ClearSeenRequests();

}  // namespace kestrova::test
