#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bet/LeaveSave.h"
#include "core/Currency.h"
#include "core/Grid.h"
#include "core/TextMeasurer.h"
#include "purchase/IpatVoteRec.h"
#include "purchase/OddsIndex.h"
#include "racefiles/OddsKaimeRec.h"

namespace kestrova {

// What the purchase list needs of the rest of the bet window.
class PurchaseHost {
public:
    virtual ~PurchaseHost() = default;
    // The race the bet window is set to (16 characters).
    virtual std::string raceKey() const = 0;
    // Unticks "出馬表を拡張する" and lays the horse table out compact.
    virtual void compactHorseTable() = 0;
    // Repaints "投票済表示", highlighted when the race has a purchase-list file.
    virtual void drawBuyInsButton(bool highlight) = 0;
    // Shows the keypad modally for the keypad globals (CalcPad.h) and returns when it closed.
    virtual void showKeypad() = 0;
    // Focus moves: the amount box, the amount button, the balance box.
    virtual void focusAmountBox() {}
    virtual void focusAmountButton() {}
    virtual void focusBalanceBox() {}
    // After a vote or a simulated vote has saved its rows: the contest entry offer.
    virtual void contestOffer() {}
};

// The IPAT side of a vote: shows the communication dialog, drives the IPAT pages and writes each
// bet's outcome into the records (VoteStat 9 with AcctNo, UkeNo and VoteTime when accepted).
class IpatVoteRunner {
public:
    virtual ~IpatVoteRunner() = default;
    // Runs the vote. False when it ended with a failure (the runner reports it in finish()).
    // Records accepted before the failure stay at 9 and are kept all the same.
    virtual bool run(std::vector<IpatVoteRec>& records) = 0;
    // Told just before run(): the purchase list the records come from (read only).
    virtual void listOfVote(const Grid& /*list*/) {}
    // Told just before run(): how the bet window keeps the records accepted so far (marks their
    // rows "済" and writes them to the race's purchase-list file; false when the write failed).
    // The runner calls it before any box it shows once something may have been bought.
    virtual void writeBackWith(std::function<bool()> /*writeBack*/) {}
    // On every end of the vote, whatever ended it, once the accepted bets are written back and
    // saved (`saved` false when the save failed): the boxes that report the end, the completion
    // message, the side panel, the contest offer, closing the IPAT windows.
    virtual void finish(bool saved) = 0;
};

// The figures under the list, as their captions read.
struct KaimeCaptions {
    // The synthetic odds lblGOSEIO shows (0 when it shows none), as the amount setters read them.
    Currency GOSEIO;
    std::string lblGOSEIO;
    std::string lblKAIKITAI;
    bool kaikitaiRed = false;
    std::string lblKONYUSU;
    std::string lblKONYUKEI;
    std::string lblHARAIKEI;
    std::string lblSYUSHI;
    std::string lblFTENSU = "0";
};

// What cmdFIX_Click reads of the selection panel.
struct FixInput {
    std::string TxtKUMI;  // the generated lines, each ending with "\r\n"
    int optSiki = 0;      // the selected bet type
    int optUser = -1;     // the selected user-mark bet type (1 = 馬単)
    bool chkUtMlt = false;
};

// The bet window's purchase list and everything done to it: the list grid, its figures, the amount
// area, the odds filters, saving and restoring, and the two votes. No window: the bet window shows
// the grid and the captions and forwards the user's actions; messages and questions go through the
// message-box seam.
class PurchaseArea {
public:
    // The list lives in `grid`, which the bet window shows; all references must outlive the area.
    PurchaseArea(PurchaseHost& host, Grid& grid, OddsGridSource& odds, TextMeasurer& measurer);

    Grid& GridKaimeLst() { return m_grid; }
    const Grid& GridKaimeLst() const { return m_grid; }
    const KaimeCaptions& captions() const { return m_captions; }

    // The amount area and the odds-filter bounds, as the boxes and labels hold them.
    std::string txtKIN;
    std::string txtSOUKIN;
    int OptKIN = 0;  // 0 同一金額, 1 払戻均等
    std::array<std::string, 2> lblOZF = {"9999", "999999"};
    // Pending single-horse bet type (1 単勝, 2 複勝), consumed by the next row added.
    int16_t ForceSiki = 0;
    std::string TxtKUMI2;
    int16_t BuyInsSilent = 0;

    bool isEmpty() const { return m_grid.text(1, 0).empty(); }
    // True while a vote runs: the list cannot be changed and the window must stay on the race.
    bool voteBusy() const { return m_voteBusy; }

