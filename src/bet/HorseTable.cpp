/*
 * Fills and lays out the bet window's runner grid, one step per data source. FillRaceCard comes
 * first, since it clears the grid, creates the rows and writes the race key, horse number and
 * order cells by which later steps find their rows. FillOdds pairs rows by position, while
 * FillAnalysis and FillAxis match on race key and horse. FillAnalysis compares base odds with the
 * odds already in the cells, so FillOdds has to run before it. FitHorseTable belongs after the
 * texts that determine the column widths.
 */
#include "bet/HorseTable.h"

#include <map>

#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

constexpr int kAlignCentre = 4;
constexpr uint32_t kDefault = Grid::kDefaultColor;

// Reads the cell's whole format, changes one field and writes it back, so that the back colour,
// bold and alignment set by other steps survive. setBack and setAlign work the same way.
void setFore(Grid& g, int r, int c, uint32_t color) {
    auto f = g.format(r, c);
    f.foreColor = color;
    g.setFormat(r, c, f);
}

void setBack(Grid& g, int r, int c, uint32_t color) {
    auto f = g.format(r, c);
    f.backColor = color;
    g.setFormat(r, c, f);
}

void setAlign(Grid& g, int r, int c, int alignment) {
    auto f = g.format(r, c);
    f.alignment = alignment;
    g.setFormat(r, c, f);
}

bool below10(const std::string& text) {
    const auto v = ParseCurrency(text);
    return v && *v < Currency::fromInt(10);
}

// Base odds as "0.0": a number rounded half away from zero to one decimal; "999.9" (no odds) and
// anything that is not a number give "".
std::string baseOdds(const std::string& text) {
    const auto v = ParseCurrency(text);
    if (!v) return {};
    const Currency r = fRound(*v, 1, 0);
    // raw() counts ten-thousandths, so dividing by 1000 leaves tenths: 12.34 is rounded to 12.3,
    // raw 123000, tenths 123, giving "12" and "3".
    const int64_t tenths = r.raw() / 1000;
    const int64_t whole = tenths / 10, part = tenths % 10;
    std::string out = (tenths < 0 ? "-" : "") + std::to_string(whole < 0 ? -whole : whole) + "." +
                      std::to_string(part < 0 ? -part : part);
    return out == "999.9" ? std::string() : out;
}

// odds x percent / 100, rounded half away from zero to one decimal.
Currency threshold(Currency base, Currency percent) {
    // Both factors carry the scale, so one scale and the 100 of the percentage are divided out.
    // 3.5 at 70 percent is 35000 x 700000 / 1000000 = 24500, that is 2.45, rounded to 2.5. The
    // 128-bit product keeps large values from overflowing before the division.
    const __int128 product = static_cast<__int128>(base.raw()) * percent.raw() / (Currency::kScale * 100);
    return fRound(Currency::fromRaw(static_cast<int64_t>(product)), 1, 0);
}

void highlight(Grid& t, int row, int oddsCol, int baseCol, const OddsHighlight& h) {
    if (h.percent == Currency()) return;
    const auto odds = ParseCurrency(t.text(row, oddsCol));
    const auto base = ParseCurrency(t.text(row, baseCol));
    if (!odds || !base) return;
    if (*odds <= threshold(*base, h.percent)) {
        setFore(t, row, oddsCol, h.style == 0 ? sbhcolor::kBlue : kDefault);
        setBack(t, row, oddsCol, h.style == 0 ? sbhcolor::kWhite : sbhcolor::kYellow);
    } else {
        setFore(t, row, oddsCol, kDefault);
        setBack(t, row, oddsCol, sbhcolor::kWhite);
    }
}

std::string replaceAll(std::string text, const std::string& what) {
    // The search resumes at the erased position. The text to remove must not be empty, since an
    // empty match would be found there forever.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) text.erase(p, what.size());
    return text;
}

}  // namespace

