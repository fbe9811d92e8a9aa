#pragma once

#include <httplib.h>

#include <string>

#include "sites/SiteServer.h"

namespace kestrova::sites {

// The status switches every vendor page honours:
//   vendor_missing          comma-separated page names that answer 404
//   vendor_status:<page>    the status a page answers with (e.g. "500"), with an empty body
// False when one of them answered the request.
bool PassStatusSwitches(const SiteOptions& options, const std::string& page, httplib::Response& res);

}  // namespace kestrova::sites
