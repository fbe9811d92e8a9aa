/*
 * Builds the list of combinations and odds for one bet type, lets rows be ticked and passes the
 * ticked ones to the bet window. BuildOddsList checks the source page, lays out the grid and
 * copies the rows that pass the horse filter. Each row carries its race key and bet type in
 * columns that FitOddsGrid hides, and HandOverOdds reads them back. The picks travel in the
 * globals OddsKaimeLst and OddsKaimeCnt, which are filled before SetRaceOZ is called.
 */
#include "analysis/OddsList.h"

#include <array>

#include "bet/BetGlobals.h"
#include "core/Currency.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/KumiText.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/ListColors.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

using namespace oddscol;
using listcolors::SetBackColor;
using listcolors::SetForeColor;

// OddsInfo indexes this table with the enum value minus 1, so the rows must stay in the order of
// the OddsType values, counted from 1.
constexpr std::array<OddsTypeInfo, 6> kTypes = {{
    {OddsType::Waku, 6, 2, "枠連", "枠", "↑枠番順↑", 0, 3},
    {OddsType::UmaRen, 7, 3, "馬連", "組合せ", "↑馬番順↑", 1, 4},
    {OddsType::Wide, 8, 4, "ワイド", "組合せ", "↑馬番順↑", 1, 4},
    {OddsType::UmaTan, 9, 5, "馬単", "組合せ", "↑馬番順↑", 1, 4},
    {OddsType::Puku3, 10, 6, "３連複", "組合せ", "↑馬番順↑", 2, 4},
    {OddsType::Tan3, 11, 7, "３連単", "組合せ", "↑馬番順↑", 2, 5},
}};

constexpr int kAlignCenter = 4;
constexpr int kAlignRightCenter = 7;

// Cuts the n-th two-digit number out of a code: "030712" gives "03", "07" and "12" for 0, 1 and 2.
// A code too short for n gives "", which cannot equal a horse number.
std::string position(const std::string& code, int n) {
    return code.size() >= static_cast<size_t>(2 * n + 2) ? code.substr(2 * n, 2) : std::string();
}

void layOut(Grid& out, const OddsTypeInfo& info) {
    GridCls(out);
    // Redraw stays off after this function returns; BuildOddsList turns it on again once the rows
    // are in.
    out.setRedraw(false);
    out.setFont("ＭＳ Ｐゴシック", 9);
    // The heading and one empty row. That row takes the first match, and stays blank when nothing
    // passes the filter.
    out.setRows(2);
    out.setCols(kCols);
    out.setFixedRows(1);
    out.setFixedCols(0);
    for (int r = 0; r < out.rows(); ++r) out.setRowHeight(r, Grid::kDefaultRowHeight);
    // The array index is the column number, so the order must follow the column constants.
    const std::array<const char*, kCols> headers = {"RaceKey1", "RaceKey2",       "式別CD", "式別",
                                                    "選択",     info.comboHeader, "オッズ", "人気"};
    for (int c = 0; c < kCols; ++c) out.setText(0, c, headers[c]);
    listcolors::SetAlignment(out, 0, kKey1, kAlignCenter);
    listcolors::SetAlignment(out, 0, kKey2, kAlignCenter);
    for (int c : {kSikiCd, kSikiName, kTick, kKumi, kNinki}) out.setColAlignment(c, kAlignCenter);
    out.setColAlignment(kOdds, kAlignRightCenter);
}

