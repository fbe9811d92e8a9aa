/*
 * Offers to send the votes just saved to the contest server: the guards come first, then the
 * user's consent, then Send_Corvane, whose code picks the closing message.
 */
#include "tfjv/ContestEntry.h"

#include <cstdint>

#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/PurchaseList.h"
#include "tfjv/ContestServer.h"

namespace kestrova {

void ContestOffer() {
    AppLog.TraceLog("ContestOffer");
    if (ContestVoteList.empty() || CORVANE != 1) {
        ContestVoteList.clear();
        return;
    }
    if (Trim(CORVANEHDNM).empty()) {
        MsgInfo("ハンドルネームが未登録の為、Corvaneに投票できませんでした。", kProductName);
        ContestVoteList.clear();
        return;
    }
    if (MsgQuestion("続けてCorvaneに投票してよろしいですか？", kProductName) != mb::kResultYes) {
        ContestVoteList.clear();
        return;
    }
    SetMousePointer(0);
    int32_t result = -1;
    Send_Corvane(result);
    SetMousePointer(1);
    // The special codes -3 and -2 have to be tested before the general negative branch, which
    // would otherwise take them; -1, the value set beforehand, ends there. 0 and above count as
    // success.
    if (result == -3) {
        MsgInfo(
            "Corvaneの投票は受付けましたが\r\n\r\n一時的にアクセスが集中した為\r\n\r\nCorvaneブログへの反映は"
            "できませんでした。",
            kProductName);
    } else if (result == -2) {
        MsgInfo("締切時間を過ぎている為、Corvaneに投票できませんでした。", kProductName);
    } else if (result < 0) {
        MsgInfo("Corvane投票処理で通信エラー等が発生し、投票できませんでした。", kProductName);
    } else {
        MsgInfo("Corvaneの投票処理を完了しました。", kProductName);
        ContestVoteList.clear();
    }
}

}  // namespace kestrova
