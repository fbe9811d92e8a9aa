/*
 * Scores the horses of the analysis grid from the chosen columns and turns their ranks into user
 * marks. HeaderClick adds one weighted column to the score in table column 5, and RankAndMark then
 * writes the rank to table column 6 and the mark to the grid. MarksFromSettings and
 * ReplaySelection send their columns through the same click. SelColLst holds the chosen columns
 * from the front, 0 meaning a free slot and 999 in slot 0 meaning copied system marks. ResetMarks
 * clears this state, and RestoreMarks rebuilds it from a race's saved marks.
 */
#include "analysis/MarkActions.h"

#include <algorithm>

#include "analysis/Candidates.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/ListColors.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/UserMarkList.h"

namespace kestrova {

namespace {

using namespace alscol;

// A cell may hold a number, text or neither. No value comes back as nullopt, which keeps it apart
// from a real zero.
std::optional<Currency> numericValue(const DataAlsValue& value) {
    if (const auto* c = std::get_if<Currency>(&value)) return *c;
    if (const auto* s = std::get_if<std::string>(&value)) return ParseCurrency(*s);
    return std::nullopt;
}

// value × weight, rounded once to one decimal, half away from zero.
Currency weightedAddend(Currency value, Currency weight) {
    // 12.5 × 0.3 is 125000 × 3000 = 375000000; divided by kUnit that is 37, remainder 5000000,
    // which rounds up to 38 tenths, or 3.8. The 128-bit type keeps the product of two 64-bit raws
    // from overflowing.
    const __int128 product = static_cast<__int128>(value.raw()) * weight.raw();  // 1e-8 units
    constexpr __int128 kUnit = 10000000;                                         // 0.1 in 1e-8 units
    __int128 q = product / kUnit;
    const __int128 rem = product % kUnit;
    // The remainder has the sign of the product, so negative products need the second branch to
    // round away from zero.
    if (rem * 2 >= kUnit)
        ++q;
    else if (rem * 2 <= -kUnit)
        --q;
    return Currency::fromRaw(static_cast<int64_t>(q * 1000));
}

// The titles of a mark set name, split at "・".
std::vector<std::string> nameParts(const std::string& name) {
    // There is at least one part: an empty name gives a single empty one.
    std::vector<std::string> parts;
    const std::string sep = "・";
    size_t start = 0;
    for (;;) {
        const size_t end = name.find(sep, start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + sep.size();
    }
}

// The column itself, not its title: two items may share a title.
bool columnChosen(const AnalysisBoard& board, int col) {
    return std::find(board.SelColLst.begin(), board.SelColLst.end(), col) != board.SelColLst.end();
}

// Fills the first free slot, which keeps the list packed. ReplaySelection can therefore stop at
// the first 0, and HasSelection need only look at slot 0.
void registerColumn(AnalysisBoard& board, int col) {
    for (int16_t& slot : board.SelColLst) {
        if (slot == 0) {
            slot = static_cast<int16_t>(col);
            return;
        }
    }
}

void paintHeader(AnalysisBoard& board, int col, uint32_t color) {
    listcolors::SetBackColor(board.grid, 1, col, color);
}

}  // namespace

bool HasSelection(const AnalysisBoard& board) {
    return board.SelColLst[0] != 0;
}

bool HeaderClick(AnalysisBoard& board, int col) {
    if (col < kTarsel || col >= board.grid.cols()) return false;
    RedrawPause pause(board.grid);
    // Copied system marks carry no column scores, so they and their 999 slot are cleared before a
    // column is added.
    if (Trim(board.selName) == kSystemMarkSet) ResetMarks(board, IniFilePath());
    bool anyValue = false;
    for (int r = kFirstHorseRow; r <= board.lastRow() && !anyValue; ++r)
        anyValue =
            r < static_cast<int>(board.table.size()) && !Trim(DataAlsValueText(board.table[r][col])).empty();
    if (!anyValue) return false;

    const Currency weight = ColumnWeight(board.grid.text(0, col), board.weights);
    bool add = true;
    // In AllRaceMode the column comes from SelColLst itself, so it is scored without being
    // registered or named again.
    if (!board.AllRaceMode) {
        if (columnChosen(board, col)) {
            add = false;
        } else {
            registerColumn(board, col);
            const std::string title = FlatTitle(board.grid.text(1, col));
            board.selName += (board.selName.empty() ? "" : "・") + title;
            board.selTip = board.selName;
        }
    }
    if (add) {
        for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) {
            if (!board.hasData(r)) continue;
            // A missing score counts as 0. A row without a value in this column still gets its
            // score stored, so it is ranked rather than left out.
            const Currency previous = numericValue(board.table[r][5]).value_or(Currency{});
            const auto value = numericValue(board.table[r][col]);
            board.table[r][5] = value ? previous + weightedAddend(*value, weight) : previous;
        }
    }
    RankAndMark(board);
    paintHeader(board, col, alscolor::kChosenHeader);
    return true;
}

void RankAndMark(AnalysisBoard& board) {
    std::vector<std::pair<int, Currency>> scored;
    for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) {
        if (!board.hasData(r)) continue;
        if (const auto s = numericValue(board.table[r][5]))
            scored.emplace_back(r, *s);
        else
            board.table[r][6] = std::string();
    }
    // Marks are cleared on each horse row first, so a horse that drops below rank 7 or has no
    // score keeps no old mark.
    for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) board.grid.setText(r, kUser, "");
    for (const auto& [row, score] : scored) {
        // The rank is one more than the number of higher scores: 50, 40, 40, 30 rank 1, 2, 2, 4.
        int rank = 1;
        for (const auto& other : scored)
            if (other.second > score) ++rank;
        board.table[row][6] = Currency::fromInt(rank);
        if (rank <= 7) board.grid.setText(row, kUser, kUserSgnArr[rank - 1]);
    }
}