// The position of a text is its column number in sbh, so a column moved or added there needs the
// same change here.
const std::array<const char*, sbh::kColumns>& HorseTableHeaders() {
    static const std::array<const char*, sbh::kColumns> headers{
        "RaceKey1", "RaceKey2", "枠",   "馬",     "シ",   "ユ",   "①",   "②",   "③",   "激",   "軸",
        "My",       "",         "Orvel", "パ",     "オ",   "馬名", "単勝", "単基", "複勝", "複基", "馬体重",
        "性齢",     "負担",     "騎手", "厩舎",   "",     "",     "",     "ローテ", "放牧先(入厩何走目)(ランク)",
        "入厩日"};
    return headers;
}

// Starts with one data row and adds a row for each further horse, so a card without horses still
// leaves a blank row 1.
RunnerData FillRaceCard(Grid& t, const std::string& raceKey, const Grid& card) {
    GridCls(t);
    RedrawPause pause(t);
    t.setFont(sbh::kFontName, 9);
    t.setRows(2);
    t.setCols(sbh::kColumns);
    t.setFixedRows(1);
    t.setFixedCols(4);
    for (int r = 0; r < t.rows(); ++r) t.setRowHeight(r, Grid::kDefaultRowHeight);
    for (int c = 0; c < sbh::kColumns; ++c) {
        t.setText(0, c, HorseTableHeaders()[c]);
        setAlign(t, 0, c, kAlignCentre);
    }

    RunnerData data;
    data.Uma1.fill("0");
    data.Waku1.fill("0");
    std::array<int, kBracketLines> perBracket{};
    // A race key of 16 characters is split 14 + 2; a shorter one leaves the second part blank.
    // FillAnalysis and FillAxis join both cells again to compare.
    const std::string key1 = raceKey.substr(0, 14), key2 = raceKey.size() >= 16 ? raceKey.substr(14, 2) : "";
    const int horses = card.rows() - 1;
    for (int r = 1; r <= horses; ++r) {
        if (r >= 2) t.setRows(r + 1);
        t.setText(r, sbh::kRaceKey1, key1);
        t.setText(r, sbh::kRaceKey2, key2);
        // The card position is stored as the row's order, which lets SortByHorseNumber restore
        // this sequence after other sorts.
        t.setText(r, sbh::kOrder, std::to_string(r));
        const std::string& bracket = card.text(r, 2);
        const std::string& horse = card.text(r, 3);
        t.setText(r, sbh::kBracket, bracket);
        t.setText(r, sbh::kHorse, horse);
        t.setText(r, sbh::kName, card.text(r, 4));
        t.setText(r, sbh::kWeight, card.text(r, 5));
        t.setText(r, sbh::kSexAge, card.text(r, 6));
        t.setText(r, sbh::kCarried, card.text(r, 7));
        t.setText(r, sbh::kJockey, card.text(r, 8));
        t.setText(r, sbh::kStable, card.text(r, 9));
        const uint32_t tickColours[] = {sbhcolor::kRed, sbhcolor::kBlue, sbhcolor::kDarkGreen};
        for (int k = 0; k < 3; ++k) {
            auto f = t.format(r, sbh::kTick1 + k);
            f.bold = true;
            f.foreColor = tickColours[k];
            t.setFormat(r, sbh::kTick1 + k, f);
        }
        setFore(t, r, sbh::kBracket, WAKU_COLOR(bracket, true));
        setBack(t, r, sbh::kBracket, WAKU_COLOR(bracket, false));

        const bool numbered = IsNumeric(horse);
        const auto b = ParseWholeNumber(bracket, 1, 8);
        // Counted before the 18-line limit is applied, so a numbered horse in a later row still
        // counts for its bracket.
        if (b && numbered && IsNumeric(bracket)) ++perBracket[*b - 1];
        if (r <= kRowLines) {
            data.Uma1[r - 1] = numbered ? "1" : "0";
        } else {
            AppLog.WarnLog("frmKaime:RaceChange: race card row " + std::to_string(r) +
                           " is beyond the 18 selection lines and gets none");
        }
    }
    for (int i = 0; i < kBracketLines; ++i) data.Waku1[i] = std::to_string(perBracket[i]);
    // An index, not a count: 16 horses give 15, 20 are capped at 18 and give 17, and a card with
    // only its header row gives -1.
    data.UmaMaxIdx = static_cast<int16_t>(std::min(horses, kRowLines) - 1);
    return data;
}

