/*
 * Turns the marks on the analysis grid into three lists of horse numbers and passes them on.
 * ExpandCandidates reads one selection per list and CollectCandidates matches it against the horse
 * rows. The captions land in board.candidates, which the clipboard text and the hand-over read
 * back, so the expansion has to come before both. The hand-over saves the marks and then gives the
 * lists and the mark string to the bet window.
 */
#include "analysis/Candidates.h"

#include <set>

#include "analysis/MarkActions.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/UserMarkList.h"

namespace kestrova {

namespace {

using namespace alscol;

constexpr std::array<const char*, 3> kDigits = {"１", "２", "３"};
constexpr std::array<const char*, 3> kListTitles = {"１着候補", "２着候補", "３着候補"};

}  // namespace

CandidateList CollectCandidates(const AnalysisBoard& board, const std::string& selection) {
    CandidateList list;
    // Sorts the numbers and drops duplicates, so the caption is ascending whatever the row order.
    std::set<int> numbers;
    const std::vector<std::string> chars = Utf8Characters(selection);
    for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) {
        const auto h = board.horseNumber(r);
        if (!h) continue;
        const std::string& user = board.grid.text(r, kUser);
        const std::string& tarsel = board.grid.text(r, kTarsel);
        const std::string& gekiso = board.grid.text(r, kGekiso);
        bool match = false;
        // Marks are compared one character at a time, so the selection "◎○" matches a cell holding
        // either one. An empty cell does not match.
        for (const std::string& c : chars)
            match = match || (!user.empty() && c == user) || (!tarsel.empty() && c == tarsel);
        // These tokens are two characters long and would be missed by the loop above, so they are
        // looked up as substrings of the selection.
        for (const char* g : {"激1", "激2", "激3"})
            match = match || (selection.find(g) != std::string::npos && gekiso == g);
        if (match) numbers.insert(*h);
    }
    for (int n : numbers) list.caption += (list.caption.empty() ? " " : ",") + std::to_string(n);
    // The fallback needs 軸 as the whole selection; with another mark beside it the list stays
    // empty. It takes the first match in row order.
    if (list.caption.empty() && Trim(selection) == "軸") {
        for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) {
            const auto h = board.horseNumber(r);
            if (h && board.grid.text(r, kUser) == kUserSgnArr[0]) {
                list.caption = " " + std::to_string(*h);
                list.axisFallback = true;
                break;
            }
        }
    }
    return list;
}

bool ExpandCandidates(AnalysisBoard& board, const std::string& iniPath) {
    if (Trim(board.selName).empty() && !board.AllRaceMode) {
        MsgInfo("ユーザー印がありません。\r\nユーザー印を作成して下さい。");
        return false;
    }
    // The three settings are read before board.candidates is touched, so a refusal leaves the
    // earlier lists in place. A setting that was not read keeps an empty selection.
    std::array<std::string, 3> selections;
    for (int k = 0; k < 3; ++k) {
        const CandidateSetting setting = ReadCandidateSetting(iniPath, k + 1);
        if (!setting.read) continue;
        if (setting.blank && !board.AllRaceMode) {
            MsgInfo("ユーザー設定がありません。\r\nユーザー設定を行って下さい。");
            return false;
        }
        selections[k] = setting.selection;
    }
    board.candidates = {};
    RedrawPause pause(board.grid);
    for (int k = 0; k < 3; ++k) {
        const CandidateList list = CollectCandidates(board, selections[k]);
        board.candidates[k] = list.caption;
        if (list.axisFallback && !board.AllRaceMode)
            MsgInfo(std::string(kDigits[k]) + "着候補はTarselが無いのでユーザー印'◎'を\r\n" + kDigits[k] +
                    "着候補に展開しました。");
    }
    return true;
}

std::string CandidateClipboardText(const AnalysisBoard& board) {
    std::string text = Trim(board.caption) + "\r\n";
    for (int k = 0; k < 3; ++k)
        text += std::string(kListTitles[k]) + ":" + Trim(board.candidates[k]) + "\r\n";
    return text;
}

std::string MarkString(const AnalysisBoard& board) {
    std::vector<std::string> entries(std::max(0, board.lastRow() - kFirstHorseRow + 1));
    for (int r = kFirstHorseRow; r <= board.lastRow(); ++r) {
        const auto h = board.horseNumber(r);
        if (!h) continue;
        // Horse numbers can exceed the row count: three rows with a horse 5 give five entries, and
        // the gaps stay empty so positions still tell the horse. The index relies on numbers from
        // 1 up.
        if (static_cast<int>(entries.size()) < *h) entries.resize(*h);
        entries[*h - 1] = board.grid.text(r, kUser);
    }
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text;
}

bool HandOverCandidates(AnalysisBoard& board, BetWindowLink& bet) {
    if (!bet.loaded()) {
        MsgInfo(kBetWindowClosedMessage);
        return false;
    }
    if (board.raceKey() != CurRaceKey) {
        MsgInfo(kRaceMismatchMessage);
        return false;
    }
    for (const std::string& c : board.candidates) {
        if (Trim(c).empty()) {
            MsgInfo(kNotExpandedMessage);
            return false;
        }
    }
    // Saved before the bet window is called, so the marks stay on file even when SetCHAKUK fails.
    if (!UserSgnGridToCsv(board.raceKey(), board.selName, board.grid, board.table)) {
        MsgError(kSaveErrorMessage);
        return false;
    }
    if (!bet.SetCHAKUK(Trim(board.candidates[0]), Trim(board.candidates[1]), Trim(board.candidates[2]),
                       MarkString(board))) {
        MsgError(kSetChakukFailedMessage);
        return false;
    }
    return true;
}

}  // namespace kestrova
