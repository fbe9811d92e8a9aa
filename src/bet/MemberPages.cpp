/*
 * Fetches three member pages for a race and copies their values into the runner grid or a label.
 * Each Get function has two forms: one fetches the page itself through run, the other takes a page
 * read ahead through runRead, and both end in finish. PrepareRaceMemberPages starts the reads on
 * background threads and ReadRaceMemberPages collects them, sharing one mutex-guarded
 * PreparedMemberPages. Those threads only load pages; grid, label and message boxes are handled on
 * the thread that calls a Get function. The grid readers pair page rows with table rows by
 * position, so the table is sorted first.
 */
#include "bet/MemberPages.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "bet/HorseTable.h"
#include "bet/HorseTableRules.h"
#include "core/ComError.h"
#include "core/Currency.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/VendorHost.h"
#include "racedata/VendorPage.h"
#include "racedata/frmDG.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

void setFore(Grid& g, int r, int c, uint32_t color) {
    auto f = g.format(r, c);
    f.foreColor = color;
    g.setFormat(r, c, f);
}

// The address of the member page at `path`, or why there is none.
struct MemberAddress {
    std::string url, error;
    bool operator==(const MemberAddress&) const = default;
};
// An exception is turned into data here, so that a bad address surfaces in finish as the warning
// of its own page and does not stop the other two.
MemberAddress addressOf(const std::string& path) {
    try {
        return {VendorDataUrl(path, VendorUsesHttps()), {}};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

// Fetches the page at `url` into `page`. The status, or 0 with `error` set when none arrived.
int fetch(const std::string& url, HtmlDocument& page, std::string& error) {
    try {
        auto request = CreateHttpRequest();
        request->setConnectTimeoutMs(kMemberConnectTimeoutMs);
        request->setTotalTimeoutMs(kMemberTotalTimeoutMs);
        SendVendorRequest(*request, "GET", url);
        const int status = request->status();
        // Other statuses leave the page unloaded for the caller to judge. An exception while
        // loading a 200 page still ends in the return of 0 with error set.
        if (status == 200) LoadVendorDocument(*request, page);
        return status;
    } catch (const ComError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return 0;
}

// Reads the page at `at` (any thread).
MemberPage readPage(const MemberAddress& at) {
    MemberPage read;
    read.page = std::make_unique<HtmlDocument>();
    if (!at.error.empty())
        read.error = at.error;
    else
        read.status = fetch(at.url, *read.page, read.error);
    return read;
}

using PageReader = std::function<bool(const HtmlDocument&, std::string&)>;

// The common end of a run, over the page read: on 200 the page is read with `read`; a failure
// shows the warning box.
int finish(const char* name, MemberPage& fetched, const PageReader& read) {
    if (fetched.status == 0) {
        MsgWarning(std::string(name) + "<<" + fetched.error + ">>", kProductName);
        return 0;
    }
    if (fetched.status != 200) return fetched.status;
    AppLog.TraceLog(std::string(name) + "1");
    AppLog.TraceLog(std::string(name) + "2");
    std::string error;
    // A page that fails to read still returns 200, so the result alone does not show that its
    // values were applied.
    if (!read(*fetched.page, error)) {
        MsgWarning(std::string(name) + "<<" + error + ">>", kProductName);
        return fetched.status;
    }
    AppLog.TraceLog(std::string(name) + "3");
    return fetched.status;
}

// The common run: fetch, and on 200 read the page with `read`; a failure shows the warning box.
int run(const char* name, const std::string& path, const PageReader& read) {
    AppLog.TraceLog(name);
    MemberPage fetched = readPage(addressOf(path));
    return finish(name, fetched, read);
}

// A run over a page read ahead.
int runRead(const char* name, MemberPage& fetched, const PageReader& read) {
    AppLog.TraceLog(name);
    return finish(name, fetched, read);
}

// Never clears error, so a caller can fetch several cells and test once. With two missing, the
// last message stays.
std::string cellAt(const std::vector<std::string>& cells, size_t i, const char* what, std::string& error) {
    if (i >= cells.size()) {
        error = std::string("the row has no cell ") + std::to_string(i) + " (" + what + ")";
        return {};
    }
    return cells[i];
}

}  // namespace

// Takes the six characters after the first two: "1234567890" gives ORV345678. A key under 8
// characters is used whole.
std::string OrvPagePath(const std::string& k) {
    return "/kestrova/orvdata/ORV" + (k.size() >= 8 ? k.substr(2, 6) : k) + ".html";
}

std::string TyaPagePath(const std::string& k) {
    return "/kestrova/data/live/TYA" + k + ".html";
}

std::string RvLinePagePath(const std::string& k) {
    return "/kestrova/data/trq/RV1N_" + k.substr(0, 8) + ".html";
}

// The indicator s picks the form: with w "480" and c "4", "+4" gives "480(+4)", while for a minus
// c must bring its own sign. "*480" is returned as it stands, since its last three characters lie
// in 001 to 700; "*999" and unknown indicators give blank.
std::string TyaWeight(const std::string& w, const std::string& c, const std::string& s) {
    if (!s.empty() && s[0] == '*' && s.size() >= 4) {
        const std::string last3 = s.substr(s.size() - 3);
        if (last3 >= "001" && last3 <= "700") return s;
    }
    if (s == "0") return w + "(±0)";
    if (!s.empty() && s[0] == '-') return w + "(" + c + ")";
    if (!s.empty() && s[0] == '+') return w + "(+" + c + ")";
    return {};
}

// The nth page row of the race goes to table row n, counted across the page's tables, so the table
// must be in horse-number order. A failure stops at the bad row, and rows written earlier stay.
bool ApplyOrvPage(Grid& t, const HtmlDocument& page, const std::string& raceKey, std::string& error) {
    RedrawPause pause(t);
    int n = 0;
    for (const HtmlElement* table : page.getElementsByTagName("table")) {
        for (const HtmlElement* row : DataRows(*table)) {
            const std::vector<std::string> cells = RowTexts(*row);
            if (cells.size() < 2 || cells[1] != raceKey) continue;
            ++n;
            if (n >= t.rows()) {
                error = "page row " + std::to_string(n) + " is beyond the last horse row " + std::to_string(t.rows() - 1);
                return false;
            }
            const std::string value = cellAt(cells, 6, "Orvel", error);
            const std::string sortValue = cellAt(cells, 7, "Orvel sort value", error);
            if (!error.empty()) return false;
            t.setText(n, sbh::kOrvelSort, sortValue);
            t.setText(n, sbh::kOrvel, value);
            const auto v = ParseCurrency(value);
            setFore(t, n, sbh::kOrvel, v && *v >= Currency::fromInt(100) ? sbhcolor::kRed : Grid::kDefaultColor);
        }
    }
    return true;
}

// No race key is compared: each data row counts, and the count restarts with each table, so a
// later table overwrites the same horse rows. The odds must be in place already, because a win
// cell of "取消" blanks the weight.
bool ApplyTyaPage(Grid& t, const HtmlDocument& page, std::string& error) {
    RedrawPause pause(t);
    for (const HtmlElement* table : page.getElementsByTagName("table")) {
        int r = 0;
        for (const HtmlElement* row : DataRows(*table)) {
            ++r;
            if (r >= t.rows()) {
                error = "page row " + std::to_string(r) + " is beyond the last horse row " + std::to_string(t.rows() - 1);
                return false;
            }
            const std::vector<std::string> cells = RowTexts(*row);
            if (cells.size() > 2) t.setText(r, sbh::kPre1, cells[2]);
            if (cells.size() > 3) t.setText(r, sbh::kPre2, cells[3]);
            if (cells.size() > 4) {
                // Blanked before the check, so that a row with too few cells shows no weight
                // instead of the old one.
                t.setText(r, sbh::kWeight, "");
                // Finding cell 6 also proves that cells[5], read below, exists.
                const std::string indicator = cellAt(cells, 6, "weight change indicator", error);
                if (!error.empty()) return false;
                t.setText(r, sbh::kWeight, TyaWeight(cells[4], cells[5], indicator));
                if (t.text(r, sbh::kWinOdds) == "取消") t.setText(r, sbh::kWeight, "");
            }
        }
    }
    return true;
}

bool ReadRvLinePage(const HtmlDocument& page, const std::string& raceKey, RvLineLabel& label, std::string& error) {
    std::string caption = " Ravnの１番人気診断";
    std::string tooltip;
    for (const HtmlElement* table : page.getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = table->rows();
        if (rows.empty()) continue;
        const std::string heading = cellAt(RowTexts(*rows.front()), 6, "heading", error);
        if (!error.empty()) return false;
        const size_t semi = heading.find(';');
        if (semi == std::string::npos) {
            error = "the heading cell 6 has no \";\"";
            return false;
        }
        // "A;B;C" gives "B". Without a second semicolon the length becomes a huge count and substr
        // stops at the end of the text, so "A;B" also gives "B".
        tooltip = heading.substr(semi + 1, heading.find(';', semi + 1) - semi - 1);
        for (const HtmlElement* row : DataRows(*table)) {
            const std::vector<std::string> cells = RowTexts(*row);
            if (cells.size() < 2 || cells[1] != raceKey) continue;
            if (cells.size() < 7) {
                error = "the race's row has " + std::to_string(cells.size()) + " cells";
                return false;
            }
            caption += "　" + CvMaruNumStr(cells[2]) + " " + cells[3] + "　信頼度：" + cells[4] + "　妙味度：" + cells[5];
            if (!cells[6].empty()) caption += "　【" + cells[6] + "　】";
            // Ends this table only; a later table can still add to the caption and replace the
            // tooltip.
            break;
        }
    }
    // Assigned only here, so the error returns above leave the caller's label untouched, which
    // rvLine relies on.
    label.caption = caption;
    label.tooltip = tooltip;
    return true;
}

namespace {

PageReader orvReader(Grid& table, TextMeasurer& measurer, const std::string& raceKey) {
    // The table and measurer are held by reference, which works because the reader is run before
    // the Get function returns. Columns are fitted only after a complete read.
    return [&table, &measurer, raceKey](const HtmlDocument& page, std::string& error) {
        SortByHorseNumber(table);
        const bool ok = ApplyOrvPage(table, page, raceKey, error);
        if (ok) FitHorseTable(table, measurer);
        return ok;
    };
}

PageReader tyaReader(Grid& table, TextMeasurer& measurer) {
    return [&table, &measurer](const HtmlDocument& page, std::string& error) {
        SortByHorseNumber(table);
        const bool ok = ApplyTyaPage(table, page, error);
        if (ok) FitHorseTable(table, measurer);
        return ok;
    };
}

// GetRvLine's end: the label is the page's only when all of it was read.
int rvLine(const std::string& raceKey, RvLineLabel& label, const std::function<int(const PageReader&)>& runIt) {
    // Clearing first keeps the previous race's text from surviving a failed run. When a 200 page
    // could not be read, the still blank local label is copied, so the result is blank then too.
    label = {};
    RvLineLabel read;
    const int status =
        runIt([&](const HtmlDocument& page, std::string& error) { return ReadRvLinePage(page, raceKey, read, error); });
    if (status == 200) label = read;
    return status;
}

}  // namespace

int GetORV(Grid& table, TextMeasurer& measurer, const std::string& raceKey) {
    return run("GetORV", OrvPagePath(raceKey), orvReader(table, measurer, raceKey));
}

int GetTYA(Grid& table, TextMeasurer& measurer, const std::string& raceKey) {
    return run("GetTYA", TyaPagePath(raceKey), tyaReader(table, measurer));
}

int GetRvLine(const std::string& raceKey, RvLineLabel& label) {
    return rvLine(raceKey, label, [&](const PageReader& read) { return run("GetRvLine", RvLinePagePath(raceKey), read); });
}

namespace {

// The addresses of a race's three member pages, as they are when asked for.
struct MemberAddresses {
    MemberAddress orv, tya, rvLine;
    bool operator==(const MemberAddresses&) const = default;
};

// Reads the three pages, each on a thread of its own.
std::future<RaceMemberPages> startMemberPages(const MemberAddresses& at) {
    // The task keeps its own copy of the addresses, and the inner reads may refer to it because
    // both finish before the task ends. One page is read on the task's own thread, the others on
    // two more.
    return std::async(std::launch::async, [at] {
        RaceMemberPages pages;
        std::future<MemberPage> orvRead = std::async(std::launch::async, [&at] { return readPage(at.orv); });
        std::future<MemberPage> tyaRead = std::async(std::launch::async, [&at] { return readPage(at.tya); });
        pages.rvLine = readPage(at.rvLine);
        pages.orv = orvRead.get();
        pages.tya = tyaRead.get();
        return pages;
    });
}

// The member pages of the race the user has just chosen, asked for ahead of its set-up, and those
// let go before they were read (each future's end waits for its reads, which end by their
// time-outs: they are dropped only once read).
class PreparedMemberPages {
public:
    // Pages asked for ahead are taken only this soon after: the last-minute page changes.
    static constexpr auto kFresh = std::chrono::seconds(3);

    void prepare(const MemberAddresses& at) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The same pages asked for moments ago are still coming or in.
        if (freshFor(at)) return;
        // Must come before m_pages is assigned: overwriting an unfinished std::async future would
        // block until its download ended.
        letGo();
        m_at = at;
        m_asked = std::chrono::steady_clock::now();
        m_pages = startMemberPages(at);
    }
    std::future<RaceMemberPages> take(const MemberAddresses& at) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moving the future out leaves m_pages invalid, so pages read ahead are used once and a
        // second request reads anew.
        if (freshFor(at)) return std::move(m_pages);
        letGo();
        return startMemberPages(at);
    }

private:
    // Under the lock: the pages held are those at `at`, asked for within kFresh.
    bool freshFor(const MemberAddresses& at) const {
        return m_pages.valid() && m_at == at && std::chrono::steady_clock::now() - m_asked <= kFresh;
    }
    void letGo() {
        const auto read = [](const std::future<RaceMemberPages>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        std::erase_if(m_letGo, read);
        // Unfinished reads are parked in m_letGo and removed by a later call once ready. Finished
        // ones are dropped on the next line without a wait for the download.
        if (m_pages.valid() && !read(m_pages)) m_letGo.push_back(std::move(m_pages));
        m_pages = {};
    }

    // Guards the members below. prepare and take hold it to start or hand over reads, not to wait
    // for a download.
    std::mutex m_mutex;
    MemberAddresses m_at;
    std::chrono::steady_clock::time_point m_asked;
    std::future<RaceMemberPages> m_pages;
    std::vector<std::future<RaceMemberPages>> m_letGo;
};

PreparedMemberPages& prepared() {
    // Built on first use and destroyed at program exit, where a read still running is waited for.
    static PreparedMemberPages pages;
    return pages;
}

MemberAddresses addressesOf(const std::string& raceKey) {
    // Addresses are built afresh on each request, so if they come out differently between
    // preparing and reading, the comparison fails and the pages are read again.
    return {addressOf(OrvPagePath(raceKey)), addressOf(TyaPagePath(raceKey)), addressOf(RvLinePagePath(raceKey))};
}

}  // namespace

void PrepareRaceMemberPages(const std::string& raceKey) {
    try {
        prepared().prepare(addressesOf(raceKey));
    } catch (const std::exception& e) {
        // The set-up reads them itself.
        LogProcError("PrepareRaceMemberPages", e.what());
    }
}

std::future<RaceMemberPages> ReadRaceMemberPages(const std::string& raceKey) {
    return prepared().take(addressesOf(raceKey));
}

void PrepareRacePages(frmDG& store, const std::string& raceKey) {
    if (store.PrepareRace(raceKey)) PrepareRaceMemberPages(raceKey);
}

int GetORV(Grid& table, TextMeasurer& measurer, const std::string& raceKey, MemberPage& read) {
    return runRead("GetORV", read, orvReader(table, measurer, raceKey));
}

int GetTYA(Grid& table, TextMeasurer& measurer, MemberPage& read) {
    // ApplyTyaPage compares no race key, so the page passed in must belong to the race now in the
    // table.
    return runRead("GetTYA", read, tyaReader(table, measurer));
}

int GetRvLine(const std::string& raceKey, RvLineLabel& label, MemberPage& read) {
    return rvLine(raceKey, label, [&](const PageReader& page) { return runRead("GetRvLine", read, page); });
}

}  // namespace kestrova