    // Layout, appending, odds.
    void mKaimeLst();
    void KaimeCls();
    void GridKaimeLstAdj();
    void SetKaimeLst(const std::vector<std::string>& lines, int optSiki);
    void cmdFIX_Click(const FixInput& input);
    void SetRaceOZGrid(const std::vector<OddsKaimeRec>& picks);
    void OzetcUpdate();

    // Figures.
    void InitGKLbl();
    void CalcGOSEIO();
    void CalcKONYUSU();
    void CalcKONYUKEI();
    void CalcHARASYUKEI();
    void lblGOSEIO_DblClick();
    // The per-type breakdown text ("" when no type has synthetic odds).
    std::string breakdownText() const;

    // Clicks: a header cell sorts, a data cell ticks or opens the stake keypad.
    void GridKaimeLst_Click(int row, int col);
    // Right click: true when the cell offers the "式別削除" menu.
    bool offersTypeMenu(int row, int col) const;
    // The menu's "式別削除" on that row.
    void sPopUpMenu2Del(int row);
    // Forgets the header sorts of Ｎｏ and オッズ (and of 式別 when `betTypeToo`): the next click on
    // such a header sorts ascending.
    void resetSortModes(bool betTypeToo);

    // Amounts.
    void cmdKIN_Click();
    void SetDouitsu();
    Currency SetHaKinto();
    void cmdSOUKIN_Click();
    void txtKIN_LostFocus();
    void txtSOUKIN_LostFocus();
    void cmdCalc_Click(int index);

    // Filters and deletion.
    void cmdOZF_Click();
    void cmdOZFSKBT_Click();
    void cmdDEL_Click();
    void cmdAllCls_Click();
    void cmdBUYCLS_Click();

    // Saving and restoring. CombiSave is the save when the race is left: anything but Done when
    // the window must stay on the race (voted rows could not be saved, the user was told; or the
    // question was dismissed).
    LeaveSave CombiSave();
    void cmdCombiSave_Click();
    void CombiDisp(int32_t& found);
    void cmdCombiDisp_Click();
    void cmdBUYINS_Click();
    // Saves voted rows still waiting for the purchase-list file ("1"); false (shown) on failure.
    bool SavePendingVotes();

    // The votes.
    void cmdIpatGo_Click(IpatVoteRunner& runner);
    void cmdIpatSim_Click();

private:
    friend class RemovalPass;
    void renumber();
    void addRow(int row, const std::string& key1, const std::string& key2, const std::string& siki,
                const std::string& sikiName, const std::string& kumi, const std::string& odds,
                const std::string& ninki);
    int firstTargetRow() const;
    // Odds, their colour, popularity and expected payout of row `r` looked up again.
    void lookUpOdds(OddsIndex& index, int r);
    // Looks up the rows of a list read from a file whose odds are missing: blank when saved while
    // their bet type's odds could not be fetched.
    void fillMissingOdds();
    bool refuseWhileVoting() const;
    void sortBy(int col);
    void loadTotals();
    // Checks the rows to be voted; shows the refusal and returns false when one is not votable.
    bool checkVotable(const std::vector<int>& rows) const;
    // Marks the rows of the records accepted so far (IpatVoteList at 9) that are not marked yet and
    // writes the voted rows to the race's purchase-list file; false when the write failed (shown
    // once a vote). Throws nothing: a failing fit of the columns still writes the rows.
    bool writeBackVoted();
    // A vote from its start to its end, on every return: the window counts as voting meanwhile;
    // at the end what the vote accepted is written back, then the runner reports, whatever
    // failed before (the runner's report releases the vote's hold on IPAT).
    class VoteEnd {
    public:
        VoteEnd(PurchaseArea& area, IpatVoteRunner& runner) : m_area(area), m_runner(runner) {
            m_area.m_voteBusy = true;
        }
        ~VoteEnd();
        VoteEnd(const VoteEnd&) = delete;
        VoteEnd& operator=(const VoteEnd&) = delete;

    private:
        PurchaseArea& m_area;
        IpatVoteRunner& m_runner;
    };

    PurchaseHost& m_host;
    OddsGridSource& m_odds;
    TextMeasurer& m_measurer;
    Grid& m_grid;
    KaimeCaptions m_captions;
    Currency m_kinYen;
    int m_sortNoMode = 0;
    int m_sortOzMode = 0;
    int m_sortSikiMode = 0;
    bool m_voteBusy = false;
    bool m_notSavedShown = false;
};

}  // namespace kestrova
