#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bet/LeaveSave.h"
#include "core/Grid.h"
#include "racefiles/OddsKaimeRec.h"

namespace kestrova {

// The bet window and its purchase list meet here. The bet window (race set-up, horse table,
// toolbar, selection panel) calls the purchase list only through PurchaseListPort; the purchase
// list reads and changes the bet window only through BetWindowHost. The window creates one port
// per window with CreatePurchaseList (the installed factory, else a stand-in that keeps the list
// empty), and keeps it for the window's life.
//
// Contract, shared by both sides:
// - Everything runs on the interface thread. A port call may show boxes (MsgQuestion...) and so
//   pump window events; the bet window is busy (refuses race changes, clicks and a close) while a
//   port call runs, so no call re-enters the port.
// - The purchase list grid `GridKaimeLst` belongs to the bet window (host.purchaseGrid(): its 26
//   columns as racefiles/PurchaseRecord.h's kaime:: names them, and its view); the port owns what
//   the grid holds, lays it out (KaimeCls) and fits it (GridKaimeLstAdj). The bet window only
//   shows or hides the grid and its buttons (compact / extended horse table) and hands the grid
//   to the built list-file functions of the result layout (VoteCsvRst).
// - The race is always host.raceKey(), the race the window is set to (never the global
//   CurRaceKey, which other windows move).
// - The purchase-list area's controls (lblOZF(0..1), txtKIN, txtSOUKIN, OptKIN, cmdKIN, cmdCalc
//   (0..2), cmdSOUKIN, cmdIpatGo, cmdIpatSim, cmdFIX, cmdBUYINS, cmdBUYCLS, cmdCombiSave,
//   cmdCombiDisp, cmdDEL, cmdAllCls, cmdOZF, cmdOZFSKBT, lblGOSEIO, lblKAIKITAI, lblKONYUSU,
//   lblKONYUKEI, lblHARAIKEI, lblSYUSHI, lblFTENSU, lblFTENSUH) are created by the bet window with
//   these object names; the port's UI side connects their signals. On the Qt side the host is the
//   bet window itself, a QWidget (dynamic_cast<QWidget*>(&host)), whose children these are. The
//   texts the bet window itself reads or sets go through the host below.
class BetWindowHost {
public:
    virtual ~BetWindowHost() = default;

    // The race the window is set to (16 characters); "" while no race is set up.
    virtual std::string raceKey() const = 0;
    // The purchase list grid GridKaimeLst. Take it anew after any call that may pump events.
    virtual Grid& purchaseGrid() = 0;
    // The horse table GridSBH (horse-number order is column 26; odds in columns 17 and 19).
    virtual Grid& horseTable() = 0;

    // The generated combinations: TxtKUMI2 when it holds text after trimming, else TxtKUMI; one
    // KumiText per line, lines ended by CR LF.
    virtual std::string combinationText() const = 0;
    // The bet type a new row takes (the OptSiki index, SikiCD 0..7), or ForceSiki - 1 when the
    // horse table's menu set ForceSiki (1 単勝, 2 複勝); taking it resets ForceSiki to 0.
    virtual int takeBetType() = 0;
    // True when 馬単 is chosen in the user-mark expansion (OptUSER(1)) and マルチ (ChkUTMLT) is ticked.
    virtual bool exactaBothWays() const = 0;
    // Unticks ChkSBH and lays the horse table out compact, so that the purchase list is in view.
    virtual void compactHorseTable() = 0;
    // Repaints the caption of 投票済表示 (cmdBUYINS): highlighted while the race has a voted list.
    virtual void paintVotedButton(bool highlighted) = 0;

    // Sorts the horse table by horse number and forgets every header sort of the window (the horse
    // table's and the purchase list's): the next header click sorts ascending.
    virtual void UbanSort() = 0;

    // The odds filter bounds as the labels lblOZF(0) (lower) and lblOZF(1) (upper) show them.
    virtual std::string oddsFilterBound(int index) const = 0;
    virtual void setOddsFilterBound(int index, const std::string& text) = 0;
};

// Shown when something would change the list, its window or its race while an IPAT vote runs.
inline constexpr const char* kVoteRunningMessage = "投票処理中です。終了するまでお待ち下さい。";

class PurchaseListPort {
public:
    virtual ~PurchaseListPort() = default;

    // Empties the purchase list and lays it out again with its 26 columns and zero totals.
    virtual void KaimeCls() = 0;
    // Loads the race's saved unvoted combinations; true when a list was loaded (then fitted and
    // totalled).
    virtual bool CombiDisp() = 0;
    // Saves the unvoted rows with the overwrite / append / delete question (see LeaveSave).
    virtual LeaveSave CombiSave() = 0;
    // 買い目セット: appends host.combinationText() as unvoted rows with their odds (see the host's
    // takeBetType and exactaBothWays), compacts the horse table first, then recomputes the totals.
    // Shows "組合せがありません。" when there is no text.
    virtual void cmdFIX_Click() = 0;
    // The four totals: synthetic odds, number of points, purchase total, payout and balance.
    virtual void CalcTotals() = 0;
    // 投票済表示: loads the race's saved vote list into the purchase list. silent true is
    // BuyInsSilent = 1: no question first (race set-up).
    virtual void cmdBUYINS_Click(bool silent) = 0;
    // Fits the purchase list's column widths.
    virtual void GridKaimeLstAdj() = 0;
    // Refreshes odds, popularity, colours and expected payout of every row, then the synthetic odds.
    virtual void OzetcUpdate() = 0;
    // Appends the odds window's picked combinations as unvoted rows, then the layout and totals.
    virtual void SetRaceOZGrid(const std::vector<OddsKaimeRec>& picked) = 0;
    // True while an IPAT vote of the list runs (its rows are not written yet).
    virtual bool voteBusy() const { return false; }
    // Forgets the header sorts of the list's Ｎｏ and オッズ columns, and of 式別 when `betTypeToo`
    // (race set-up: false; UbanSort: true). A list without header sorts has nothing to forget.
    virtual void ResetSortModes(bool /*betTypeToo*/) {}
};

// The stand-in until a purchase list is installed: KaimeCls clears the grid to one row of the 26
// columns; the other procedures log that the purchase list is not available and change nothing;
// CombiDisp finds nothing; CombiSave succeeds (there is nothing to save).
std::unique_ptr<PurchaseListPort> MakeEmptyPurchaseList(BetWindowHost& host);

// The factory the program installs at start-up (nullptr removes it). Tests install recorders.
using PurchaseListFactory = std::function<std::unique_ptr<PurchaseListPort>(BetWindowHost&)>;
void SetPurchaseListFactory(PurchaseListFactory factory);
// A port for this window: the installed factory's, else MakeEmptyPurchaseList.
std::unique_ptr<PurchaseListPort> CreatePurchaseList(BetWindowHost& host);

}  // namespace kestrova