// Row r of the odds is taken for row r of the table, so the table must be in horse-number order
// when this runs.
void FillOdds(Grid& t, const Grid& odds, bool withBack, bool fetchFailed) {
    const bool listed = odds.rows() > 1;
    if (!listed && !fetchFailed) return;
    RedrawPause pause(t);
    const int last = listed ? odds.rows() - 1 : t.rows() - 1;
    for (int r = 1; r <= last && r < t.rows(); ++r) {
        const std::string win = listed ? odds.text(r, 5) : std::string();
        if (IsNumeric(win)) {
            t.setText(r, sbh::kWinOdds, win);
            setFore(t, r, sbh::kWinOdds, below10(win) ? sbhcolor::kRed : kDefault);
            t.setText(r, sbh::kPlaceOdds, odds.text(r, 6));
        } else {
            const bool scratched = Trim(win) == "取消";
            t.setText(r, sbh::kWinOdds, scratched ? "取消" : listed ? "" : kOddsNotFetchedCell);
            setFore(t, r, sbh::kWinOdds, scratched ? sbhcolor::kRed : kDefault);
            t.setText(r, sbh::kPlaceOdds, "");
            setFore(t, r, sbh::kPlaceOdds, kDefault);
        }
        if (withBack) {
            setBack(t, r, sbh::kWinOdds, sbhcolor::kOddsBack);
            setBack(t, r, sbh::kPlaceOdds, sbhcolor::kOddsBack);
        }
    }
}

void FillAnalysis(Grid& t, const Grid& a, const OddsHighlight& h, bool stableNeedsDate) {
    if (t.rows() < 2) return;
    RedrawPause pause(t);
    const std::string key = t.text(1, sbh::kRaceKey1) + t.text(1, sbh::kRaceKey2);
    std::map<int64_t, int> rowOfHorse;
    for (int r = 1; r < t.rows(); ++r) {
        // Looking rows up by horse number lets the table be in any sort order. If a number occurs
        // twice, emplace keeps the first row.
        if (const auto n = ParseWholeNumber(t.text(r, sbh::kHorse), 1, 99)) rowOfHorse.emplace(*n, r);
    }
    for (int ar = 1; ar < a.rows(); ++ar) {
        if (a.text(ar, 1) != key) continue;
        const auto horse = ParseWholeNumber(a.text(ar, 2), 1, 99);
        const auto found = horse ? rowOfHorse.find(*horse) : rowOfHorse.end();
        if (found == rowOfHorse.end()) continue;
        const int r = found->second;

        t.setText(r, sbh::kSystemMark, a.text(ar, 9));
        t.setText(r, sbh::kAnalysisMark, a.text(ar, 7));
        t.setText(r, sbh::kJockeyFlag, a.text(ar, 170));
        setBack(t, r, sbh::kJockey, t.text(r, sbh::kJockeyFlag) == "1" ? sbhcolor::kJockeyBack : kDefault);

        const std::string& weeks = a.text(ar, 161);
        const std::string rotation = weeks.empty() ? "初 出" : weeks == "0" ? "連 闘" : weeks + " 週";
        t.setText(r, sbh::kRotation, rotation);
        setBack(t, r, sbh::kRotation, rotation == "連 闘" ? sbhcolor::kYellow : kDefault);

        const std::string& entered = a.text(ar, 165);
        const std::string& stable = a.text(ar, 169);
        const std::string firstField = stable.substr(0, stable.find(';'));
        // Needs text before the first semicolon of column 169: "A;B" is tested on "A", a text
        // without a semicolon as a whole. When the condition fails, the farm and entry cells keep
        // what they hold.
        if ((!stableNeedsDate || !entered.empty()) && !stable.empty() && !Trim(firstField).empty()) {
            std::string farm = replaceAll(a.text(ar, 167), "（旧天栄ホースパーク") + "(" + a.text(ar, 164) + "走目)";
            if (!a.text(ar, 168).empty()) farm += "(" + a.text(ar, 168) + ")";
            t.setText(r, sbh::kFarm, farm);
            if (entered.size() == 8) {
                const auto m = ParseWholeNumber(entered.substr(4, 2), 0, 99);
                const auto d = ParseWholeNumber(entered.substr(6, 2), 0, 99);
                // Characters 5-6 and 7-8 are month and day: "04" and "05" become "4/5", as the
                // numbers drop their leading zeros.
                if (m && d) {
                    t.setText(r, sbh::kEntered, std::to_string(*m) + "/" + std::to_string(*d));
                    setAlign(t, r, sbh::kEntered, kAlignCentre);
                }
            }
            setFore(t, r, sbh::kFarm, a.text(ar, 164) == "1" ? sbhcolor::kRed : kDefault);
        }

        setFore(t, r, sbh::kAnalysisMark, Trim(t.text(r, sbh::kAnalysisMark)).empty() ? kDefault : sbhcolor::kRed);

        const bool numbered = IsNumeric(t.text(r, sbh::kHorse));
        t.setText(r, sbh::kWinBase, numbered ? baseOdds(a.text(ar, 3)) : "");
        setFore(t, r, sbh::kWinBase, below10(t.text(r, sbh::kWinBase)) ? sbhcolor::kRed : kDefault);
        highlight(t, r, sbh::kWinOdds, sbh::kWinBase, h);
        t.setText(r, sbh::kPlaceBase, numbered ? baseOdds(a.text(ar, 5)) : "");
        highlight(t, r, sbh::kPlaceOdds, sbh::kPlaceBase, h);
    }
}

