// The vendor data server's pages for the TARGET frontier JV export: meeting masters, accumulated
// data and Orvel index, generated from the sample week's runners pages (data/vendor/bgmdata) and,
// for the past months January and February 2019, from a small made-up schedule.
//
//   GET /kestrova/data/SC<yy><kai><jyo>.html   meeting master: one table, no header row, rows
//                                              "position, race key"; position = (day - 1) x 12 + race
//   GET /kestrova/tfdata2/TF<yymmdd>.html      accumulated data of a sample day (120 cells a row)
//   GET /kestrova/tfdata2/TF<yymm>.html        accumulated data of a past month (1901, 1902)
//   GET /kestrova/orvdata/ORV<yymmdd|yymm>.html  Orvel index of the same days (16 cells a row)
// A page kept in data/vendor/tfdata2/ or data/vendor/orvdata/ is served as it is: TF200105.html
// and ORV200105.html, a day of 2020 with every comment column used; TF200106.html and
// ORV200106.html, a day of four meetings. Every page is served as Shift_JIS. Row 0 of the
// accumulated and Orvel pages is the header, its first cell "yyyymmdd:…" (the page's first day).
// A month or day without data answers 404 (the first such month ends a past export).
//
// Switches (SiteOptions), per page name (tfjv_no_table and tfjv_bad_header act on generated pages):
//   vendor_missing              comma-separated page names that answer 404
//   vendor_status:<page>        the status a page answers with (e.g. "500"), with an empty body
//   tfjv_no_table:<page>        "1": 200 with a page without a table
//   tfjv_bad_header:<page>      "1": the header's first cell is not "yyyymmdd:"
//   tfjv_bad_pos:<page>         "1": the master's first row has the position "1R"
//   tfjv_pos_over:<page>        "1": the master ends with a row of position 145
//   tfjv_empty:<page>           "1": 200 with the header row only (a day or month without rows yet)
//   tfjv_breaks:<page>          "1": the cells of the first data row that the export writes hold
//                               line breaks: <br>, a block element, and raw CR, LF and TAB
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "sites/SiteServer.h"
#include "sites/VendorSwitches.h"

namespace kestrova::sites {

namespace {

struct Horse {
    std::string raceKey, number, name;
};

const char* const kSampleDays[] = {"20260321", "20260322"};

uint32_t hashOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::string fixed1(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

std::string trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

// The runners of a sample day, in page order.
std::vector<Horse> sampleDay(const SiteOptions& options, const std::string& yyyymmdd) {
    std::vector<Horse> horses;
    const std::string page = ReadDataFile(options, "vendor/bgmdata/SYB" + yyyymmdd + ".html");
    if (page.empty()) return horses;
    HtmlDocument doc;
    doc.load(page, "UTF-8");
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = table->rows();
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<HtmlElement*> cells = rows[r]->cells();
            if (cells.size() < 6) continue;
            horses.push_back({trimmed(cells[2]->innerText()), trimmed(cells[4]->innerText()),
                              trimmed(cells[5]->innerText())});
        }
    }
    return horses;
}

// The made-up past months: two days a month, one meeting, two races of four horses.
std::vector<Horse> pastMonth(const std::string& yyyymm) {
    static const std::map<std::string, std::vector<std::pair<std::string, std::string>>> kDays = {
        {"201901", {{"05", "060101"}, {"06", "060102"}}},
        {"201902", {{"02", "050103"}, {"03", "050104"}}},
    };
    std::vector<Horse> horses;
    const auto it = kDays.find(yyyymm);
    if (it == kDays.end()) return horses;
    for (const auto& [dd, meeting] : it->second)
        for (int race = 1; race <= 2; ++race)
            for (int horse = 1; horse <= 4; ++horse) {
                char key[32], num[8];
                std::snprintf(key, sizeof key, "%s%s%s%02d", yyyymm.c_str(), dd.c_str(), meeting.c_str(), race);
                std::snprintf(num, sizeof num, "%02d", horse);
                horses.push_back({key, num, "カコノウマ" + std::to_string(race * 10 + horse)});
            }
    return horses;
}

// The horses a page covers: "260322" a sample day, "1901" a past month.
std::vector<Horse> horsesOf(const SiteOptions& options, const std::string& digits) {
    if (digits.size() == 6) return sampleDay(options, "20" + digits);
    return pastMonth("20" + digits);
}

std::string cells(const std::vector<std::string>& texts) {
    std::string row = "<tr>";
    for (const std::string& t : texts) row += "<td>" + t + "</td>";
    return row + "</tr>\n";
}

std::string page(const std::string& title, const std::string& tables) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
           "<title>" + title + "</title>\n</head>\n<body>\n" + tables + "</body>\n</html>\n";
}

