#include <algorithm>
#include <exception>

#include "core/KumiText.h"
#include "core/Options.h"
#include "core/ProgramClock.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "purchase/AmountRules.h"
#include "purchase/CommandTrap.h"
#include "purchase/PurchaseArea.h"
#include "purchase/VoteRaceDay.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

using namespace kaime;

namespace {
const char* const kZeroStake = "購入額０円の買い目があります。投票を中止します。";
const char* const kBadStake = "購入額が正しくない買い目があります。投票を中止します。";
const char* const kBadKumi = "組合せが正しくない買い目があります。投票を中止します。";
const char* const kMixedRaces = "他のレースの買い目が含まれている為、投票を中止します。";
const char* const kNotSaved =
    "投票は受け付けられましたが、投票済の買い目を保存できませんでした。\r\n"
    "保存できるまで、このレースの買い目はそのまま残ります。";

// Marks a row as voted: state "1", the vote mark on light cyan, no delete tick, who/what/when.
void markVoted(Grid& g, int r, const char* mark, const std::string& acct, const std::string& receipt,
               const std::string& time) {
    g.setText(r, kVoteState, "1");
    g.setText(r, kVoteMark, mark);
    listcolors::SetBackColor(g, r, kVoteMark, listcolors::kLightCyan);
    g.setText(r, kDelete, "");
    auto f = g.format(r, kDelete);
    f.fontName = "ＭＳ Ｐゴシック";
    f.fontSize = 9;
    g.setFormat(r, kDelete, f);
    g.setText(r, kAccount, acct);
    g.setText(r, kReceipt, receipt);
    g.setText(r, kVoteTime, time);
}
}  // namespace

bool PurchaseArea::checkVotable(const std::vector<int>& rows) const {
    std::string key;
    for (int r : rows) {
        const auto stake = ParseCurrency(m_grid.text(r, kStake));
        if (!stake || *stake <= Currency()) {
            SetMousePointer(1);
            MsgInfo(kZeroStake);
            return false;
        }
        if (!IsVotableStake(m_grid.text(r, kStake))) {
            SetMousePointer(1);
            MsgInfo(kBadStake);
            return false;
        }
        if (!IsVotableKumi(m_grid.text(r, kSikiCd), m_grid.text(r, kKumi))) {
            SetMousePointer(1);
            MsgInfo(kBadKumi);
            return false;
        }
    }
    for (int r : rows) {
        const std::string k = m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2);
        if (key.empty()) key = k;
        if (k != key || !IsDigitKey(k, 16)) {
            SetMousePointer(1);
            MsgInfo(kMixedRaces);
            return false;
        }
    }
    return true;
}

void PurchaseArea::cmdIpatGo_Click(IpatVoteRunner& runner) {
    AppLog.TraceLog("frmKaime:cmdIpatGo_Click");
    AppLog.InfoLog("frmKaime:cmdIpatGo_Click: IPAT vote asked for race " + m_host.raceKey());
    if (refuseWhileVoting()) return;
    TrapCommand("cmdIpatGo_Click", [&] {
        m_host.compactHorseTable();
        if (isEmpty()) {
            MsgInfo("有効な買い目がありません。");
            return;
        }
        const std::string modeLine =
            IpatVoteMode != 0 ? "合計金額入力画面を表示します。" : "最後までシステムがIPAT連携します。";
        if (MsgQuestion(modeLine + "\r\n\r\nIPAT投票してよろしいですか？") != mb::kResultYes) return;
        SetMousePointer(0);
        IpatVoteList.clear();
        IpatVoteCount = 0;
        std::vector<int> rows;
        int skipped = 0;
        for (int r = 1; r < m_grid.rows(); ++r) {
            if (!Trim(m_grid.text(r, kVoteMark)).empty())
                ++skipped;
            else
                rows.push_back(r);
        }
        if (!checkVotable(rows)) return;
        if (skipped == m_grid.rows() - 1) {
            SetMousePointer(1);
            MsgInfo("すべて投票済です。");
            return;
        }
        // IPAT's vote page knows a race only by its racecourse, weekday and number: a race of another
        // day would buy the race of that name on sale. Refused before anything is kept or sent.
        const std::string voteKey =
            m_grid.text(rows.front(), kRaceKey1) + m_grid.text(rows.front(), kRaceKey2);
        if (!IsVoteDayRace(voteKey, ProgramTime())) {
            AppLog.WarnLog("frmKaime:cmdIpatGo_Click: race " + voteKey +
                           " is not on Japan's today or tomorrow (" + ProgramTimeText() +
                           "), the vote is refused");
            SetMousePointer(1);
            MsgInfo(VoteDayRefusalText(voteKey));
            return;
        }
        // Any mode but exactly 0 is confirm voting: the safe side.
        if (IpatVoteMode != 0 && rows.size() > 50) {
            SetMousePointer(1);
            MsgInfo(
                "合計金額入力画面で一度、止まるモードを選択している場合\r\n一度に投票件数が５０件を超える投票"
                "はできません。");
            return;
        }
        for (int r : rows) {
            IpatVoteRec rec;
            rec.RaceKey = m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2);
            rec.SikiCD = static_cast<int16_t>(m_grid.text(r, kSikiCd)[0] - '0');
            SplitKumi(rec.SikiCD, m_grid.text(r, kKumi), rec.Kumi1, rec.Kumi2, rec.Kumi3);
            rec.Maisuu = *Maisuu(m_grid.text(r, kStake));
            rec.ListNo = m_grid.text(r, kNo);
            IpatVoteList.push_back(std::move(rec));
        }
        IpatVoteCount = static_cast<int32_t>(IpatVoteList.size());

        m_notSavedShown = false;
        // Whatever ends the vote (a failure, a cancel, a run-time error), what it bought is kept
        // before the runner reports the end.
        VoteEnd end(*this, runner);
        runner.listOfVote(m_grid);
        runner.writeBackWith([this] { return writeBackVoted(); });
        runner.run(IpatVoteList);
    });
}