void fillRow(Grid& out, int n, const Grid& source, int r, const OddsTypeInfo& info) {
    out.setText(n, kKey1, source.text(r, 0));
    out.setText(n, kKey2, source.text(r, 1));
    const std::string& code = source.text(r, 2);
    if (info.type == OddsType::Waku) {
        out.setText(n, kKumi, code);
        // Only a numeric code is coloured and formatted; other text stays as it was put in above.
        // The colours go by the first digit, so "35" takes those of bracket 3.
        if (IsNumeric(code) && !code.empty()) {
            const std::string bracket = code.substr(0, 1);
            SetForeColor(out, n, kKumi, WAKU_COLOR(bracket, true));
            SetBackColor(out, n, kKumi, WAKU_COLOR(bracket, false));
            out.setText(n, kKumi, mKumi(info.sikiCd, code));
        }
    } else {
        out.setText(n, kKumi, mKumi(info.sikiCd, code));
    }
    const std::string& odds = source.text(r, 3);
    out.setText(n, kOdds, odds);
    const auto value = ParseCurrency(odds);
    // Odds that do not parse are blue, those below 10 red and the rest black: 9.9 is red, 10.0 is
    // black.
    SetForeColor(out, n, kOdds,
                 !value                           ? oddscolor::kBlue
                 : *value < Currency::fromInt(10) ? oddscolor::kRed
                                                  : oddscolor::kBlack);
    const std::string& rank = source.text(r, 4);
    // A rank that is not a number becomes a run of nines, such as "999" for a run of 3, so that
    // sorting by popularity puts it behind smaller ranks.
    out.setText(n, kNinki, IsNumeric(rank) ? rank : std::string(info.nineRun, '9'));
    out.setText(n, kSikiCd, std::to_string(info.sikiCd));
    out.setText(n, kSikiName, info.name);
    SetForeColor(out, n, kTick, oddscolor::kRed);
}

}  // namespace

const OddsTypeInfo& OddsInfo(OddsType type) {
    return kTypes[static_cast<int>(type) - 1];
}

bool PassesOddsFilter(OddsType type, const std::string& code, const std::string& horse1,
                      const std::string& horse2) {
    const OddsTypeInfo& info = OddsInfo(type);
    if (info.axisHorses == 0) return true;
    // With one axis horse, horse2 is ignored. UmaTan depends on the order, so the horse must come
    // first: for horse "07" the code "0307" passes as UmaRen or Wide but not as UmaTan.
    if (info.axisHorses == 1) {
        if (horse1.empty()) return true;
        if (type == OddsType::UmaTan) return position(code, 0) == horse1;
        return position(code, 0) == horse1 || position(code, 1) == horse1;
    }
    // With two axis horses each may stand in any of the three places, in either order. An empty
    // one sets no limit.
    const auto contains = [&](const std::string& h) {
        return position(code, 0) == h || position(code, 1) == h || position(code, 2) == h;
    };
    if (!horse1.empty() && !contains(horse1)) return false;
    if (!horse2.empty() && !contains(horse2)) return false;
    return true;
}

OddsBuild BuildOddsList(OddsType type, const Grid* source, const std::string& horse1,
                        const std::string& horse2, Grid& out, const OddsFetch& fetch) {
    const OddsTypeInfo& info = OddsInfo(type);
    OddsBuild build;
    build.sortCaption0 = info.sortCaption;
    build.sortCaption1 = kPopularitySortCaption;
    // A page of the race was read: the heading row with its status column (a refresh that read
    // nothing resets the grid to a single cell; a grid never refreshed holds an empty row).
    const bool page = source && source->cols() > 6 &&
                      (source->rows() > 1 || !source->text(0, 0).empty() || !source->text(0, 6).empty());
    // Tested before the fetch result, so a small field is reported as not on sale rather than not
    // fetched. A runner count of 0 skips the rule. Both refusals return before layOut, so the
    // output grid keeps its contents.
    if (type == OddsType::Waku && fetch.runners > 0 && fetch.runners < kWakuMinRunners) {
        build.listed = false;
        build.status = kWakuNotOnSale;
        return build;
    }
    // A null source makes page false, so the row count after it is read only from a grid that
    // exists.
    if (fetch.failed || !page || (type == OddsType::Waku && source->rows() <= 1)) {
        build.listed = false;
        build.status = std::string(info.name) + kOddsNotFetched;
        return build;
    }
    build.status = CutJYN(source->text(0, 6));
    layOut(out, info);
    int n = 0;
    for (int r = 1; r < source->rows(); ++r) {
        if (!PassesOddsFilter(type, source->text(r, 2), horse1, horse2)) continue;
        // n is both the match count and the target row, so filtered rows leave no gaps. Rows are
        // added from the second match on.
        if (++n > 1) out.setRows(n + 1);
        fillRow(out, n, *source, r, info);
    }
    out.setRedraw(true);
    return build;
}

void FitOddsGrid(Grid& grid, TextMeasurer& label) {
    for (int c = 0; c < grid.cols(); ++c) sAutoColWidth(grid, label, c);
    // Must follow the automatic widths, which would open these columns again. Their texts remain
    // readable at width 0.
    for (int c = kKey1; c <= kSikiName; ++c) grid.setColWidth(c, 0);
    sAutoGrid(grid, 34);
}

