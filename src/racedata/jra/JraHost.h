#pragma once

#include <string>

namespace kestrova {

// The base addresses of the sites the JRA client posts to, from section SYS_HOST of the settings
// file. A value may carry its own scheme and port ("http://127.0.0.1:18081"); a bare host name
// gets the scheme the site uses. No trailing "/".

// Key "JRA"; default "https://www.jra.go.jp". A bare host is reached over https. Throws ComError
// when the setting cannot be used.
std::string JraBaseUrl();

// Key "VENDOR_DATA" (no public default: "" when the key is missing or unusable). A bare host is
// reached over http when Revniw is "10", over https otherwise.
std::string VendorDataBaseUrl();

}  // namespace kestrova