void ResetMarks(AnalysisBoard& board, const std::string& iniPath) {
    RedrawPause pause(board.grid);
    board.candidates = {};
    board.SelColLst = {};
    board.selName.clear();
    board.selTip.clear();
    for (int r = kFirstHorseRow; r <= board.lastRow() && r < static_cast<int>(board.table.size()); ++r) {
        board.grid.setText(r, kUser, "");
        board.table[r][5] = Currency{};
        board.table[r][6] = std::string();
    }
    for (int c = kTarsel; c < board.grid.cols(); ++c) paintHeader(board, c, alscolor::kPlainHeader);
    board.weights = ReadWeightSlots(iniPath);
}

void UseSystemMarks(AnalysisBoard& board, const std::string& iniPath) {
    // Has to come first, since it clears the name, the slots and the marks that are set below.
    ResetMarks(board, iniPath);
    RedrawPause pause(board.grid);
    board.selName = kSystemMarkSet;
    for (int r = kFirstHorseRow; r <= board.lastRow(); ++r)
        board.grid.setText(r, kUser, board.grid.text(r, kSys));
    board.SelColLst[0] = 999;
}

bool MarksFromSettings(AnalysisBoard& board, const std::string& iniPath) {
    if (Trim(board.selName) == kSystemMarkSet) ResetMarks(board, iniPath);
    std::string value;
    if (!GetIniSetting(iniPath, kUseOpt2, "USGNOPT", "", value)) return false;
    if (Trim(value).empty()) {
        MsgInfo("ユーザー設定がありません。\r\nユーザー設定を行って下さい。");
        return false;
    }
    const std::vector<std::string> codes = SplitText(Trim(value), ',');
    RedrawPause pause(board.grid);
    // Columns form the outer loop, so clicks follow column order whatever the order of the codes.
    // Outside AllRaceMode a code listed twice adds its column once.
    for (int c = kTarsel; c < board.grid.cols(); ++c)
        for (const std::string& code : codes)
            if (Trim(code) == board.grid.text(0, c)) HeaderClick(board, c);
    return true;
}

void ReplaySelection(AnalysisBoard& board) {
    RedrawPause pause(board.grid);
    // System marks have no columns to replay; they are copied again from the new grid.
    if (board.SelColLst[0] == 999) {
        for (int r = kFirstHorseRow; r <= board.lastRow(); ++r)
            board.grid.setText(r, kUser, board.grid.text(r, kSys));
        return;
    }
    for (int16_t slot : board.SelColLst) {
        if (slot == 0) break;
        // Scores are added only while AllRaceMode is on, because these columns already count as
        // chosen.
        HeaderClick(board, slot);
    }
}

bool SaveMarks(AnalysisBoard& board) {
    if (Trim(board.selName).empty()) {
        MsgInfo("ユーザー印がありません。");
        return false;
    }
    if (!UserSgnGridToCsv(board.raceKey(), board.selName, board.grid, board.table)) {
        MsgError(kSaveErrorMessage);
        return false;
    }
    MsgInfo("保存しました。");
    return true;
}

void RestoreMarks(AnalysisBoard& board, const std::string& iniPath) {
    std::string name;
    if (!UserSgnCsvToGrid(board.raceKey(), board.grid, name, board.table)) return;
    const std::string shown = ReplaceText(name, "｜", "ー");
    board.selName = shown;
    board.selTip = shown;
    // Stops before ExpandCandidates, which outside AllRaceMode would answer an empty name with a
    // message box.
    if (shown.empty()) return;
    ExpandCandidates(board, iniPath);
    std::vector<std::string> items;
    for (const std::string& part : nameParts(shown)) items.push_back(Trim(part));
    if (!items.empty() && items[0] == kSystemMarkSet) {
        board.SelColLst[0] = 999;
        return;
    }
    RedrawPause pause(board.grid);
    // Each item of the name is taken by one column, in column order.
    for (int c = kTarsel; c < board.grid.cols(); ++c) {
        const std::string title = Trim(FlatTitle(board.grid.text(1, c)));
        const auto item = std::find(items.begin(), items.end(), title);
        if (title.empty() || item == items.end()) continue;
        items.erase(item);
        paintHeader(board, c, alscolor::kChosenHeader);
        // Registered and painted without HeaderClick: the scores came with the saved marks, and a
        // click would add the column to them again.
        registerColumn(board, c);
    }
}

}  // namespace kestrova
