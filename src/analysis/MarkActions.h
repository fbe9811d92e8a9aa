#pragma once

#include <string>

#include "analysis/AnalysisBoard.h"

namespace kestrova {

// The marks of the analysis window: scoring by header clicks, the mark buttons and the restore
// of a race's saved marks. Messages go through the message-box seam.

// A header click on column `col` (GridDataAls_Click with the mouse on row 0 or 1, column 9 and
// up). Adds the column's values, weighted and each rounded to one decimal, to the scores of the
// rows with analysis data, ranks them and gives ranks 1 to 7 their marks. Outside AllRaceMode a
// column already chosen (its column in SelColLst) adds nothing; a newly chosen column appends its
// title to the name and sets the tooltip to the name. Two items sharing a title are two columns,
// each of which can be chosen. False when the column has no value at all (nothing changes).
bool HeaderClick(AnalysisBoard& board, int col);

// Ranks the rows with analysis data by score (equal scores share a rank) and writes the marks.
void RankAndMark(AnalysisBoard& board);

// cmdUcls_Click: clears the candidates, the selection, the name, the marks, scores and ranks,
// unpaints the headers and reads the weights again.
void ResetMarks(AnalysisBoard& board, const std::string& iniPath);

// cmdSysCpy_Click: the system marks become the user marks ("システム印", slot 0 = 999); the
// name's tooltip stays empty.
void UseSystemMarks(AnalysisBoard& board, const std::string& iniPath);

// cmdUseSgn_Click: clicks the columns of USGNOPT in column order. False when nothing was done
// (no setting; the box was shown when it is blank).
bool MarksFromSettings(AnalysisBoard& board, const std::string& iniPath);

// Step A of the all-races run: replays the selection on a freshly laid-out grid.
void ReplaySelection(AnalysisBoard& board);

// True when at least one column is chosen (or the system marks are in use).
bool HasSelection(const AnalysisBoard& board);

// cmdUsave_Click: saves the marks under the race the grid shows; shows "保存しました。", the
// error box, or "ユーザー印がありません。". True when saved.
bool SaveMarks(AnalysisBoard& board);

// The restore after a layout for the window's own race: the saved marks, scores and name (also
// the tooltip), the candidates expanded again and the chosen headers painted and registered. Each
// title of the name stands for one column: a title listed once registers the first column
// carrying it, a title listed twice the first two.
void RestoreMarks(AnalysisBoard& board, const std::string& iniPath);

inline constexpr const char* kSaveErrorMessage = "保存中にエラーが発生しました。";

}  // namespace kestrova
