#pragma once

#include <string>

#include "analysis/AnalysisBoard.h"
#include "analysis/BetWindowLink.h"

namespace kestrova {

// The finish candidates of the analysis window: the marks expanded by the settings CK1..CK3 into
// three lists of horse numbers, their clipboard text and their hand-over to the bet window.

// The caption of one list for a selection string (" 3,7,12", or "" when nothing matches), and
// whether it came from the axis fallback (only 軸 selected, no axis horse: the first ◎ horse).
struct CandidateList {
    std::string caption;
    bool axisFallback = false;
};
CandidateList CollectCandidates(const AnalysisBoard& board, const std::string& selection);

// CmdTenkai_Click: fills board.candidates from CK1..CK3 read afresh. Outside AllRaceMode an empty
// mark set name or a blank CK shows its box and changes nothing (false); the axis fallback shows
// its box. In AllRaceMode no box is shown and a blank CK gives an empty list.
bool ExpandCandidates(AnalysisBoard& board, const std::string& iniPath);

// The clipboard text of the three lists: the caption trimmed, then "１着候補:3,7" … each line
// ending in CR LF.
std::string CandidateClipboardText(const AnalysisBoard& board);

// The user marks by horse number: entry h-1 is the ユ cell of horse h (empty for an unmarked or
// missing horse), joined by ",".
std::string MarkString(const AnalysisBoard& board);

// The one-race checks of a hand-over: "" when the bet window takes candidates for this grid,
// else the refusal message.
inline constexpr const char* kNotExpandedMessage = "着候補が展開されていません。";
inline constexpr const char* kSetChakukFailedMessage =
    "買い目作成画面に着候補をセットできませんでした。\r\n買い目作成画面を確認して下さい。";

// cmdKaimeSet_Click: checks, saves the marks under the grid's race (a failed save stops with the
// error box), hands the lists and the marks over. True when the bet window took them (the window
// then closes); every refusal has shown its box.
bool HandOverCandidates(AnalysisBoard& board, BetWindowLink& bet);

}  // namespace kestrova
