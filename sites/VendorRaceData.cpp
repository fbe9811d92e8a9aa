// The vendor data server's race pages for the sample week: day pages (meetings and timetable,
// race lists, runners), strongest-axis pages and pre-race analysis pages.
//
//   GET  /kestrova/bgmdata/SCA|SCB|SYB<yyyymmdd>.html   data/vendor/bgmdata/, served as Shift_JIS
//   GET  /kestrova/data/trq/TRQ<yyyymmdd>.html            data/vendor/trq/, served as Shift_JIS
//        (both with ETag and Last-Modified, and 304 to a conditional request of an unchanged file)
//   POST /kestrova/data3/KKJC<yymmdd>.html                made from the day's runners page and
//                                                         data/vendor/data3/items.txt, UTF-8; its
//                                                         base odds and 人気 are the stand-in JRA
//                                                         site's win/place odds of each race
//
// Switches (SiteOptions):
//   vendor_missing              comma-separated page names that answer 404
//   vendor_status:<page>        the status a page answers with (e.g. "500"), with an empty body
//   vendor_gone_after:<page>    n: the page answers its first n requests, then 404
//   vendor_empty:<page>         "1": the page answers 200 with an empty body
//   vendor_delay_ms             each answer waits this long first
//   analysis_items_off          comma-separated item codes the analysis page offers unflagged
//                               ("030" leaves an item out mid-list)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"
#include "sites/JraWeekPages.h"
#include "sites/SiteNumbers.h"
#include "sites/SiteServer.h"
#include "sites/VendorSwitches.h"

namespace kestrova::sites {

bool PassSwitches(const SiteOptions& options, PageCounters& counters, const std::string& page,
                  httplib::Response& res) {
    const int delay = std::atoi(options.value("vendor_delay_ms", "0").c_str());
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (!PassStatusSwitches(options, page, res)) return false;
    const std::string goneAfter = options.value("vendor_gone_after:" + page);
    if (!goneAfter.empty()) {
        std::lock_guard<std::mutex> lock(counters.mutex);
        if (counters.served[page]++ >= std::atoi(goneAfter.c_str())) {
            res.status = 404;
            return false;
        }
    }
    if (options.on("vendor_empty:" + page)) {
        res.status = 200;
        res.set_content("", "text/html");
        return false;
    }
    return true;
}

namespace {

// The Last-Modified date of a data file as a file server sends it ("Sun, 22 Mar 2026 03:00:00 GMT"),
// "" when it cannot be read.
std::string LastModified(const SiteOptions& options, const std::string& file) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(options.dataFolder + "/" + file, ec);
    if (ec) return {};
    const auto since = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(since);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// A strong entity tag of a body: its FNV-1a 64 hash in quotes.
std::string EntityTag(const std::string& body) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : body) hash = (hash ^ c) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

// A data file as a file server serves it: with its validators (ETag of the body, Last-Modified of
// the file), and 304 with no body to a request whose If-None-Match names the tag (or, without one,
// whose If-Modified-Since is the file's date).
void ServeShiftJis(const SiteOptions& options, const std::string& file, const httplib::Request& req,
                   httplib::Response& res) {
    const std::string utf8 = ReadDataFile(options, file);
    if (utf8.empty()) {
        res.status = 404;
        return;
    }
    std::string body = Utf8ToCp932(utf8);
    const std::string tag = EntityTag(body), modified = LastModified(options, file);
    res.set_header("ETag", tag);
    if (!modified.empty()) res.set_header("Last-Modified", modified);
    const bool unchanged = req.has_header("If-None-Match")
                               ? req.get_header_value("If-None-Match").find(tag) != std::string::npos
                               : !modified.empty() && req.get_header_value("If-Modified-Since") == modified;
    if (unchanged) {
        res.status = 304;
        return;
    }
    res.status = 200;
    res.set_content(std::move(body), "text/html; charset=Shift_JIS");
}

// The base odds the vendor writes for a horse without odds.
constexpr const char* kNoOdds = "999.9";

struct Runner {
    std::string raceKey, number, jockey, bracket;
};

// 1-based ranks of the values, smallest first (or largest first), ties sharing a rank.
std::vector<int> Ranks(const std::vector<double>& values, bool largestFirst) {
    std::vector<int> ranks(values.size(), 1);
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j < values.size(); ++j)
            if (largestFirst ? values[j] > values[i] : values[j] < values[i]) ++ranks[i];
    return ranks;
}

