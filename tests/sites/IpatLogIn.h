#pragma once

// The log-in to the stand-in IPAT site over plain HTTP that the tests of its pages share.
#include <httplib.h>

#include <string>

#include "sites/IpatStandIn.h"

namespace kestrova::test {

// Logs in to the IPAT site at `client` as one of its members (the test account by default).
// Returns the cookie header of the logged-in session; empty when the INET-ID page or the log-in
// failed.
inline httplib::Headers IpatLogIn(
    httplib::Client& client, const sites::IpatStandIn::Member& member = sites::IpatStandIn::kMembers[0]) {
    auto inet = client.Post("/pw_080_i.cgi", "inetid=" + std::string(member.inetId),
                            "application/x-www-form-urlencoded");
    if (!inet) return {};
    const std::string cookie = inet->get_header_value("Set-Cookie");
    const httplib::Headers headers = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
    const std::string i = member.kanyuNo, p = member.anNo, r = member.parsNo;
    auto login = client.Post("/sb_login.cgi", headers, httplib::Params{{"i", i}, {"p", p}, {"r", r}, {"u", i + p + r}});
    if (!login || login->body.find("sb_status") == std::string::npos) return {};
    return headers;
}

}  // namespace kestrova::test
