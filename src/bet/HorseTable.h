#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Currency.h"
#include "core/Grid.h"
#include "core/TextMeasurer.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

// The bet window's horse table GridSBH: one row per runner of the race, with the race card, the
// win and place odds, the analysis marks and base odds, the strongest-axis flag, the MyJ marks,
// the member-page values, the user's ticks and the horse checks. Hidden columns carry the race
// key, the row's place in horse-number order, the comment and the jockey flag.
namespace sbh {
constexpr int kRaceKey1 = 0, kRaceKey2 = 1, kBracket = 2, kHorse = 3, kSystemMark = 4, kUserMark = 5, kTick1 = 6,
              kTick2 = 7, kTick3 = 8, kAnalysisMark = 9, kAxis = 10, kMy = 11, kOrvelSort = 12, kOrvel = 13,
              kPre1 = 14, kPre2 = 15, kName = 16, kWinOdds = 17, kWinBase = 18, kPlaceOdds = 19, kPlaceBase = 20,
              kWeight = 21, kSexAge = 22, kCarried = 23, kJockey = 24, kStable = 25, kOrder = 26, kComment = 27,
              kJockeyFlag = 28, kRotation = 29, kFarm = 30, kEntered = 31;
constexpr int kColumns = 32;
constexpr int kCompactWidth = 9315;    // twips
constexpr int kExtendedWidth = 17355;  // twips
constexpr const char* kFontName = "ＭＳ Ｐゴシック";
constexpr const char* kTick = "ν";
}  // namespace sbh

// The header texts of the 32 columns, in order.
const std::array<const char*, sbh::kColumns>& HorseTableHeaders();

// Colours the table uses (RGB, red in the lowest byte).
namespace sbhcolor {
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kDarkGreen = 0x008000, kWhite = 0xFFFFFF,
                   kYellow = 0x00FFFF, kOddsBack = 0xF0F0F0, kJockeyBack = 0x8080FF, kGreen = 0x00FF00;
}

// What the highlight of odds at or below their base odds takes from the settings.
struct OddsHighlight {
    Currency percent;     // OZCHK; 0 switches it off
    int16_t style = 0;    // KJN_MODE: 0 blue text on white, else default text on yellow
};

// Lays the table out anew (cleared, 32 columns, one fixed row, four fixed columns, headers) and
// writes the race card's horse rows (grid 3 rows 1..): race key, order, bracket (with its
// colours), horse number, name, weight, sex and age, carried, jockey, stable. Returns the runner
// data of the selection rows: line r-1 has a runner when row r's horse number is numeric; a
// bracket 1..8 counts its numbered horses; rows beyond 18 get no line (logged).
RunnerData FillRaceCard(Grid& table, const std::string& raceKey, const Grid& raceCard);

// Win and place odds (grid 5 rows 1.. by position): numeric win odds (red below 10) and the
// place odds, "取消" in red for a scratched horse, else both empty. withBack paints columns 17 and
// 19 of those rows (240,240,240) (the set-up does, the refresh does not). Rows beyond the table
// are skipped. When grid 5 has no data row nothing is written, unless fetchFailed (the download
// failed): then every horse row's win column says kOddsNotFetchedCell and its place column is
// emptied (painted as above with withBack).
inline constexpr const char* kOddsNotFetchedCell = "取得失敗";
void FillOdds(Grid& table, const Grid& odds, bool withBack, bool fetchFailed = false);

// The analysis columns from the race's rows of grid 80 (column 1 the race key, column 2 the
// horse number), each written to the table row of the same horse number: system and analysis
// marks, jockey flag, rotation, the stable columns, base win and place odds and the highlight.
// stableNeedsDate: the set-up writes the stable columns only when column 165 holds a date, the
// refresh without that condition. Rows of other races, without a horse number or of a horse not
// in the table are skipped.
void FillAnalysis(Grid& table, const Grid& analysis, const OddsHighlight& highlight, bool stableNeedsDate);

// Column 10: "軸" on the horses that the strongest-axis grid (82) names for the race.
void FillAxis(Grid& table, const Grid& axis);

// Back colour white on columns 0, 1, 3 and 4 of every data row.
void WhitenKeyColumns(Grid& table);

// Fits every column to its texts, hides columns 0, 1, 12, 26, 27, 28 (width 0) and sizes the
// table: height to its rows plus 400 twips, width the compact 9315.
void FitHorseTable(Grid& table, TextMeasurer& measurer);

// Compact (extended false) or extended layout of the table: height the sum of the row heights plus
// 400 twips, width 9315 or 17355.
void SizeHorseTable(Grid& table, bool extended);

}  // namespace kestrova
