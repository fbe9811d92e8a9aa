// The pre-race analysis data (grid 80, and 81: which days have them), fetched page by page through
// the JRA client's PreDataGet, whose OnPreDataLoad event brings each page to the store.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/GridHelpers.h"
#include "core/HtmlElement.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/WidthConversion.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/VendorPage.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

// Turns the meeting days of GridKaisaiDay into page names and has the JRA client fetch each page.
// SetGridPreData drives it: BuildDayLists fills the lists, then PreDataGet is called per page,
// either to find out which days have data or to fill GridPreData. In the second case
// jra_OnPreDataLoad appends the tables of each page, with CurRow running on from page to page.
// WriteItemTitles then saves item titles from the headings in row 0, so it has to come after the
// pages.
constexpr const char* kLabel = "frmDG:SetGridPreData";
// Highest column index WriteItemTitles looks at; a narrower grid ends the loop sooner.
constexpr int kLastTitleColumn = 150;

// The search goes on behind each match, so replaced text is not searched again. An empty `from`
// must not be passed: the position would never advance.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, start)) {
        out.append(text, start, pos - start);
        out.append(to);
        start = pos + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

// yymmdd of the date text of a meeting-day row ("2026年3月21日(土)"); "" when it holds no date.
std::string DayOfMeetingText(const std::string& text) {
    const size_t dayMark = text.find("日");
    if (dayMark == std::string::npos) return {};
    // The two marks become slashes: "2026年3月21日(土)" is cut to "2026年3月21" and becomes "2026/3/21",
    // which ends as "260321".
    const std::string date = ReplaceAll(ReplaceAll(text.substr(0, dayMark), "年", "/"), "月", "/");
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c catches anything left after the day number: the result is then 4 instead of
    // 3 and the text is refused.
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &y, &m, &d, &tail) != 3) return {};
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar does not have, such as 2026/2/30.
    if (y < 1900 || !ymd.ok()) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", y % 100, m, d);
    return buf;
}

// Empty parts are kept, so positions stay fixed: "a__b" gives "a", "" and "b". A text without the
// separator comes back as one part.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos = text.find(sep); pos != std::string::npos; pos = text.find(sep, start)) {
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The rows of a table's first section (thead, tbody or tfoot); the table's own rows when it has
// no section element.
std::vector<HtmlElement*> FirstSectionRows(const HtmlElement& table) {
    for (HtmlElement* child : table.children()) {
        const std::string& tag = child->localName();
        if (tag == "thead" || tag == "tbody" || tag == "tfoot") {
            std::vector<HtmlElement*> rows;
            for (HtmlElement* row : child->children())
                if (row->localName() == "tr") rows.push_back(row);
            return rows;
        }
    }
    return table.rows();
}

}  // namespace

// Only appends, so the caller has to clear both lists and the count first.
void frmDG::BuildDayLists() {
    std::string previous;
    for (int r = 0; r < GridKaisaiDay.rows(); ++r) {
        const std::string& text = GridKaisaiDay.text(r, 1);
        if (text.empty()) continue;
        const std::string yymmdd = DayOfMeetingText(text);
        if (yymmdd.empty()) {
            AppLog.WarnLog(std::string(kLabel) + ": meeting-day row " + std::to_string(r) + " \"" + text +
                           "\" holds no date; skipped");
            continue;
        }
        // Compares with the last day taken only, so the rows of one day must stand together:
        // 260321, 260321, 260322 gives two days, but 260321, 260322, 260321 gives three.
        if (!previous.empty() && previous == yymmdd) continue;
        previous = yymmdd;
        // Day "260321" gives KKJC260321.html here and TRQ20260321.html for SetGridTRQData.
        PreDataFiles.push_back("KKJC" + yymmdd + ".html");
        TRQFiles.push_back("TRQ20" + yymmdd + ".html");
        ++TarselDataCount;
    }
}

void frmDG::WriteItemTitles() {
    const int last = std::min(GridPreData.cols() - 1, kLastTitleColumn);
    for (int c = 0; c <= last; ++c) {
        TrapStep(kLabel, [&] {
            const std::string& h = GridPreData.text(0, c);
            const int64_t bytes = AnsiLenB(h);
            if (bytes < 4) return;
            // The last four bytes are left out of the search, so that a closing code such as
            // "_101" is not taken for the "_1" mark. "A_1_101" passes, since "A_1" remains;
            // "A_101" does not, since only "A" remains.
            if (AnsiMidB(h, 1, bytes - 4).find("_1") == std::string::npos) return;
            const std::vector<std::string> parts = Split(h, '_');
            // The third part names the setting and the first is its value: "A_1_101" is stored
            // under USGNTTL_101 with the text made from "A".
            if (parts.size() < 3 || !IsDigitKey(parts[2], 3)) {
                AppLog.WarnLog(std::string(kLabel) + ": title \"" + h + "\" of column " + std::to_string(c) +
                               " has no three-digit item code; not written");
                return;
            }
            // Thrown inside the column's own TrapStep, so the remaining columns are still tried.
            if (!WriteIniSetting(IniFilePath(), "USE_OPT2", "USGNTTL_" + parts[2], ToWide(parts[0])))
                throw std::runtime_error("USGNTTL_" + parts[2] + " cannot be written");
        });
    }
}

