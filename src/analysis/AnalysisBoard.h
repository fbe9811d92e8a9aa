#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AnalysisSettings.h"
#include "core/Grid.h"
#include "racefiles/DataAlsTable.h"

namespace kestrova {

// Columns of the analysis grid GridDataAls.
namespace alscol {
constexpr int kKey1 = 0, kKey2 = 1, kWaku = 2, kUma = 3, kSys = 4, kUser = 5, kName = 6, kJockey = 7,
              kGekiso = 8, kTarsel = 9, kFirstItem = 10;
constexpr int kFixedCols = 8;
constexpr int kFirstHorseRow = 2;
constexpr int kTitleRowHeight = 2900;
}  // namespace alscol

// Colours of the analysis grid (RGB, red in the lowest byte).
namespace alscolor {
constexpr uint32_t kChosenHeader = 8421631;  // RGB(255, 128, 128)
constexpr uint32_t kPlainHeader = 14737632;  // RGB(224, 224, 224)
constexpr uint32_t kKeyColumns = 0xF5F5F5;   // RGB(245, 245, 245)
constexpr uint32_t kGekisoRed = 0x0000FF;    // RGB(255, 0, 0)
constexpr uint32_t kGekisoPlain = 0x010101;  // RGB(1, 1, 1)
constexpr uint32_t kGold = 0x00D7FF;         // RGB(255, 215, 0)
constexpr uint32_t kSilver = 0xC0C0C0;       // RGB(192, 192, 192)
constexpr uint32_t kBronze = 0x3373B8;       // RGB(184, 115, 51)
}  // namespace alscolor

// Grid alignments in the grid control's numbering.
namespace alsalign {
constexpr int kCenterCenter = 4;
constexpr int kCenterBottom = 5;
}  // namespace alsalign

inline constexpr const char* kSystemMarkSet = "システム印";
inline constexpr const char* kTarselTitle = "Tarsel";

// The runners the grid is laid out for: the bet window's horse table (name in column 16, jockey
// in 24) or the race card of the data store (4 and 8); row 0 is a heading, rows 1.. the runners.
struct RunnerSource {
    const Grid* grid = nullptr;
    int nameCol = 4;
    int jockeyCol = 8;
};

// The analysis window's data: the grid, its score table and the mark state around it. The window
// shows it; the scoring, the candidates and the all-races run work on it without a window.
struct AnalysisBoard {
    Grid grid{2, 11, 2, alscol::kFixedCols};  // GridDataAls
    DataAlsTable table;                       // DataAlsArr, sized to the grid
    std::array<int16_t, 100> SelColLst{};     // chosen columns in click order; [0] = 999: system marks
    std::string selName;                      // lblSelLst: the mark set name
    std::string selTip;                       // lblSelLst's tooltip: set with a new title or a restore
    std::array<std::string, 3> candidates;    // lblCkouho(0..2): " 3,7,12" or ""
    bool AllRaceMode = false;
    WeightSlots weights;
    std::string caption;  // RaceInfo0 + "  " + RaceInfo1

    // RaceKey1 & RaceKey2 of the first horse row ("" without one).
    std::string raceKey() const;
    // Horse rows are rows 2 .. rows()-1.
    int lastRow() const { return grid.rows() - 1; }
    // The horse number of a row (column 3), or nothing when it is not a whole number 1..99.
    std::optional<int> horseNumber(int row) const;
    // True when the row carries analysis data (a horse number in the table).
    bool hasData(int row) const;
};

// Lays the grid out and fills it (mDataAls): titles and codes from the analysis grid's offered
// items (or the user titles without analysis data), one row per runner of `runners`, each
// analysis row of the race placed on the runner of its own horse number and each item in its own
// column, then the Tarsel column from the strongest-axis grid. The table is sized to the grid;
// rows without analysis data keep empty entries. Analysis rows without a runner are logged and
// skipped. The mark state (selection, name, candidates) is left alone.
void LayOutBoard(AnalysisBoard& board, const Grid* preData, const RunnerSource& runners, const Grid* trq,
                 const std::vector<UserTitle>& userTitles);

// The strongest-axis text of a horse row, for the "Tarsel情報" box: one text per matching row of
// grid 82, each "]" followed by CR LF and each "|" made CR LF, then CR LF CR LF and the legend.
// Only a cell of the Tarsel column (`col` 9) holding "軸" has any.
std::vector<std::string> TarselInfoTexts(const AnalysisBoard& board, int row, int col, const Grid* trq);
inline constexpr const char* kTarselInfoTitle = "Tarsel情報";

}  // namespace kestrova
