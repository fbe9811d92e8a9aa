/*
 * Builds a day's list of horses with their Tarsel content, and filters it by odds, content and
 * tick. Open takes its rows from the axis grid, looks up name, odds and popularity in the other
 * grids, sorts and paints the rows in finish(), then copies the grid into m_rows. cmd_FIL_Click
 * works from m_rows, so Open has to run before it and a filter can be widened again without
 * reloading. OpenFromStore fetches the three grids first and passes them to Open. The key, flag
 * and comment columns stay in the grid at width 0.
 */
#include "tfjv/TarselList.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "core/Currency.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/HorseTickMemory.h"
#include "racefiles/ListFile.h"

namespace kestrova {

namespace {

constexpr const char* kTypeName = "frmTarselLst";

// Title, alignment of the title cell (or of the whole column when `wholeColumn`), data cell
// alignment (-1 none). Alignments are the grid control's: 0 left/top, 1 left/centre,
// 3 centre/top, 4 centre/centre, 6 right/top.
struct ColumnSpec {
    const char* title;
    int alignment;
    bool wholeColumn;
    int dataAlignment;
};
// The index here is also the field index of Row, so a moved column has to move in Open's row and
// in cmd_FIL_Click too, where 7 is the odds and 9 the content.
constexpr ColumnSpec kColumns[TarselList::kCols] = {
    {"RaceKey1", 4, false, -1},
    {"RaceKey2", 4, false, -1},
    {"RaceKey3", 4, false, -1},
    {"場名", 3, false, 3},
    {"Ｒ", 3, false, 3},
    {"馬番", 3, true, 3},
    {"　馬　名", 0, true, 0},
    {"単基オ", 0, true, 6},
    {"単基人", 0, true, 3},
    {"　Tarsel　内　容", 1, true, 0},
    {"馬チェックフラグ", 4, true, -1},
    {"馬チェックコメント", 4, true, -1},
};

constexpr int kLineTwips = 270;  // one line of the 9-point list font, row spacing included

std::optional<int64_t> Number(const std::string& text) {
    return ParseWholeNumber(Trim(text), INT64_MIN, INT64_MAX);
}

// "12" -> "12.0": the odds text in the "0.0" form when numeric, else as found.
std::string OddsText(const std::string& text) {
    const auto value = ParseCurrency(Trim(text));
    if (!value) return text;
    const Currency tenths = fRound(*value, 1, 0);
    // Raw values carry four decimals: 12.34 rounds to 12.3, raw 123000, hence 123 tenths and
    // "12.3".
    const int64_t raw = tenths.raw() / 1000;  // tenths
    const int64_t whole = raw / 10, frac = raw % 10;
    // -0.5 gives whole 0, which has lost the sign, so the minus is added by hand; for -12.3 the
    // whole part already has it.
    return (raw < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
           std::to_string(frac < 0 ? -frac : frac);
}

// Puts CurRaceKey back when the fill ends, whichever way.
class RaceKeyKeeper {
public:
    RaceKeyKeeper() : m_kept(CurRaceKey) {}
    ~RaceKeyKeeper() { CurRaceKey = m_kept; }
    RaceKeyKeeper(const RaceKeyKeeper&) = delete;
    RaceKeyKeeper& operator=(const RaceKeyKeeper&) = delete;

private:
    std::string m_kept;
};

}  // namespace

TarselList::TarselList(TextMeasurer& measure) : m_measure(measure) {
    layout();
}

std::string TarselList::CleanItem(const std::string& part) {
    // The tag "[Brendal]" has to go before the single brackets, or its letters would stay behind.
    std::string text =
        ListFile::RemoveAll(ListFile::RemoveAll(ListFile::RemoveAll(part, "[Brendal]"), "["), "]");
    const size_t percent = text.rfind('%');
    // Cuts after the last percent sign: "[A]45%(9)" becomes "A45%" plus a full-width blank.
    // Without a percent sign just the blank is left. Row contents and filter choices both come
    // from here, so the filter can compare them as text.
    text = percent == std::string::npos ? std::string() : text.substr(0, percent + 1);
    return text + "　";
}

std::string TarselList::OddsItemText(int index) {
    std::string n = std::to_string(index + 1);
    return std::string(n.size() < 4 ? 4 - n.size() : 0, ' ') + n;
}

std::string TarselList::BameiSrh(const Grid& raceCards, const std::string& raceKey,
                                 const std::string& horseNo) {
    DoEvents();
    const auto wanted = Number(horseNo);
    if (raceKey.size() != 16 || !wanted || *wanted < 1) return {};
    // Splits the 16-character key the way the race cards hold it, 14 characters in column 0 and 2
    // in column 1.
    const std::string key1 = raceKey.substr(0, 14), key2 = raceKey.substr(14, 2);
    for (int r = 0; r < raceCards.rows(); ++r) {
        if (raceCards.text(r, 0) != key1 || raceCards.text(r, 1) != key2) continue;
        const auto no = Number(raceCards.text(r, 3));
        if (no && *no == *wanted) return raceCards.text(r, 4);
    }
    return {};
}

std::string TarselList::KJNOZSrh(const Grid& preData, const std::string& raceKey,
                                 const std::string& horseNo) {
    DoEvents();
    const auto wanted = Number(horseNo);
    if (!wanted || preData.cols() < 5) return {};
    for (int r = 1; r < preData.rows(); ++r) {
        if (preData.text(r, 1) != raceKey) continue;
        const auto no = Number(preData.text(r, 2));
        // Joined with a colon, which Open splits again; an empty result means no such horse.
        if (no && *no == *wanted) return preData.text(r, 3) + ":" + preData.text(r, 4);
    }
    return {};
}

void TarselList::layout() {
    Grid& g = m_grid;
    g.setRedraw(false);
    g.clear();
    g.setFont("ＭＳ Ｐゴシック", 9);
    g.setCols(kCols);
    // Row 1 stays blank until writeRow fills it. A list without entries therefore has one empty
    // row, which Open recognises by its empty first column when it copies the grid.
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(0);
    for (int r = 0; r < g.rows(); ++r) g.setRowHeight(r, Grid::kDefaultRowHeight);
    for (int c = 0; c < kCols; ++c) {
        g.setColAlignment(c, kColumns[c].wholeColumn ? kColumns[c].alignment : 0);
        if (!kColumns[c].wholeColumn) g.mutableFormat(0, c).alignment = kColumns[c].alignment;
        g.setText(0, c, kColumns[c].title);
    }
    g.setRedraw(true);
}

void TarselList::writeRow(int gridRow, const Row& row) {
    if (gridRow >= m_grid.rows()) m_grid.setRows(gridRow + 1);
    for (int c = 0; c < kCols; ++c) {
        m_grid.setText(gridRow, c, row[static_cast<size_t>(c)]);
        if (kColumns[c].dataAlignment >= 0)
            m_grid.mutableFormat(gridRow, c).alignment = kColumns[c].dataAlignment;
    }
}

void TarselList::finish(bool paintChecks) {
    Grid& g = m_grid;
    g.setRedraw(false);
    // Orders by the two key parts and the horse number, compared as numbers; text that is no
    // number counts as 0.
    g.sortRows([](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        for (int c = 0; c < 3; ++c) {
            const int64_t x = Number(a[static_cast<size_t>(c)]).value_or(0);
            const int64_t y = Number(b[static_cast<size_t>(c)]).value_or(0);
            if (x != y) return x < y;
        }
        return false;
    });
    // Shading follows the position in the list, so it comes after the sort; the tick colour comes
    // later still, as it overwrites the shade of the name cell.
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 0; c < kCols; ++c)
            g.mutableFormat(r, c).backColor = r % 2 == 0 ? kShade : Grid::kDefaultColor;
    if (paintChecks)
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, kColFlag) == "1") g.mutableFormat(r, kColName).backColor = kChecked;
    // Row heights: the tallest cell, each line break adding a line (the content's closing line
    // break too, as the measuring label counts it).
    for (int r = 0; r < g.rows(); ++r) {
        // Two content items end in two line breaks and count as three lines: 3 * 270 + 40 = 850
        // twips.
        int lines = 1;
        for (int c = 0; c < kCols; ++c) {
            const std::string& t = g.text(r, c);
            lines = std::max(lines, 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n')));
        }
        g.setRowHeight(r, lines * kLineTwips + 40);
    }
    g.setRedraw(true);
    for (int c = 0; c < kCols; ++c) sAutoColWidth(g, m_measure, c);
    // Hidden after the automatic widths, which would otherwise open these columns again.
    for (int c : {0, 1, 2, kColFlag, kColComment}) g.setColWidth(c, 0);
}

