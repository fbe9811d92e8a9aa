// The vendor data server's start-up pages: master, version, the two week lists and the notice,
// served from data/vendor/. Switches:
//   "offer_update" = "1"   the version page offers a newer release (1.3.3, stamp 2026031301)
//   "update_folder", "update_name", "update_exe"   replace the download folder address, the file
//                          name and the executable name that page gives ("{{BASE}}" in a value
//                          is this server's address)
//   "status:<path>" = "404" that page answers with the status and an error page without tables
#include <cstdlib>
#include <string>

#include "sites/SiteServer.h"

namespace kestrova::sites {
namespace {

constexpr const char* kHtml = "text/html; charset=UTF-8";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Answers the forced status of a path, when a switch asks for one. True when it answered.
bool forcedStatus(const SiteOptions& options, const std::string& path, httplib::Response& res) {
    const std::string status = options.value("status:" + path);
    if (status.empty()) return false;
    const long code = std::strtol(status.c_str(), nullptr, 10);
    res.status = code >= 100 && code <= 599 ? static_cast<int>(code) : 500;
    res.set_content("<html><body><h1>Error " + status + "</h1></body></html>", kHtml);
    return true;
}

void serveFile(httplib::Server& server, const SiteOptions& options, const std::string& path) {
    server.Get(path, [options, path](const httplib::Request&, httplib::Response& res) {
        if (forcedStatus(options, path, res)) return;
        const std::string body = ReadDataFile(options, "vendor" + path);
        if (body.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(body, kHtml);
    });
}

void installStartupPages(httplib::Server& server, const SiteOptions& options) {
    serveFile(server, options, "/kestrova/data/MAST.html");
    serveFile(server, options, "/kestrova/bgmdata/thisweek.html");
    serveFile(server, options, "/kestrova/bgmdata/prevweek.html");
    serveFile(server, options, "/kestrova/data/msg/msg.html");

    const std::string version = "/kestrova/verchk/mst/KestroVerMN.html";
    server.Get(version, [options, version](const httplib::Request& req, httplib::Response& res) {
        if (forcedStatus(options, version, res)) return;
        const std::string file = options.on("offer_update")
                                     ? "vendor/kestrova/verchk/mst/KestroVerMN_update.html"
                                     : "vendor/kestrova/verchk/mst/KestroVerMN.html";
        const std::string body = ReadDataFile(options, file);
        if (body.empty()) {
            res.status = 404;
            return;
        }
        std::string page = body;
        page = replaceAll(page, "{{FOLDER}}",
                          options.value("update_folder", "{{BASE}}/kestrova/verchk/update/"));
        page = replaceAll(page, "{{NAME}}", options.value("update_name", "Kestrova.new"));
        page = replaceAll(page, "{{EXE}}", options.value("update_exe", "Kestrova"));
        // The download folder lies on this same server, whatever port it listens on.
        res.set_content(replaceAll(page, "{{BASE}}", "http://" + req.get_header_value("Host")), kHtml);
    });
}

const RouteRegistration kStartupPages(Site::VendorData, &installStartupPages);

}  // namespace
}  // namespace kestrova::sites
