#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sites/SiteServer.h"

namespace kestrova::sites {

// How often each vendor page was served (for vendor_gone_after).
struct PageCounters {
    std::mutex mutex;
    std::map<std::string, int> served;
};

// Applies the vendor switches (vendor_missing, vendor_status:<page>, vendor_gone_after:<page>,
// vendor_empty:<page>, vendor_delay_ms) to one request of `page`. False when the switches
// answered it.
bool PassSwitches(const SiteOptions& options, PageCounters& counters, const std::string& page,
                  httplib::Response& res);

}  // namespace kestrova::sites
