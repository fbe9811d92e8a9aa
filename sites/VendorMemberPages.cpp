// The vendor data server's member pages of the bet window, for the sample week, made from each
// day's runners page (data/vendor/bgmdata/SYB<yyyymmdd>.html) and served as Shift_JIS (the Orvel
// index of the day is VendorTfjvData.cpp's):
//
//   GET /kestrova/data/live/TYA<RaceKey>.html       the latest pre-race information of a race
//   GET /kestrova/data/trq/RV1N_<yyyymmdd>.html     the favourite diagnosis of the day: one row per race
//
// The vendor switches apply (vendor_missing, vendor_status:<page>, vendor_delay_ms, ...). The first
// horses of each race show every body-weight form the bet window distinguishes: "0", "-", "+",
// "*482" and "*000" indicators.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "sites/SiteServer.h"
#include "sites/VendorSwitches.h"

namespace kestrova::sites {

namespace {

// Cell texts as the page gives them, without trimming; the race key is what groups horses into
// races.
struct Horse {
    std::string raceKey, number, name;
};

// The day's runners in page order (race by race, horse-number order).
std::vector<Horse> DayRunners(const SiteOptions& options, const std::string& yyyymmdd) {
    // Stays empty when the page is missing, which both routes end up answering with 404. The page
    // is read again for each request.
    std::vector<Horse> horses;
    const std::string page = ReadDataFile(options, "vendor/bgmdata/SYB" + yyyymmdd + ".html");
    if (page.empty()) return horses;
    HtmlDocument doc;
    doc.load(page, "UTF-8");
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = table->rows();
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<HtmlElement*> cells = rows[r]->cells();
            // Shorter rows are skipped, since cells 2, 4 and 5 are read by position.
            if (cells.size() >= 11) horses.push_back({cells[2]->innerText(), cells[4]->innerText(), cells[5]->innerText()});
        }
    }
    return horses;
}

// Stands in for random numbers: the same text gives the same number in every run, so pages do not
// change between requests. Callers add a suffix such as "w" or "tya" to draw separate numbers for
// one horse; changing a suffix changes the page.
uint64_t Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string Td(const std::string& text) {
    return "        <td>" + text + "</td>\n";
}

// Wraps the heading cells in a row itself, while `rows` must bring its own <tr> tags. The text is
// still UTF-8 here although the head says Shift_JIS; Answer converts it.
std::string Page(const std::string& title, const std::string& heading, const std::string& rows) {
    return "<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"Shift_JIS\">\n  <title>" + title +
           "</title>\n</head>\n<body>\n  <table border=\"1\">\n    <tr>\n" + heading + "    </tr>\n" + rows +
           "  </table>\n</body>\n</html>\n";
}

std::string Th(std::initializer_list<const char*> titles) {
    std::string out;
    for (const char* t : titles) out += "      <th>" + std::string(t) + "</th>\n";
    return out;
}

// Builds the rows of one race out of the whole day's horses. The number column shows the count
// within the race, not the horse's own number, so it relies on the runners page listing horses in
// number order.
std::string TyaPage(const std::vector<Horse>& horses, const std::string& raceKey) {
    static const char* const kMarks[] = {"◎", "○", "▲", "", "△", ""};
    static const char* const kPaddock[] = {"A", "B", "C", "", "B", "A"};
    std::string rows;
    int place = 0;
    for (const Horse& h : horses) {
        if (h.raceKey != raceKey) continue;
        ++place;
        std::string weight = "482", change, indicator;
        // The first five horses get fixed forms; the fourth and fifth leave the change empty.
        switch (place) {
            case 1: change = "0"; indicator = "0"; break;
            case 2: change = "-4"; indicator = "-"; break;
            case 3: change = "6"; indicator = "+"; break;
            case 4: indicator = "*482"; break;
            case 5: indicator = "*000"; break;
            default: {
                // The remainder is cast to int before 8 is taken off, as an unsigned value would
                // wrap below zero. The range is -8 to 8: a remainder of 3 gives -5 and the
                // indicator "-".
                const int delta = static_cast<int>(Hash(h.raceKey + h.number + "w") % 17) - 8;
                weight = std::to_string(440 + Hash(h.number + h.raceKey) % 80);
                change = std::to_string(delta);
                indicator = delta == 0 ? "0" : delta < 0 ? "-" : "+";
                if (delta > 0) change = std::to_string(delta);
            }
        }
        // One index picks from both lists, so mark and paddock grade come in fixed pairs: 0 gives
        // "◎" with "A", 3 leaves both empty.
        const size_t k = Hash(h.raceKey + h.number + "tya") % 6;
        rows += "    <tr>\n" + Td(std::to_string(place)) + Td(h.raceKey) + Td(kMarks[k]) + Td(kPaddock[k]) +
                Td(weight) + Td(change) + Td(indicator) + "    </tr>\n";
    }
    // An unknown race gives an empty text, which Answer turns into 404.
    if (place == 0) return {};
    return Page("直前情報", Th({"馬番", "レースキー", "パ", "オ", "馬体重", "増減", "区分"}), rows);
}