std::string Cell(const std::string& text) {
    return "<td>" + text + "</td>";
}

// The columns after the items (from column 152): rotation (161), the stable data (164 run count,
// 165 date of entering, 167 place, 168 rank, 169 a ";" list) and the jockey flag (170).
std::vector<std::string> StableTitles() {
    std::vector<std::string> titles(19, "予備");
    titles[161 - 152] = "間隔週";
    titles[164 - 152] = "入厩何走目";
    titles[165 - 152] = "入厩日";
    titles[167 - 152] = "放牧先";
    titles[168 - 152] = "ランク";
    titles[169 - 152] = "放牧情報";
    titles[170 - 152] = "騎手フラグ";
    return titles;
}

// `popularity` 0: the horse has none.
std::vector<std::string> StableCells(const std::string& seed, int popularity) {
    std::vector<std::string> cells(19);
    const int kind = static_cast<int>(Unit(seed + "stable") * 10);
    cells[161 - 152] = kind == 0 ? "" : kind == 1 ? "0" : std::to_string(kind);
    if (kind >= 3) {
        static const char* const kPlaces[] = {"ノーザンファーム天栄", "山元トレセン",
                                              "チャンピオンヒルズ（旧天栄ホースパーク)"};
        cells[164 - 152] = std::to_string(1 + kind % 3);
        cells[165 - 152] = "2026030" + std::to_string(1 + kind % 8);
        cells[167 - 152] = kPlaces[kind % 3];
        cells[168 - 152] = kind % 2 ? "A" : "";
        cells[169 - 152] = std::string(kPlaces[kind % 3]) + ";" + cells[164 - 152];
    }
    cells[170 - 152] = popularity >= 1 && popularity <= 2 ? "1" : "";
    return cells;
}

