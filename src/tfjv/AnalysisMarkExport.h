#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/AnalysisBoard.h"
#include "analysis/DayRun.h"

namespace kestrova {

// The analysis window's export of the day's marks into TARGET frontier JV's mark folders: every
// race of the current race's day laid out and scored with the board's selection, its rows put
// into TfDataArr, then the mark files written by TFJVOutUmaSgn.

inline constexpr const char* kNoTfjvPathMessage =
    "[TARGET frontier JV] のインストールフォルダが未設定です。\r\n環境設定画面で設定して下さい。";
inline constexpr const char* kNoTfjvLinkMessage =
    "[TARGET frontier JV] の印２～８との紐付けが未設定がです。\r\n環境設定画面で設定して下さい。";
inline constexpr const char* kNoKaisaiMstMessage = "開催日マスタが取得できませんでした。";
inline constexpr const char* kMarkExportCaption = "  馬印データ出力中...";
inline constexpr const char* kMarkExportFailedMessage = "馬印の出力に失敗しました。";
inline constexpr int kMarkExportMaxRaces = 36;

// The question's link text: for each used folder 2..8 the item's name, " → 馬印 ２".." → 馬印 ８"
// and CR LF. A code the item list lacks adds nothing.
std::string MarkLinkText(const std::array<std::string, 7>& codes);

// What one export did.
struct MarkExportResult {
    bool started = false;  // false: refused or answered No
    bool written = false;  // the mark files were written (TFJVOutUmaSgn ran)
    std::vector<std::string> failedRaces;  // "中山3R": its race card could not be had
    std::string message;                   // the closing box, "" when none was shown
};

// cmdTFSGN_Click over the board: the four refusals, the question, the meeting masters, the walk
// over the day's races (nothing saved, no candidates expanded, the bet window untouched), the
// mark files and the closing box. The board shows what it showed before and CurRaceKey is the
// home race again afterwards, however the run ends. A run that cannot finish (more than 36
// races, more than 1000 horse rows, data columns beyond column 56) writes no file and says so.
MarkExportResult ExportMarksToTfjv(AnalysisBoard& board, DayRunHost& host, const std::string& tfjvPath,
                                   const std::array<std::string, 7>& codes,
                                   const std::vector<UserTitle>& userTitles);

}  // namespace kestrova
