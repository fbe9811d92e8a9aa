#pragma once

// The log-in to the stand-in IPAT site over plain HTTP that the tests of its pages share.
#include <httplib.h>

#include <string>

#include "sites/IpatStandIn.h"

namespace kestrova::test {

// Logs in to the IPAT site at `client` with the test account. Returns the cookie header of the
// logged-in session; empty when the INET-ID page or the log-in failed.
inline httplib::Headers IpatLogIn(httplib::Client& client) {
    using sites::IpatStandIn;
    auto inet = client.Post("/pw_080_i.cgi", "inetid=" + std::string(IpatStandIn::kInetId),
                            "application/x-www-form-urlencoded");
    if (!inet) return {};
    const std::string cookie = inet->get_header_value("Set-Cookie");
    const httplib::Headers headers = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
    const std::string i = IpatStandIn::kKanyuNo, p = IpatStandIn::kAnNo, r = IpatStandIn::kParsNo;
    auto login = client.Post("/sb_login.cgi", headers, httplib::Params{{"i", i}, {"p", p}, {"r", r}, {"u", i + p + r}});
    if (!login || login->body.find("sb_status") == std::string::npos) return {};
    return headers;
}

}  // namespace kestrova::test