void TarselList::Open(const std::string& day, const Grid& raceCards, const Grid* preData, const Grid& axis) {
    const std::string label = std::string(kTypeName) + ":mTarselLst";
    AppLog.TraceLog(label);
    m_day = day;
    m_rows.clear();
    m_runners.clear();
    m_changes.clear();
    contentItems = {kAllItems};
    contentFilter = kAllItems;
    checkedOnly = false;
    readBounds();
    try {
        UmaChkCsvToMem(day);
        layout();
        // The runners of every race, for the tick entries of a race the list changes first.
        for (int r = 0; r < raceCards.rows(); ++r) {
            const auto no = Number(raceCards.text(r, 3));
            if (no && *no >= 1 && IsDigitKey(raceCards.text(r, 0), 14) && IsDigitKey(raceCards.text(r, 1), 2))
                m_runners[raceCards.text(r, 0) + raceCards.text(r, 1)].push_back(static_cast<int>(*no));
        }
        for (auto& [race, horses] : m_runners) {
            std::sort(horses.begin(), horses.end());
            // unique() drops neighbours only, hence the sort: 3, 1, 3 becomes 1, 3.
            horses.erase(std::unique(horses.begin(), horses.end()), horses.end());
        }
        const bool hasAnalysis =
            preData && preData->rows() > 1 && !preData->text(preData->row(), preData->col()).empty();
        int count = 0;
        m_grid.setRedraw(false);
        for (int r = 0; r < axis.rows(); ++r) {
            const std::string raceKey = Trim(axis.text(r, 0));
            // The prefix test alone would let every key pass for an empty day, so that case is
            // ruled out first. The length matters because the key is cut at fixed places below: 8
            // for the place code, 14 for the race number.
            if (day.empty() || raceKey.rfind(day, 0) != 0 || raceKey.size() != 16) continue;
            const std::string horseNo = Trim(axis.text(r, 1));
            std::string content;
            if (!axis.text(r, 2).empty()) {
                for (const std::string& part : ListFile::Split(axis.text(r, 2), '|')) {
                    const std::string item = CleanItem(part);
                    // Each distinct item becomes one filter choice, in the order first met, after
                    // kAllItems.
                    if (std::find(contentItems.begin(), contentItems.end(), item) == contentItems.end())
                        contentItems.push_back(item);
                    content += item + "\r\n";
                }
            }
            std::string odds, popularity;
            if (hasAnalysis) {
                const std::string found = KJNOZSrh(*preData, raceKey, horseNo);
                const size_t colon = found.find(':');
                if (colon != std::string::npos) {
                    odds = found.substr(0, colon);
                    popularity = found.substr(colon + 1);
                }
            }
            const auto race = Number(raceKey.substr(14, 2));
            const auto horse = Number(horseNo);
            Row row{raceKey.substr(0, 14),
                    raceKey.substr(14, 2),
                    horseNo,
                    GET_JYOMEI(raceKey.substr(8, 2)),
                    race ? std::to_string(*race) : "",
                    horse ? std::to_string(*horse) : horseNo,
                    BameiSrh(raceCards, raceKey, horseNo),
                    odds.empty() ? "" : OddsText(odds),
                    CvMaruNum(Trim(popularity)),
                    content,
                    "0",
                    ""};
            writeRow(++count, row);
        }
        m_grid.setRedraw(true);
        finish(false);
        // Applied to the sorted grid and before the copy below, so that m_rows holds both the
        // order and what UMemToGrid wrote.
        if (UmaChkCnt > 0) UMemToGrid();
        for (int r = 1; r < m_grid.rows(); ++r) {
            if (m_grid.text(r, 0).empty()) break;
            Row row;
            for (int c = 0; c < kCols; ++c) row[static_cast<size_t>(c)] = m_grid.text(r, c);
            m_rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        m_grid.setRedraw(true);
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

void TarselList::OpenFromStore(const std::string& day, frmDG& store) {
    Grid* raceCards = nullptr;
    Grid* preData = nullptr;
    Grid* axis = nullptr;
    {
        RaceKeyKeeper keep;
        // Set for the fetch alone; `keep` puts the former key back at the end of this block,
        // before Open runs.
        CurRaceKey = kAllRacesKey;
        try {
            store.GetGridData(grid_id::RaceList);
        } catch (const std::exception& e) {
            // A failed fetch is logged and the list opens with whatever grids the store hands out.
            LogProcError(std::string(kTypeName) + ":mTarselLst", e.what());
        }
        DoEvents();
        store.SetGridData(grid_id::RaceList, raceCards);
        store.SetGridData(grid_id::PreData, preData);
        store.SetGridData(grid_id::TRQ, axis);
    }
    static const Grid kEmpty(1, 3, 0, 0);
    Open(day, raceCards ? *raceCards : kEmpty, preData, axis ? *axis : kEmpty);
}

bool TarselList::cmd_FIL_Click() {
    const std::string label = std::string(kTypeName) + ":cmd_FIL_Click";
    AppLog.InfoLog(label);
    try {
        // OddsItemText yields a plain number for the index, so the result is dereferenced
        // directly: index 4 means odds of 5.
        const Currency lower = *ParseCurrency(Trim(OddsItemText(lowerIndex)));
        const Currency upper = *ParseCurrency(Trim(OddsItemText(upperIndex)));
        // Refused before the grid is cleared, so the list on show stays.
        if (lower > upper) {
            focusLower = true;
            MsgInfo("単勝基準オッズの大小関係に矛盾があります。\r\n確認して下さい。", kProductName);
            return false;
        }
        layout();
        m_grid.setRedraw(false);
        int count = 0;
        for (const Row& row : m_rows) {
            if (row[0].empty()) break;
            const auto parsed = ParseCurrency(Trim(row[7]));
            const Currency odds = parsed ? *parsed : Currency();
            const bool content =
                contentFilter == kAllItems || row[9].find(contentFilter) != std::string::npos;
            // Odds that are missing or zero pass every range. With bounds 2 and 10, "10.0" stays,
            // "12.0" drops out and a blank stays.
            const bool inRange = odds == Currency() || (lower <= odds && odds <= upper);
            const bool checked = !checkedOnly || row[kColFlag] == "1";
            if (content && inRange && checked) writeRow(++count, row);
        }
        m_grid.setRedraw(true);
        finish(true);
        return true;
    } catch (const std::exception& e) {
        m_grid.setRedraw(true);
        SetMousePointer(1);
        LogProcError(label, e.what());
        return false;
    }
}

std::string TarselList::caption() const {
    // Guards the substr calls below, which need a full 8-digit day.
    if (m_day.size() < 8) return "　Tarsel一覧";
    return m_day.substr(0, 4) + "年" + m_day.substr(4, 2) + "月" + m_day.substr(6, 2) + "日(" +
           WeekdayOfDayKey(m_day) + ")　Tarsel一覧";
}

}  // namespace kestrova
