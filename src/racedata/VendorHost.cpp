/*
 * Hands vendor paths to the shared site address builder and compares the configured scheme with
 * https.
 */
#include "racedata/VendorHost.h"

#include "core/SiteHosts.h"

namespace kestrova {

std::string VendorDataUrl(std::string_view path, bool secure) {
    return SiteUrl(HostSite::VendorData, secure ? "https" : "http", path);
}

bool VendorUsesHttps() {
    return VendorScheme() == "https";
}

}  // namespace kestrova