void serve(httplib::Response& res, const std::string& utf8) {
    res.status = 200;
    res.set_content(Utf8ToCp932(utf8), "text/html; charset=Shift_JIS");
}

std::string headerRow(const SiteOptions& options, const std::string& name, const std::string& day, int width,
                      const char* label) {
    std::vector<std::string> head{options.on("tfjv_bad_header:" + name) ? std::string("データ一覧") : day + ":" + label};
    for (int c = 1; c < width; ++c) head.push_back("C" + std::to_string(c));
    return cells(head);
}

// The first data row as a vendor page may send it: cells whose text runs over lines.
void withBreaks(std::vector<std::string>& c, bool orvel) {
    if (orvel) {
        c[6] = "61<br>.2";
        c[7] = "4\r\n<br>";
        return;
    }
    c[3] = "激\r\n走";
    c[4] = "軸\t印";
    c[8] = "◎<br>○";
    c[9] = "52<br>.3";
    c[10] = "<br>3";
    c[113] = "1";
    c[114] = "20191225";
    c[116] = "西<br>牧場";
    c[117] = "A<p>B</p>";
    c[119] = "1";
}

std::string accumulatedRow(int sequence, const Horse& h, bool breaks) {
    std::vector<std::string> c(120);
    const uint32_t x = hashOf(h.raceKey + h.number);
    c[0] = std::to_string(sequence);
    c[1] = h.raceKey;
    c[2] = h.number;
    c[3] = x % 7 == 0 ? "激" : "";
    c[4] = x % 5 == 0 ? "軸" : "";
    static const char* const kMarks[] = {"◎", "○", "▲", "△", "☆", "◯", "", "", ""};
    c[8] = kMarks[(x >> 3) % 9];
    for (int item = 1; item <= 47; ++item) {
        const uint32_t v = hashOf(h.raceKey + h.number + std::to_string(item));
        c[2 * item + 7] = fixed1(30.0 + (v % 700) / 10.0);
        c[2 * item + 8] = std::to_string(1 + (v >> 10) % 18);
    }
    if ((x >> 6) % 4 == 0) {
        c[113] = "1";
        static const char* const kFarms[] = {"ノーザンＦ天栄", "山元トレセン", "西山牧場（旧天栄ホースパーク", "宇治田原優駿"};
        c[116] = kFarms[(x >> 9) % 4];
        static const char* const kRanks[] = {"A", "B", ""};
        c[117] = kRanks[(x >> 11) % 3];
        c[114] = (x >> 13) % 5 == 0 ? "" : h.raceKey.substr(0, 4) + "0" + std::to_string(1 + (x >> 14) % 2) + "1" +
                                                std::to_string((x >> 15) % 9 + 1);
    }
    c[119] = (x >> 17) % 3 == 0 ? "1" : "0";
    if (breaks) withBreaks(c, false);
    return cells(c);
}

std::string orvelRow(int sequence, const Horse& h, bool breaks) {
    std::vector<std::string> c(16);
    const uint32_t x = hashOf(h.raceKey + h.number + "orv");
    c[0] = std::to_string(sequence);
    c[1] = h.raceKey;
    c[2] = h.number;
    c[3] = h.name;
    c[6] = fixed1(40.0 + (x % 400) / 10.0);
    c[7] = std::to_string(1 + (x >> 12) % 18);
    if (breaks) withBreaks(c, true);
    return cells(c);
}

