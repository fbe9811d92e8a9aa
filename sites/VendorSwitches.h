#pragma once

#include <httplib.h>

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

// The status switches every vendor page honours:
//   vendor_missing          comma-separated page names that answer 404
//   vendor_status:<page>    the status a page answers with (e.g. "500"), with an empty body
// False when one of them answered the request.
bool PassStatusSwitches(const SiteOptions& options, const std::string& page, httplib::Response& res);

}  // namespace kestrova::sites