std::string RvLinePage(const std::vector<Horse>& horses) {
    static const char* const kGrades[] = {"A", "B", "C"};
    std::string rows;
    int n = 0;
    for (size_t i = 0; i < horses.size(); ++i) {
        // Only the first horse of a run with the same race key goes on. The horses of a race must
        // therefore stand together, or the race would get several rows.
        if (i > 0 && horses[i - 1].raceKey == horses[i].raceKey) continue;
        // The favourite of the race: its horse with the smallest hash.
        size_t best = i;
        // The strict comparison keeps the earlier horse when two hashes are equal.
        for (size_t j = i; j < horses.size() && horses[j].raceKey == horses[i].raceKey; ++j)
            if (Hash(horses[j].raceKey + horses[j].number) < Hash(horses[best].raceKey + horses[best].number)) best = j;
        const Horse& h = horses[best];
        // Pads to two digits: "7" becomes "07".
        const std::string two = h.number.size() == 1 ? "0" + h.number : h.number;
        // One number per race decides both grades and the remark. With x = 10 they are "B" (10 % 3
        // = 1) and "A" (3 % 3 = 0), and the remark is written because 10 % 4 is not 0.
        const uint64_t x = Hash(h.raceKey + "rv");
        rows += "    <tr>\n" + Td(std::to_string(++n)) + Td(h.raceKey) + Td(two) + Td(h.name) + Td(kGrades[x % 3]) +
                Td(kGrades[(x / 3) % 3]) + Td(x % 4 == 0 ? "" : "先行有利") + "    </tr>\n";
    }
    return Page("１番人気診断", Th({"No", "レースキー", "馬番", "馬名", "信頼度", "妙味度",
                                    "備考;１番人気馬の信頼度と妙味度の診断です。;Ravn"}),
                rows);
}

void Answer(httplib::Response& res, const std::string& utf8) {
    if (utf8.empty()) {
        res.status = 404;
        return;
    }
    res.status = 200;
    // Converted last, so that the bytes match the charset named in the header and the page.
    res.set_content(Utf8ToCp932(utf8), "text/html; charset=Shift_JIS");
}

void installVendorMemberPages(httplib::Server& server, const SiteOptions& options) {
    // Shared by both handlers and kept alive by their captures after this function returns. The
    // options are copied into them, so switches changed after the server has started are not seen
    // here.
    auto counters = std::make_shared<PageCounters>();
    server.Get(R"(/kestrova/data/live/(TYA(\d{16})\.html))", [options, counters](const httplib::Request& req, httplib::Response& res) {
        // When this is false the handler leaves the response as PassSwitches left it.
        if (!PassSwitches(options, *counters, req.matches[1], res)) return;
        const std::string key = req.matches[2];
        // The first eight digits of the key are the day whose runners page is read.
        Answer(res, TyaPage(DayRunners(options, key.substr(0, 8)), key));
    });
    server.Get(R"(/kestrova/data/trq/(RV1N_(\d{8})\.html))", [options, counters](const httplib::Request& req, httplib::Response& res) {
        if (!PassSwitches(options, *counters, req.matches[1], res)) return;
        const std::vector<Horse> horses = DayRunners(options, req.matches[2]);
        // Without this check a day with no runners would give a page with headings alone instead
        // of 404.
        Answer(res, horses.empty() ? std::string() : RvLinePage(horses));
    });
}

// Built before the server starts, so StandInSites::start finds the installer in the registry.
const RouteRegistration kVendorMemberPages(Site::VendorData, &installVendorMemberPages);

}  // namespace

}  // namespace kestrova::sites