// The first day of the horses ("yyyymmdd"), "" when there are none.
std::string firstDay(const std::vector<Horse>& horses) {
    return horses.empty() ? std::string() : horses.front().raceKey.substr(0, 8);
}

void serveDataPage(const SiteOptions& options, const std::string& name, const std::string& digits, bool orvel,
                   httplib::Response& res) {
    if (!PassStatusSwitches(options, name, res)) return;
    const std::string fixed = ReadDataFile(options, std::string(orvel ? "vendor/orvdata/" : "vendor/tfdata2/") + name);
    if (!fixed.empty()) {
        serve(res, fixed);
        return;
    }
    const std::vector<Horse> horses = horsesOf(options, digits);
    if (horses.empty()) {
        res.status = 404;
        return;
    }
    if (options.on("tfjv_no_table:" + name)) {
        serve(res, page(name, "<p>ただいまデータを準備中です。</p>\n"));
        return;
    }
    std::string table = "<table border=\"1\">\n" +
                        headerRow(options, name, firstDay(horses), orvel ? 16 : 120, orvel ? "ORVEL" : "TFDATA");
    if (!options.on("tfjv_empty:" + name)) {
        const bool breaks = options.on("tfjv_breaks:" + name);
        int sequence = 0;
        for (const Horse& h : horses) {
            ++sequence;
            table += orvel ? orvelRow(sequence, h, breaks && sequence == 1)
                           : accumulatedRow(sequence, h, breaks && sequence == 1);
        }
    }
    serve(res, page(name, table + "</table>\n"));
}

void serveMaster(const SiteOptions& options, const std::string& name, httplib::Response& res) {
    if (!PassStatusSwitches(options, name, res)) return;
    // SC + yy + kai (no leading zero) + jyo + .html
    const std::string body = name.substr(2, name.size() - 2 - 5);
    const std::string yy = body.substr(0, 2), jyo = body.substr(body.size() - 2);
    const int kai = std::atoi(body.substr(2, body.size() - 4).c_str());
    std::map<int, std::string> positions;
    for (const char* day : kSampleDays)
        for (const Horse& h : sampleDay(options, day)) {
            const std::string& k = h.raceKey;
            if (k.size() != 16 || k.substr(2, 2) != yy || k.substr(8, 2) != jyo || std::atoi(k.substr(10, 2).c_str()) != kai)
                continue;
            positions[(std::atoi(k.substr(12, 2).c_str()) - 1) * 12 + std::atoi(k.substr(14, 2).c_str())] = k;
        }
    if (positions.empty()) {
        res.status = 404;
        return;
    }
    if (options.on("tfjv_no_table:" + name)) {
        serve(res, page(name, "<p>Not Found</p>\n"));
        return;
    }
    std::string table = "<table>\n";
    bool first = true;
    for (const auto& [pos, key] : positions) {
        table += cells({first && options.on("tfjv_bad_pos:" + name) ? std::string("1R") : std::to_string(pos), key});
        first = false;
    }
    if (options.on("tfjv_pos_over:" + name)) table += cells({"145", positions.rbegin()->second});
    serve(res, page(name, table + "</table>\n"));
}

void installVendorTfjvData(httplib::Server& server, const SiteOptions& options) {
    server.Get(R"(/kestrova/data/(SC\d{4,6}\.html))", [options](const httplib::Request& req, httplib::Response& res) {
        serveMaster(options, req.matches[1], res);
    });
    server.Get(R"(/kestrova/tfdata2/(TF(\d{4}|\d{6})\.html))",
               [options](const httplib::Request& req, httplib::Response& res) {
                   serveDataPage(options, req.matches[1], req.matches[2], false, res);
               });
    server.Get(R"(/kestrova/orvdata/(ORV(\d{4}|\d{6})\.html))",
               [options](const httplib::Request& req, httplib::Response& res) {
                   serveDataPage(options, req.matches[1], req.matches[2], true, res);
               });
}

const RouteRegistration kVendorTfjvData(Site::VendorData, &installVendorTfjvData);

}  // namespace

}  // namespace kestrova::sites