bool PurchaseArea::writeBackVoted() {
    if (IpatVoteList.empty()) return true;
    bool written = false;
    try {
        {
            RedrawPause pause(m_grid);
            for (const IpatVoteRec& rec : IpatVoteList) {
                if (rec.VoteStat != 9) continue;
                for (int r = 1; r < m_grid.rows(); ++r) {
                    if (m_grid.text(r, kNo) != rec.ListNo) continue;
                    // Marked by an earlier write-back of this vote: written already, or waiting.
                    if (Trim(m_grid.text(r, kVoteMark)).empty())
                        markVoted(m_grid, r, "済", rec.AcctNo, rec.UkeNo, rec.VoteTime);
                    break;
                }
            }
            // The columns' fit only shows the rows: when it fails, what was bought is still written.
            try {
                GridKaimeLstAdj();
            } catch (const std::exception& e) {
                AppLog.ErrorLog(std::string("frmKaime:GridKaimeLstAdj<<") + e.what() + ">>");
            }
        }
        bool waiting = false;
        for (int r = 1; r < m_grid.rows(); ++r) waiting = waiting || m_grid.text(r, kVoteState) == "1";
        const std::string key = IpatVoteList.front().RaceKey;
        written = !waiting || VoteGridToCsv(key, m_grid);
    } catch (const std::exception& e) {
        // The rows marked so far stay waiting ("1") and the vote's passes stay unsaved in the
        // journal: both are written again later.
        AppLog.ErrorLog(std::string("frmKaime:cmdIpatGo_Click<<") + e.what() + ">>");
    }
    if (!written && !m_notSavedShown) {
        m_notSavedShown = true;
        SetMousePointer(1);
        MsgError(kNotSaved);
    }
    return written;
}

PurchaseArea::VoteEnd::~VoteEnd() {
    // Each step of the end is guarded on its own: whatever fails, the window stops voting and the
    // runner reports the end (its boxes, and the release of the vote's hold on IPAT).
    const auto failed = [](const char* what, const std::exception& e) {
        AppLog.ErrorLog(std::string("frmKaime:cmdIpatGo_Click<<") + what + ": " + e.what() + ">>");
    };
    bool saved = false;
    try {
        saved = m_area.writeBackVoted();
    } catch (const std::exception& e) {
        failed("write-back", e);
    }
    try {
        if (!IpatVoteList.empty()) {
            int32_t found = 0;
            VoteCsvToGrid(IpatVoteList.front().RaceKey, m_area.m_grid, found, 1);
            m_area.m_host.drawBuyInsButton(found != 0);
        }
    } catch (const std::exception& e) {
        failed("reload", e);
    }
    IpatVoteList.clear();
    IpatVoteCount = 0;
    try {
        m_area.GridKaimeLstAdj();
    } catch (const std::exception& e) {
        failed("fit", e);
    }
    m_area.m_voteBusy = false;
    SetMousePointer(1);
    try {
        m_runner.finish(saved);
    } catch (const std::exception& e) {
        failed("end", e);
        SetMousePointer(1);
    }
}

void PurchaseArea::cmdIpatSim_Click() {
    AppLog.TraceLog("frmKaime:cmdIpatSim_Click");
    if (refuseWhileVoting()) return;
    TrapCommand("cmdIpatSim_Click", [&] {
        m_host.compactHorseTable();
        if (MsgQuestion("シミュレーションモードで投票します。よろしいですか？") != mb::kResultYes) return;
        std::vector<int> rows;
        for (int r = 1; r < m_grid.rows(); ++r)
            if (m_grid.text(r, kVoteState) == "0") rows.push_back(r);
        if (!checkVotable(rows)) return;
        // The strongest reason a row is locked is the one told: maybe bought, then not written, then
        // written but not confirmed.
        IpatBetLock strongest = IpatBetLock::None;
        for (int r : rows) {
            if (!IpatBetLocked) break;
            const IpatBetLock lock =
                IpatBetLocked(m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2), m_grid.text(r, kSikiCd),
                              m_grid.text(r, kKumi), m_grid.text(r, kStake));
            strongest = std::max(strongest, lock);
        }
        if (const char* why = IpatBetLockText(strongest)) {
            MsgInfo(why);
            return;
        }
        std::string key;
        {
            RedrawPause pause(m_grid);
            const std::string time = VoteTimeText();
            for (int r : rows) {
                markVoted(m_grid, r, "仮", IpatAcctNo, "9999", time);
                key = m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2);
            }
            GridKaimeLstAdj();
        }
        if (rows.empty()) {
            MsgInfo("未投票の買い目はありません。");
            return;
        }
        if (!VoteGridToCsv(key, m_grid)) MsgError(kNotSaved);
        int32_t found = 0;
        VoteCsvToGrid(key, m_grid, found, 1);
        m_host.drawBuyInsButton(found != 0);
        m_host.contestOffer();
    });
}

}  // namespace kestrova