// With a mode other than 0 the grid is left as it is and only AnalysisDaysText is set; mode 0
// fills GridPreData. Both rebuild the day lists first, so TRQFiles is renewed either way.
void frmDG::SetGridPreData(int16_t mode) {
    AppLog.TraceLog(kLabel);
    TrapStep(kLabel, [&] {
        jra.reset();
        if (!m_jraFactory) throw std::runtime_error("No JRA client factory");
        jra = m_jraFactory(*this);
        if (!jra) throw std::runtime_error("The JRA client could not be created");
    });
    TrapStep(kLabel, [&] { EnsureSharedDocument(); });
    CurRow = 0;
    PreDataFiles.clear();
    TRQFiles.clear();
    TarselDataCount = 0;
    TrapStep(kLabel, [&] { BuildDayLists(); });

    if (mode != 0) {
        std::string days;
        for (const std::string& name : PreDataFiles) {
            TrapStep(kLabel, [&] {
                if (!jra) throw std::runtime_error("Object variable or With block variable not set");
                // A true result leaves the day out of the text; a false one adds it.
                if (jra->PreDataGet(name, 1)) return;
                // The six digits after "KKJC" are the day: "KKJC260321.html" gives "20260321",
                // shown as "2026年03月21日" with its zeros kept.
                const std::string date = "20" + name.substr(4, 6);
                days += date.substr(0, 4) + "年" + date.substr(4, 2) + "月" + date.substr(6, 2) + "日\r\n";
            });
        }
        jra.reset();
        AnalysisDaysText = days;
        return;
    }

    TrapStep(kLabel, [&] { GridCls(GridPreData); });
    for (const std::string& name : PreDataFiles) {
        TrapStep(kLabel, [&] {
            if (!jra) throw std::runtime_error("Object variable or With block variable not set");
            jra->PreDataGet(name, 0);
        });
    }
    // With nothing loaded there is no heading row to take titles from and nothing to fit, so the
    // client is released at once.
    if (GridZeroChk(GridPreData)) {
        jra.reset();
        return;
    }
    WriteItemTitles();
    TrapStep(kLabel, [&] { FitColumns(GridPreData); });
    jra.reset();
}

void frmDG::jra_OnPreDataLoad(ResponseStream& ResponceStream, bool& /*Cancel*/) {
    EnsureSharedDocument();
    m_stream->Load(ResponceStream.body, ResponceStream.charset);
    // Thrown before the grid is touched, so a page that is not complete adds no rows.
    if (m_document->readyState() != "complete") throw std::runtime_error("The page did not load completely");
    for (const HtmlElement* table : m_document->getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = FirstSectionRows(*table);
        if (rows.empty()) continue;
        GridPreData.setRedraw(false);
        struct RedrawBack {
            Grid& grid;
            ~RedrawBack() { grid.setRedraw(true); }
        } redrawBack{GridPreData};
        // Only the first table with rows shapes the grid, its first row setting the column count
        // (at least 1). Later tables and pages are appended to that shape.
        if (CurRow == 0) {
            GridPreData.setRows(1);
            GridPreData.setCols(std::max<int>(1, static_cast<int>(rows.front()->cells().size())));
            GridPreData.setFixedRows(0);
            GridPreData.setFixedCols(0);
        }
        size_t dropped = 0;
        for (const HtmlElement* row : rows) {
            ++CurRow;
            GridPreData.addItem();
            const std::vector<HtmlElement*> cells = row->cells();
            for (size_t c = 0; c < cells.size(); ++c) {
                if (static_cast<int>(c) >= GridPreData.cols()) {
                    // Counts this cell and those after it: a row of 12 cells in a grid of 10
                    // columns stops at c = 10 and adds 2.
                    dropped += cells.size() - c;
                    break;
                }
                GridPreData.setText(CurRow - 1, static_cast<int>(c), CellText(*cells[c]));
            }
        }
        if (dropped > 0)
            AppLog.WarnLog("frmDG:jra_OnPreDataLoad: " + std::to_string(dropped) + " cells beyond column " +
                           std::to_string(GridPreData.cols()) + " dropped");
    }
}

void frmDG::jra_OffPreDataLoad() {
    DoEvents();
}

}  // namespace kestrova