void SortOddsList(Grid& grid, int index) {
    RedrawPause pause(grid);
    if (index == 0) {
        grid.sortRows([](const auto& a, const auto& b) { return a[kKumi] < b[kKumi]; });
        return;
    }
    // Ranks are compared as numbers, so 10 comes after 9. Rows without a number go last and count
    // as equal among themselves, which keeps the ordering consistent for the sort.
    grid.sortRows([](const auto& a, const auto& b) {
        const auto x = ParseCurrency(a[kNinki]), y = ParseCurrency(b[kNinki]);
        if (x && y) return *x < *y;
        return x.has_value() && !y.has_value();
    });
}

// Row 0 is the heading. Other rows need numeric odds or the no-votes text.
bool IsTickable(const Grid& grid, int row) {
    if (row < 1 || row >= grid.rows()) return false;
    const std::string& odds = grid.text(row, kOdds);
    return odds == kNoVotes || IsNumeric(odds);
}

bool ToggleOddsTick(Grid& grid, int row, int col) {
    if (col != kTick || !IsTickable(grid, row)) return false;
    RedrawPause pause(grid);
    grid.setText(row, kTick, grid.text(row, kTick).empty() ? kTickMark : "");
    return true;
}

void TickAll(Grid& grid, bool on) {
    RedrawPause pause(grid);
    for (int r = 1; r < grid.rows(); ++r)
        if (IsTickable(grid, r)) grid.setText(r, kTick, on ? kTickMark : "");
}

// A null or too narrow grid gives 0, the value that as fetch.runners skips the minimum-runner rule
// in BuildOddsList.
int RunnerCount(const Grid* grid5) {
    int n = 0;
    for (int r = 1; grid5 && grid5->cols() > 3 && r < grid5->rows(); ++r)
        if (ParseWholeNumber(grid5->text(r, 3), 1, 99)) ++n;
    return n;
}

std::vector<HorseChoice> HorseChoices(const Grid* grid5) {
    // The first entry carries number 0, which HorseArgument turns into "" and PassesOddsFilter
    // takes as no restriction.
    std::vector<HorseChoice> choices = {{"すべて", 0}};
    for (int r = 1; grid5 && r < grid5->rows(); ++r) {
        if (!IsNumeric(grid5->text(r, 5))) continue;
        const auto number = ParseWholeNumber(grid5->text(r, 3), 1, 99);
        if (!number) continue;
        choices.push_back({HorseArgument(static_cast<int>(*number)) + "．" + grid5->text(r, 4) + "(" +
                               grid5->text(r, 13) + "人気)",
                           static_cast<int>(*number)});
    }
    return choices;
}

std::string HorseArgument(int number) {
    if (number <= 0) return {};
    // 7 becomes 107 and then "07", the two-digit form that PassesOddsFilter compares with the
    // code.
    return std::to_string(number + 100).substr(1);
}

bool HandOverOdds(Grid& grid, BetWindowLink& bet) {
    if (!bet.loaded()) {
        MsgInfo(kBetWindowClosedMessage);
        return false;
    }
    const std::string key = grid.text(1, kKey1) + grid.text(1, kKey2);
    // An empty key passes, so a list without rows ends at the nothing-picked message instead of a
    // race mismatch.
    if (!key.empty() && key != CurRaceKey) {
        MsgInfo(kRaceMismatchMessage);
        return false;
    }
    // Emptied only after both checks, so a refusal there keeps the earlier picks. Without the
    // clearing, they would be handed over along with the new ones.
    OddsKaimeLst.clear();
    OddsKaimeCnt = 0;
    {
        RedrawPause pause(grid);
        for (int r = 1; r < grid.rows(); ++r) {
            if (grid.text(r, kTick) != kTickMark) continue;
            OddsKaimeLst.push_back({grid.text(r, kKey1), grid.text(r, kKey2), grid.text(r, kSikiCd),
                                    grid.text(r, kSikiName), grid.text(r, kKumi), grid.text(r, kOdds),
                                    grid.text(r, kNinki)});
            ++OddsKaimeCnt;
        }
    }
    if (OddsKaimeCnt == 0) {
        MsgInfo(kNothingPickedMessage);
        return false;
    }
    if (!bet.SetRaceOZ()) {
        MsgError(kSetRaceOzFailedMessage);
        return false;
    }
    return true;
}

}  // namespace kestrova
