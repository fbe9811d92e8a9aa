// The stand-in JRA site: the three access pages answer the posted "cname" codes of the result,
// odds and race-card chains of the sample race day (2026-03-22) with the pages of data/jra, as
// Shift_JIS bytes like the real site. The answers are listed in data/jra/routes.txt.
//
// Switches: "jra_fail_code" names a code that is answered with the status "jra_fail_status"
// (default 500); a code that is not listed is answered with 404. "jra_page:<access page> <code>"
// answers that code with another page of data/jra, e.g.
//   "jra_page:accessS.html pw01sli00/AF" = "gen_accessS_select_none.html"  (no result listed yet)
//   "jra_page:accessO.html pw15oli00/6D" = "gen_accessO_select_forged.html" (a code holding "&")
// (both are the real select pages with their meeting links removed or one code altered).
//
// Every other result and odds page of the week is made by JraWeekPages.cpp: the result chain goes
// there first (a race's result is listed only once it is out), the odds chain's meeting pages too
// (枠連 is listed only where it is sold; a meeting page of the data files lends its race codes),
// its race pages only for the codes routes.txt does not list. The odds chain's first page lists the
// meetings of the clock's week.
#include <map>
#include <memory>
#include <string>

#include "core/Encoding.h"
#include "sites/JraPageKit.h"
#include "sites/JraWeekPages.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

namespace {

void installJraPages(httplib::Server& server, const SiteOptions& options) {
    auto routes = std::make_shared<RouteTable>(LoadRoutes(options));
    server.Post(R"(/JRADB/(access[SOD]\.html))", [routes, options](const httplib::Request& req,
                                                                   httplib::Response& res) {
        const std::string page = req.matches[1];
        const std::string code = req.has_param("cname") ? req.get_param_value("cname") : std::string();
        if (!code.empty() && code == options.value("jra_fail_code")) {
            res.status = std::stoi(options.value("jra_fail_status", "500"));
            return;
        }
        const auto it = routes->find(page + " " + code);
        std::string file = options.value("jra_page:" + page + " " + code);
        const bool replaced = !file.empty();
        // The code of the data files that begins with a prefix, in one access page's routes.
        const auto routedIn = [routes](const std::string& access) -> RoutedCode {
            return [routes, access](const std::string& prefix) {
                const auto at = FindRoute(*routes, access, prefix);
                return at != routes->end() ? at->first.substr(access.size() + 1) : std::string();
            };
        };
        const RoutedCode routedResult = routedIn("accessS.html");
        // Odds pages carry the final caption only once their race's result is out.
        auto caption = [&](const std::string& body) {
            return page == "accessO.html" ? WeekOddsCaption(options, code, body, routedResult) : body;
        };
        if (file.empty()) {
            WeekPageAnswer week;
            if (page == "accessS.html") {
                week = WeekResultPage(options, code, routedResult);
            } else if (page == "accessO.html" && (it == routes->end() || code.rfind("pw15orl", 0) == 0)) {
                // A meeting page that is a data file keeps the race codes the file lists.
                const std::string listed = it != routes->end() && !replaced
                                               ? ReadDataFile(options, "jra/" + it->second)
                                               : std::string();
                const RoutedCode routedOdds = [routed = routedIn("accessO.html"),
                                               listed](const std::string& prefix) {
                    const std::string fixed = routed(prefix);
                    const size_t at = fixed.empty() ? listed.find("'" + prefix + "/") : std::string::npos;
                    const size_t end = at == std::string::npos ? at : listed.find('\'', at + 1);
                    if (end == std::string::npos) return fixed;
                    return listed.substr(at + 1, end - at - 1);
                };
                week = WeekOddsPage(options, code, routedOdds);
            }
            if (week.handled) {
                res.status = week.status;
                if (week.status == 200)
                    res.set_content(caption(Utf8ToCp932(week.body)), "text/html;charset=Shift_JIS");
                return;
            }
        }
        if (file.empty() && it != routes->end()) file = it->second;
        const std::string body = file.empty() ? std::string() : ReadDataFile(options, "jra/" + file);
        if (body.empty()) {
            res.status = 404;
            return;
        }
        const bool select = !replaced && page == "accessO.html" && code == "pw15oli00/6D";
        res.set_content(caption(select ? WeekOddsSelectPage(options, body) : body),
                        "text/html;charset=Shift_JIS");
    });
}

const RouteRegistration kRegistration(Site::Jra, &installJraPages);

}  // namespace

}  // namespace kestrova::sites
