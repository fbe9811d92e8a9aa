// The vendor data server's start-up pages: master, version, the two week lists and the notice,
// served from data/vendor/. Switches:
//   "offer_update" = "1"   the version page offers a newer release (1.3.3, stamp 2026031301)
//   "update_folder", "update_name", "update_exe"   replace the download folder address, the file
//                          name and the executable name that page gives ("{{BASE}}" in a value
//                          is this server's address)
//   "status:<path>" = "404" that page answers with the status and an error page without tables
// Under the stand-in clock ("clock", StandInWeek.h) the two week lists follow it: the latest meeting
// days are those of the clock's week (Monday to Sunday), else of the last week before it with
// meeting days, and the earlier list holds every day before them, of both lists' days.
#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "sites/SiteServer.h"
#include "sites/StandInWeek.h"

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

constexpr const char* kThisWeek = "/kestrova/bgmdata/thisweek.html";
constexpr const char* kPrevWeek = "/kestrova/bgmdata/prevweek.html";

// The days ("yyyymmdd") a week list page lists.
std::vector<std::string> ListedDays(const std::string& page) {
    static const std::regex day("<td>\\d+</td><td>(\\d{8})</td>");
    std::vector<std::string> days;
    for (std::sregex_iterator it(page.begin(), page.end(), day), end; it != end; ++it)
        days.push_back((*it)[1]);
    return days;
}

// A week list page of `days`, in the markup of the data files.
std::string WeekListPage(const std::string& title, const std::vector<std::string>& days) {
    std::string rows;
    for (size_t i = 0; i < days.size(); ++i)
        rows += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + days[i] + "</td></tr>\n";
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head><meta charset=\"UTF-8\"><title>" + title +
           "</title></head>\n<body>\n<table>\n<tr><th>No</th><th>開催日</th></tr>\n" + rows +
           "</table>\n</body>\n</html>\n";
}

// A week list as the site answers it under the clock; the data file itself without the clock or
// when no meeting day lies in or before the clock's week.
std::string WeekList(const SiteOptions& options, const std::string& path, const std::string& file) {
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    if (!clock || file.empty()) return file;
    std::vector<std::string> days = ListedDays(ReadDataFile(options, std::string("vendor") + kThisWeek));
    for (const std::string& d : ListedDays(ReadDataFile(options, std::string("vendor") + kPrevWeek)))
        days.push_back(d);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    const long long week = WeekOf(clock->dayKey());
    long long latest = -1;
    for (const std::string& d : days)
        if (WeekOf(d) <= week) latest = std::max(latest, WeekOf(d));
    if (latest < 0) return file;
    std::vector<std::string> thisWeek, earlier;
    for (const std::string& d : days) {
        if (WeekOf(d) == latest) thisWeek.push_back(d);
        if (WeekOf(d) < latest) earlier.insert(earlier.begin(), d);  // the latest first
    }
    return path == kThisWeek ? WeekListPage("thisweek", thisWeek) : WeekListPage("prevweek", earlier);
}

void serveFile(httplib::Server& server, const SiteOptions& options, const std::string& path) {
    server.Get(path, [options, path](const httplib::Request&, httplib::Response& res) {
        if (forcedStatus(options, path, res)) return;
        std::string body = ReadDataFile(options, "vendor" + path);
        if (path == kThisWeek || path == kPrevWeek) body = WeekList(options, path, body);
        if (body.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(body, kHtml);
    });
}

void installStartupPages(httplib::Server& server, const SiteOptions& options) {
    serveFile(server, options, "/kestrova/data/MAST.html");
    serveFile(server, options, kThisWeek);
    serveFile(server, options, kPrevWeek);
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