// The analysis page of a day: per meeting of the day's runners page, one table headed by the
// item titles, one row per runner.
std::string AnalysisPage(const SiteOptions& options, const std::string& yyyymmdd) {
    const std::string runnersPage = ReadDataFile(options, "vendor/bgmdata/SYB" + yyyymmdd + ".html");
    const std::string itemsText = ReadDataFile(options, "vendor/data3/items.txt");
    if (runnersPage.empty() || itemsText.empty()) return {};
    struct Item {
        std::string code, flag, title;
    };
    std::vector<Item> items;
    std::istringstream lines(itemsText);
    for (std::string line; std::getline(lines, line);) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        items.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
        if (("," + options.value("analysis_items_off") + ",").find("," + items.back().code + ",") !=
            std::string::npos)
            items.back().flag = "0";
    }
    std::string titles = "<tr>";
    for (const char* t : {"No", "レースキー", "馬番", "基準オッズ", "基準人気", "基準複勝オッズ", "騎手",
                          "激走", "枠", "印", "備考"})
        titles += "<th>" + std::string(t) + "</th>";
    for (const Item& item : items)
        titles += "<th>" + item.title + "_" + item.flag + "_" + item.code + "</th><th>表示</th><th>順位</th>";
    for (const std::string& t : StableTitles()) titles += "<th>" + t + "</th>";
    titles += "</tr>\n";

    const auto market = DayWinPlaceOdds(options, yyyymmdd);
    HtmlDocument doc;
    doc.load(runnersPage, "UTF-8");
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>分析データ " + yyyymmdd +
                      "</title></head><body>\n";
    int sequence = 0;
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        std::vector<Runner> runners;
        const std::vector<HtmlElement*> rows = table->rows();
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<HtmlElement*> cells = rows[r]->cells();
            if (cells.size() < 11) continue;
            runners.push_back(
                {cells[2]->innerText(), cells[4]->innerText(), cells[9]->innerText(), cells[3]->innerText()});
        }
        out += "<table border=\"1\">\n" + titles;
        for (size_t first = 0; first < runners.size();) {
            size_t last = first;
            while (last < runners.size() && runners[last].raceKey == runners[first].raceKey) ++last;
            // The base odds are the win/place odds the JRA site lists for the race, 人気 their
            // order; a horse without odds there (scratched) has the vendor's "999.9" and no 人気.
            const auto race = market.find(Trim(runners[first].raceKey));
            std::vector<std::optional<WinPlaceOdds>> odds;
            std::vector<double> winOdds;
            for (size_t i = first; i < last; ++i) {
                std::optional<WinPlaceOdds>& listed = odds.emplace_back();
                if (race != market.end())
                    if (const auto it = race->second.find(Trim(runners[i].number)); it != race->second.end())
                        listed = it->second;
                winOdds.push_back(listed ? listed->win : std::numeric_limits<double>::infinity());
            }
            std::vector<int> popularity = Ranks(winOdds, false);
            for (size_t k = 0; k < odds.size(); ++k)
                if (!odds[k]) popularity[k] = 0;
            std::vector<std::vector<double>> values(items.size());
            std::vector<std::vector<int>> ranks(items.size());
            for (size_t n = 0; n < items.size(); ++n) {
                for (size_t i = first; i < last; ++i)
                    values[n].push_back(30.0 +
                                        70.0 * Unit(runners[i].raceKey + runners[i].number + items[n].code));
                ranks[n] = Ranks(values[n], true);
            }
            for (size_t i = first; i < last; ++i) {
                const size_t k = i - first;
                const Runner& h = runners[i];
                // The vendor writes the second mark as the large circle "◯".
                static const char* const kMarks[] = {"", "◎", "◯", "▲", "△", "△"};
                const int pop = popularity[k];  // 0: none
                std::string row = "<tr>" + Cell(std::to_string(++sequence)) + Cell(h.raceKey) +
                                  Cell(h.number) + Cell(odds[k] ? Fixed1(odds[k]->win) : kNoOdds) +
                                  Cell(pop > 0 ? std::to_string(pop) : "") +
                                  Cell(odds[k] ? Fixed1(odds[k]->place) : kNoOdds) + Cell(h.jockey) +
                                  Cell(pop >= 6 && !ranks.empty() && ranks.back()[k] <= 3
                                           ? "激" + std::to_string(ranks.back()[k])
                                           : "") +
                                  Cell(h.bracket) + Cell(pop <= 5 ? kMarks[pop] : "") + Cell("");
                for (size_t n = 0; n < items.size(); ++n) {
                    const int rank = ranks[n][k];
                    row += Cell(Fixed1(values[n][k])) +
                           Cell(rank <= 3   ? "A"
                                : rank <= 8 ? "B"
                                            : "C") +
                           Cell(std::to_string(rank));
                }
                for (const std::string& cell : StableCells(h.raceKey + h.number, pop)) row += Cell(cell);
                out += row + "</tr>\n";
            }
            first = last;
        }
        out += "</table>\n";
    }
    return out + "</body></html>\n";
}

void installVendorRaceData(httplib::Server& server, const SiteOptions& options) {
    auto counters = std::make_shared<PageCounters>();
    server.Get(R"(/kestrova/bgmdata/((SCA|SCB|SYB)\d{8}\.html))",
               [options, counters](const httplib::Request& req, httplib::Response& res) {
                   const std::string page = req.matches[1];
                   if (PassSwitches(options, *counters, page, res))
                       ServeShiftJis(options, "vendor/bgmdata/" + page, req, res);
               });
    server.Get(R"(/kestrova/data/trq/(TRQ\d{8}\.html))",
               [options, counters](const httplib::Request& req, httplib::Response& res) {
                   const std::string page = req.matches[1];
                   if (PassSwitches(options, *counters, page, res))
                       ServeShiftJis(options, "vendor/trq/" + page, req, res);
               });
    server.Post(R"(/kestrova/data3/(KKJC(\d{6})\.html))",
                [options, counters](const httplib::Request& req, httplib::Response& res) {
                    const std::string page = req.matches[1];
                    if (!PassSwitches(options, *counters, page, res)) return;
                    const std::string body = AnalysisPage(options, "20" + std::string(req.matches[2]));
                    if (body.empty()) {
                        res.status = 404;
                        return;
                    }
                    res.status = 200;
                    res.set_content(body, "text/html; charset=UTF-8");
                });
}

const RouteRegistration kVendorRaceData(Site::VendorData, &installVendorRaceData);

}  // namespace

}  // namespace kestrova::sites
