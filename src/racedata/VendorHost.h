#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The address of a page of the vendor data server (SYS_HOST key VENDOR_DATA, see
// core/SiteHosts.h): https when `secure`, else http, unless the setting names its own scheme.
// Throws ComError when the host is not set or cannot be used.
std::string VendorDataUrl(std::string_view path, bool secure);

// True when the vendor's https pages are to be fetched over https (Revniw is not "10").
bool VendorUsesHttps();

}  // namespace kestrova
