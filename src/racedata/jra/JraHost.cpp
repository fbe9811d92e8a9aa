/*
 * Builds both base addresses through SiteBaseUrl; the JRA one lets exceptions through, the vendor
 * one returns "" instead.
 */
#include "racedata/jra/JraHost.h"

#include <exception>

#include "core/SiteHosts.h"

namespace kestrova {

std::string JraBaseUrl() { return SiteBaseUrl(HostSite::Jra, "https"); }

std::string VendorDataBaseUrl() {
    try {
        return SiteBaseUrl(HostSite::VendorData, VendorScheme());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace kestrova
