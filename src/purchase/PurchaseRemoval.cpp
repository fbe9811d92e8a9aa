#include <exception>
#include <functional>

#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "purchase/AmountRules.h"
#include "purchase/CommandTrap.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

using namespace kaime;

namespace {
bool isVotedRow(const Grid& g, int r) {
    const std::string& m = g.text(r, kVoteMark);
    return m == "仮" || m == "済";
}

const char* const kKeptVoted =
    "投票済の買い目は削除されませんでした。\r\n削除したい場合は『投票済クリア』ボタンで削除して下さい。";

}  // namespace

// One pass over the list: removes the rows that meet the condition (voted rows are kept unless
// `voted` selects them), in one sweep that leaves the same rows as removing them one at a time.
// Removing every data row lays the list out afresh; otherwise the figures are recomputed and Ｎｏ
// is renumbered. `keptVoted` tells whether a voted row met the condition.
class RemovalPass {
public:
    static int run(PurchaseArea& area, const std::function<bool(int)>& cond, bool voted, bool& keptVoted) {
        Grid& g = area.m_grid;
        RedrawPause pause(g);
        keptVoted = false;
        std::vector<int> doomed;
        for (int r = 1; r < g.rows(); ++r) {
            if (!cond(r)) continue;
            if (!voted && isVotedRow(g, r)) {
                keptVoted = true;
                continue;
            }
            doomed.push_back(r);
        }
        if (doomed.empty()) return 0;
        if (static_cast<int>(doomed.size()) == g.rows() - 1) {
            area.KaimeCls();
            return 0;
        }
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) g.removeItem(*it);
        area.CalcGOSEIO();
        area.CalcKONYUSU();
        area.CalcKONYUKEI();
        area.renumber();
        return static_cast<int>(doomed.size());
    }
};

void PurchaseArea::renumber() {
    for (int r = 1; r < m_grid.rows(); ++r) m_grid.setText(r, kNo, std::to_string(r));
}

void PurchaseArea::cmdOZF_Click() {
    AppLog.TraceLog("frmKaime:cmdOZF_Click");
    TrapCommand("cmdOZF_Click", [&] {
        if (isEmpty()) {
            MsgInfo("有効な買い目がありません。");
            return;
        }
        const auto lo = ParseCurrency(lblOZF[0]);
        const auto hi = ParseCurrency(lblOZF[1]);
        if (!lo || !hi) throw std::invalid_argument("型が一致しません。");
        if (*lo >= *hi) {
            MsgInfo("オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。");
            return;
        }
        if (refuseWhileVoting()) return;
        if (MsgQuestion(lblOZF[0] + "～" + lblOZF[1] + "倍の買い目以外はクリアします。よろしいですか？") !=
            mb::kResultYes)
            return;
        bool kept = false;
        RemovalPass::run(
            *this,
            [&](int r) {
                const auto o = ParseCurrency(m_grid.text(r, kOdds));
                return o && (*o < *lo || *o > *hi);
            },
            false, kept);
    });
}

void PurchaseArea::cmdOZFSKBT_Click() {
    AppLog.TraceLog("frmKaime:cmdOZFSKBT_Click");
    TrapCommand("cmdOZFSKBT_Click", [&] {
        if (isEmpty()) {
            MsgInfo("有効な買い目がありません。");
            return;
        }
        if (refuseWhileVoting()) return;
        if (MsgQuestion("式別毎のオッズフィルターを実行します。よろしいですか？") != mb::kResultYes) return;
        bool kept = false;
        RemovalPass::run(
            *this,
            [&](int r) {
                const auto o = ParseCurrency(m_grid.text(r, kOdds));
                if (!o) return false;
                const std::string& code = m_grid.text(r, kSikiCd);
                if (code.size() != 1 || code[0] < '0' || code[0] > '7') return true;
                const size_t t = static_cast<size_t>(code[0] - '0');
                return *o < OZF_F[t] || *o > OZF_T[t];
            },
            false, kept);
    });
}

void PurchaseArea::cmdDEL_Click() {
    AppLog.TraceLog("frmKaime:cmdDEL_Click");
    TrapCommand("cmdDEL_Click", [&] {
        if (refuseWhileVoting()) return;
        if (MsgQuestion("チェックした買い目を削除してよろしいですか？") != mb::kResultYes) return;
        bool kept = false;
        RemovalPass::run(
            *this, [&](int r) { return m_grid.text(r, kDelete) == "ν"; }, false, kept);
        if (kept) MsgInfo(kKeptVoted);
    });
}

void PurchaseArea::cmdAllCls_Click() {
    AppLog.TraceLog("frmKaime:cmdAllCls_Click");
    TrapCommand("cmdAllCls_Click", [&] {
        if (refuseWhileVoting()) return;
        if (MsgQuestion("買い目をすべて削除してよろしいですか？") != mb::kResultYes) return;
        bool kept = false;
        RemovalPass::run(
            *this, [](int) { return true; }, false, kept);
        if (kept) MsgInfo(kKeptVoted);
    });
}

bool PurchaseArea::offersTypeMenu(int row, int col) const {
    return col == kSikiName && row >= 1 && row < m_grid.rows();
}

void PurchaseArea::sPopUpMenu2Del(int row) {
    AppLog.TraceLog("frmKaime:sPopUpMenu2Del_Click");
    TrapCommand("GridKaimeLst_MouseDown", [&] {
        if (!offersTypeMenu(row, kSikiName) || refuseWhileVoting()) return;
        const std::string name = m_grid.text(row, kSikiName);
        if (MsgQuestion(name + "の未投票の買い目を削除してよろしいですか？") != mb::kResultYes) return;
        bool kept = false;
        RemovalPass::run(
            *this, [&](int r) { return m_grid.text(r, kSikiName) == name; }, false, kept);
    });
}

void PurchaseArea::cmdBUYCLS_Click() {
    AppLog.TraceLog("frmKaime:cmdBUYCLS_Click");
    TrapCommand("cmdBUYCLS_Click", [&] {
        if (refuseWhileVoting()) return;
        if (MsgQuestion("投票済の買い目をクリアします。よろしいですか？") != mb::kResultYes) return;
        // Voted rows not yet in the purchase-list file are saved before they leave the screen.
        if (!SavePendingVotes()) return;
        bool kept = false;
        RemovalPass::run(
            *this, [&](int r) { return isVotedRow(m_grid, r); }, true, kept);
    });
}

}  // namespace kestrova
