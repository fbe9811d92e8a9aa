#include <exception>

#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "purchase/CommandTrap.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova {

using namespace kaime;

namespace {
const char* const kSaveFailed = "買い目の保存に失敗しました。";
const char* const kCombiLoadFailed = "保存している買い目を読み込めませんでした。";
const char* const kVoteLoadFailed = "投票済の買い目を読み込めませんでした。";

// The key of the first unvoted row; "" when there is none.
std::string unvotedKey(const Grid& g) {
    for (int r = 1; r < g.rows(); ++r) {
        const auto state = ParseWholeNumber(g.text(r, kVoteState), INT64_MIN, INT64_MAX);
        if (state && *state == 0) return g.text(r, kRaceKey1) + g.text(r, kRaceKey2);
    }
    return {};
}

bool saveCombi(const std::string& key, Grid& grid, int16_t mode) {
    SetMousePointer(0);
    const bool ok = CombiGridToCsv(key, grid, mode);
    SetMousePointer(1);
    if (!ok) MsgError(kSaveFailed);
    return ok;
}
}  // namespace

bool PurchaseArea::SavePendingVotes() {
    for (int r = 1; r < m_grid.rows(); ++r) {
        if (m_grid.text(r, kVoteState) != "1") continue;
        const std::string key = m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2);
        if (VoteGridToCsv(key, m_grid)) {
            int32_t found = 0;
            VoteCsvToGrid(key, m_grid, found, 1);
            m_host.drawBuyInsButton(found != 0);
            return true;
        }
        MsgError(
            "投票済の買い目を保存できませんでした。\r\n保存できるまで、このレースの買い目はそのまま残ります"
            "。");
        return false;
    }
    return true;
}

LeaveSave PurchaseArea::CombiSave() {
    AppLog.TraceLog("frmKaime:CombiSave");
    // Leaving the race (a race change) waits for the vote: its rows are not saved yet.
    LeaveSave result = refuseWhileVoting() ? LeaveSave::Failed : LeaveSave::Done;
    if (result == LeaveSave::Done) {
        TrapCommand("CombiSave", [&] {
            if (isEmpty()) return;
            if (!SavePendingVotes()) {
                result = LeaveSave::Failed;
                return;
            }
            const std::string key = unvotedKey(m_grid);
            if (key.empty()) return;
            // Only the Cancel button deletes the saved list; a dismissed box keeps everything.
            const int answer = MsgQuestionOrDismiss(
                "未投票の買い目があります。\r\n上書きモードで保存する場合は[はい]"
                "を\r\n追加モードで保存する場合は[いいえ]を\r\n"
                "保存しない場合又は、保存してる買い目を削除する場合は[キャンセル]をクリックして下さい。");
            if (answer == mb::kResultDismissed) {
                AppLog.InfoLog("frmKaime:CombiSave: the question was dismissed; nothing is saved or deleted");
                result = LeaveSave::Dismissed;
                return;
            }
            const int16_t mode = answer == mb::kResultYes ? 0 : answer == mb::kResultNo ? 1 : 2;
            if (!saveCombi(key, m_grid, mode)) result = LeaveSave::Failed;
        });
    }
    return result;
}

void PurchaseArea::cmdCombiSave_Click() {
    AppLog.TraceLog("frmKaime:cmdCombiSave_Click");
    TrapCommand("cmdCombiSave_Click", [&] {
        if (isEmpty()) {
            MsgInfo("買い目がありません。");
            return;
        }
        const std::string key = unvotedKey(m_grid);
        if (key.empty()) {
            MsgInfo("未投票の買い目はありません。");
            return;
        }
        const int answer = MsgQuestion(
            "未投票の買い目を保存します。\r\n上書きモードで保存する場合は[はい]"
            "を\r\n追加モードで保存する場合は[いいえ]を\r\n"
            "保存しない場合は[キャンセル]をクリックして下さい。",
            "", true);
        if (answer == mb::kResultCancel) return;
        saveCombi(key, m_grid, answer == mb::kResultYes ? 0 : 1);
    });
}

void PurchaseArea::CombiDisp(int32_t& found) {
    AppLog.TraceLog("frmKaime:CombiDisp");
    found = 0;
    TrapCommand("CombiDisp", [&] {
        SetMousePointer(0);
        int32_t count = 0;
        int32_t heldBack = 0;
        const bool ok = CombiCsvToGrid(m_host.raceKey(), m_grid, count, &heldBack);
        found = count;
        if (count != 0) loadTotals();
        SetMousePointer(1);
        if (heldBack > 0) MsgInfo(HeldBackMessage(heldBack));
        if (!ok) MsgError(kCombiLoadFailed);
    });
}

void PurchaseArea::cmdCombiDisp_Click() {
    AppLog.TraceLog("frmKaime:cmdCombiDisp_Click");
    TrapCommand("cmdCombiDisp_Click", [&] {
        if (refuseWhileVoting()) return;
        if (MsgQuestion("保存している未投票の買い目を表示します。\r\n表示している買い目は削除されますがよろし"
                        "いですか？") != mb::kResultYes)
            return;
        if (!SavePendingVotes()) return;
        SetMousePointer(0);
        KaimeCls();
        int32_t count = 0;
        int32_t heldBack = 0;
        const bool ok = CombiCsvToGrid(m_host.raceKey(), m_grid, count, &heldBack);
        if (count != 0) loadTotals();
        SetMousePointer(1);
        if (heldBack > 0) MsgInfo(HeldBackMessage(heldBack));
        if (!ok)
            MsgError(kCombiLoadFailed);
        else if (count == 0 && heldBack == 0)
            MsgInfo("保存している買い目はありません。");
    });
}

void PurchaseArea::cmdBUYINS_Click() {
    AppLog.TraceLog("frmKaime:cmdBUYINS_Click");
    TrapCommand("cmdBUYINS_Click", [&] {
        if (refuseWhileVoting()) return;
        if (BuyInsSilent == 0 &&
            MsgQuestion(
                "投票済の買い目を表示します。\r\n表示している買い目は削除されますがよろしいですか？") !=
                mb::kResultYes)
            return;
        BuyInsSilent = 0;
        if (!SavePendingVotes()) return;
        SetMousePointer(0);
        KaimeCls();
        int32_t count = 0;
        const bool ok = VoteCsvToGrid(m_host.raceKey(), m_grid, count, 0);
        if (count != 0) loadTotals();
        SetMousePointer(1);
        if (!ok) MsgError(kVoteLoadFailed);
    });
}

}  // namespace kestrova
