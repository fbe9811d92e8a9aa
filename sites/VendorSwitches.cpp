/*
 * Answers a page's request from the missing list first, then from its forced status; true means
 * the response is untouched.
 */
#include "sites/VendorSwitches.h"

#include <cstdlib>

namespace kestrova::sites {

bool PassStatusSwitches(const SiteOptions& options, const std::string& page, httplib::Response& res) {
    // The added end commas let only whole names match, first and last included; spaces around a
    // listed name prevent a match.
    const std::string missing = "," + options.value("vendor_missing") + ",";
    if (missing.find("," + page + ",") != std::string::npos) {
        res.status = 404;
        return false;
    }
    const std::string status = options.value("vendor_status:" + page);
    if (!status.empty()) {
        res.status = std::atoi(status.c_str());
        return false;
    }
    return true;
}

}  // namespace kestrova::sites