void FillAxis(Grid& t, const Grid& axis) {
    RedrawPause pause(t);
    for (int r = 1; r < t.rows(); ++r) t.setText(r, sbh::kAxis, "");
    if (t.rows() < 2) return;
    const std::string key = t.text(1, sbh::kRaceKey1) + t.text(1, sbh::kRaceKey2);
    for (int ar = 0; ar < axis.rows(); ++ar) {
        if (axis.text(ar, 0) != key) continue;
        const auto n = ParseWholeNumber(axis.text(ar, 1), 1, 99);
        if (!n) continue;
        for (int r = 1; r < t.rows(); ++r) {
            // The parsed number is turned back into text to match the order cells, so "03" finds
            // "3".
            if (t.text(r, sbh::kOrder) == std::to_string(*n)) t.setText(r, sbh::kAxis, "軸");
        }
    }
}

void WhitenKeyColumns(Grid& t) {
    RedrawPause pause(t);
    for (int r = 1; r < t.rows(); ++r) {
        // The name column must stay out of this list, because its back colour is where IsChecked
        // finds the horse check.
        for (int c : {sbh::kRaceKey1, sbh::kRaceKey2, sbh::kHorse, sbh::kSystemMark}) setBack(t, r, c, sbhcolor::kWhite);
    }
}

void FitHorseTable(Grid& t, TextMeasurer& measurer) {
    {
        RedrawPause pause(t);
        for (int c = 0; c < t.cols(); ++c) sAutoColWidth(t, measurer, c);
        // Hiding has to follow the fitting loop, which covers these columns too and would give
        // them a width again.
        for (int c : {sbh::kRaceKey1, sbh::kRaceKey2, sbh::kOrvelSort, sbh::kOrder, sbh::kComment, sbh::kJockeyFlag})
            t.setColWidth(c, 0);
    }
    SizeHorseTable(t, false);
}

void SizeHorseTable(Grid& t, bool extended) {
    sAutoGrid(t, 0);
    t.setHeight(t.height() + 300);
    t.setWidth(extended ? sbh::kExtendedWidth : sbh::kCompactWidth);
}

}  // namespace kestrova
