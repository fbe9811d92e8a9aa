#pragma once

#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bet/BetSettings.h"
#include "bet/HorseTableRules.h"
#include "bet/PurchaseListPort.h"
#include "bet/RaceIndex.h"
#include "core/Grid.h"
#include "selection/SelectionEngine.h"
#include "selection/UserMarkHost.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/WindowCloseGuard.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace kestrova {

class FittingScrollArea;
class GridView;
class QtWindowRegistry;
class frmDG;
class SelectionPanelView;
struct RaceMemberPages;

// What the bet window opens that is built elsewhere: the odds window and the analysis window.
// An empty member says that the window is not available in this version.
struct BetWindowLinks {
    std::function<void()> openOddsWindow;
    std::function<void()> openAnalysisWindow;
};
BetWindowLinks& BetLinks();

// The bet window: the race heading, the horse table GridSBH, the selection panel, the purchase
// list area (its behaviour is the PurchaseListPort's) and the toolbar that moves between races.
// Open it with OpenBetWindow (BetWindowAhead.h), which also refuses a race the timetable does not hold.
class frmKaime : public QWidget, public BetWindowHost, public UserMarkHost {
    Q_OBJECT
public:
    // The message when the data store cannot be used now (refreshing, or gone).
    static constexpr const char* kStoreBusy = "データの更新中です。しばらくしてから、もう一度やり直してください。";
    // The message when the window's IPAT vote runs and another window would replace it.
    static constexpr const char* kVoteRunning = kVoteRunningMessage;
    // The message when the set-up of a race failed part-way (a run-time error); a race change
    // then adds kRaceKept, the window being on the race it had.
    static constexpr const char* kRaceNotOpened = "選択したレースを開けませんでした。";
    static constexpr const char* kRaceKept = "\r\n表示していたレースに戻しました。";

    explicit frmKaime(QtWindowRegistry& windows);
    ~frmKaime() override;

    // A window built without a race: its widgets, their layout and their style, nothing of the
    // settings or of a race, not listed among the program's windows. open() then sets CurRaceKey's
    // race up in it as the constructor above does.
    struct Unopened {};
    frmKaime(QtWindowRegistry& windows, Unopened);
    void open();
    QtWindowRegistry& registry() const { return m_windows; }

    // True when the set-up refused the race; the window is then closed by its opener.
    bool refused() const { return m_refused; }
    // True while a set-up, a refresh or a race change runs (a close waits for it).
    bool busy() const { return m_busy > 0; }
    // True while the table holds a completely set-up race.
    bool raceReady() const { return m_raceReady; }
    // True while the purchase list's IPAT vote runs: the window cannot close or give way.
    bool voteRunning() const;

    // --- services to other windows
    void kill();
    Grid* SetGridData() { return &m_sbh; }
    bool SetCHAKUK(const std::string& ck1, const std::string& ck2, const std::string& ck3, const std::string& sgn);
    void SetRaceOZ();
    void UbanSort() override;

    // --- BetWindowHost
    std::string raceKey() const override;
    Grid& purchaseGrid() override { return m_kaimeLst; }
    Grid& horseTable() override { return m_sbh; }
    std::string combinationText() const override;
    int takeBetType() override;
    bool exactaBothWays() const override;
    void compactHorseTable() override;
    void paintVotedButton(bool highlighted) override;
    std::string oddsFilterBound(int index) const override;
    void setOddsFilterBound(int index, const std::string& text) override;

    // --- UserMarkHost
    std::vector<UserMarkRow> userMarkRows() override;
    void walkHorseTable(int row, bool markRead) override;
    void cmdFIX_Click() override;

    // --- for tests and the screenshot
    SelectionEngine& engine() { return m_engine; }
    SelectionPanelView* panelView() const { return m_panelView; }
    GridView* gridSBH() const { return m_gridSBH; }
    QLabel* lblRaceInfo(int i) const { return m_lblRaceInfo[i]; }
    QLabel* lblRvLine() const { return m_lblRvLine; }
    QCheckBox* chkSBH() const { return m_chkSBH; }
    QToolBar* toolbar() const { return m_toolbar; }
    QAction* toolAction(const QString& key) const;
    QMenu* jyoMenu() const { return m_jyoMenu; }
    QMenu* raceMenu() const { return m_raceMenu; }
    const RaceIndex& raceIndex() const { return m_index; }
    int16_t RstFlg() const { return m_rstFlg; }
    int16_t UmaMaxIdx() const { return m_engine.panel().runners().UmaMaxIdx; }
    int16_t ForceSiki() const { return m_forceSiki; }
    const SortFlags& sortFlags() const { return m_sortFlags; }
    const std::string& TxtKUMI2() const { return m_txtKumi2; }
    PurchaseListPort& purchaseList() { return *m_purchase; }

    // --- actions the toolbar and the table run (public for tests)
    void ToBar1_ButtonClick(const QString& key);
    void ToBar1_ButtonMenuClick(const QString& menuKey, const QString& itemKey);
    void GridSBH_Click(int row, int col);
    void GridSBH_HeaderClick(int col);
    void GridSBH_MouseDown(int row, int col, QPoint globalPos);
    void SBH_CHANGE(bool extended);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The table is sized again once the window is shown in the main window's area, which it may
    // not fit.
    void showEvent(QShowEvent* event) override;

private:
    enum class SetUp { Ready, NoRace, Refused };

    // Marks the window busy for a scope; a close asked for meanwhile runs when the last scope ends.
    class BusyScopeHolder {
    public:
        explicit BusyScopeHolder(frmKaime& w);
        ~BusyScopeHolder();
        BusyScopeHolder(const BusyScopeHolder&) = delete;
        BusyScopeHolder& operator=(const BusyScopeHolder&) = delete;

    private:
        frmKaime& m_w;
        WindowCloseGuard::Busy m_closeHeld;
    };

    void buildWindow();
    // A press of 閉 or a race button that the disabled toolbar of a race change kept from the
    // window: 閉 closes once the change has ended (the close is held), a race button is queued.
    void heldPress(const QString& key);
    void raceButtonDown(const QString& key);
    // The race the race button `key` goes to from `current`; none for another button or at the end.
    std::optional<std::string> raceAfter(const QString& key, const std::string& current) const;
    // After a race change: the next race button pressed meanwhile is carried out, from the event
    // loop; nothing more when the change left the window on the race `before`. When no press is
    // left, the presses have ended: the race the window is on tells its notice (speakForRace).
    void goOnWithHeldMoves(const std::string& before);
    // Runs a held race button from the event loop; one that finds another race change running
    // waits for its end.
    void carryOutHeldMove(const QString& key);
    void buildToolbar();
    void buildPurchaseArea();
    void Form_Load();
    void InitF();
    SetUp RaceChange();
    // What a race change may replace before the set-up of the new race is refused: enough to
    // set the race left up again without the data store.
    struct KeptRace {
        Grid sbh;
        RunnerData runners;
        std::array<QString, 3> raceInfo;
        QString rvLine;
        QString rvLineTip;
        std::string title, info0, info1;
        int16_t rstFlg = 0;
        bool equalPayout = false;  // 払戻均等 (OptKIN(1)) rather than 同一金額
        QString txtKin, txtSoukin;
    };
    KeptRace keepRace() const;
    // Sets the kept race up again after a refused set-up: its horse table, labels and amount
    // boxes come back, the purchase list is reloaded from the race's files as at a set-up.
    void restoreRace(const KeptRace& kept);
    // After a race change that did not happen (refused, or failed part-way): the window's keys
    // go back to the race it had, and that race is set up again when the change had begun to
    // replace it. False when even that failed: the window then closes without saving.
    bool stayOnRace(const KeptRace& kept, const std::string& key1, const std::string& key2);
    // Refreshes the race's horse table; false when the data store refused (nothing was refreshed).
    bool RaceUpDate();
    // Sets the window up for the race `key` from the store's card and win odds (which the
    // opening has just put in), the race's member pages and its files; the heading's odds state,
    // the voted list and the layout are the caller's, once every odds grid is in.
    void setUpRace(frmDG& store, const std::string& key, std::future<RaceMemberPages>& memberPages);
    // Fills the horse table from the store's grids and the race's files and fits its columns;
    // the window sizes it afterwards (showLayout).
    void fillHorseTable(frmDG& store);
    // The result layout of a race of this week without refunds says so; during a race change that
    // message waits for the end of the presses (raceNotice), and a race set up again after a
    // refused change (`restoring`) gives none.
    void showLayout(bool result, bool restoring = false);
    // The unload after the race's lists were saved; `failed` names what could not be saved.
    void Form_Unload(const std::string& failed);
    void Tim1_Timer();
    // Saves the race's lists, each save on its own, and adds what was not saved to `failed`.
    // Failed when a save failed (the purchase list has shown its own failure); Dismissed when the
    // save question was dismissed (then nothing else is saved). With `tablesSaved`, once the
    // purchase list is saved the ticks and horse checks are saved from a copy of the horse table
    // on a thread of their own, after it as they would be here: the future gives what was not
    // saved, as `failed` would have it (empty when all were). The window's table may change
    // meanwhile; its race's files are not read until the future is ready.
    LeaveSave saveRace(std::string& failed, std::future<std::string>* tablesSaved = nullptr);
    void changeRace(const std::function<bool()>& choose);
    // The steps of a race change while the window's paints are held; true when the window ends
    // on the race chosen, set up and enabled again.
    bool runRaceChange(const std::function<bool()>& choose);
    // A box of the race set-up or of a race change: during a change it is shown once the change
    // has ended and the window is painted again (enabled, on the race it stays on); otherwise at once.
    void tell(bool error, const std::string& text);
    struct HeldBox {
        bool error = false;
        std::string text;
    };
    std::vector<HeldBox> m_boxesAfterChange;
    int m_holdBoxes = 0;  // > 0 during a race change: tell() keeps its boxes
    // What the set-up of a race has to tell about it (its refunds are not in yet), kept during the
    // presses of race buttons: shown when they end on that race, dropped when they go on.
    struct RaceNotice {
        std::string key;
        std::string text;
    };
    std::optional<RaceNotice> m_raceNotice;
    // The presses have ended: the race the window ends on tells its notice.
    void speakForRace();
    // During a race change to another race: the save of the race left's ticks and horse checks
    // (saveRace's `tablesSaved`), and what it did not save once heard of.
    std::future<std::string> m_leftSaved;
    std::string m_leftNotSaved;
    void storePlace() const;
    void applyTableSize();
    // The left part's width: in the compact layout as wide as the compact table or the panel,
    // whichever is wider, with room for its vertical scroll bar, so that the divider stays put
    // whatever the purchase list shows; in the extended layout as wide as the room allows.
    void fixLeftWidth();
    // Both scrolling parts of the left side back at their top left (a new race).
    void scrollToTopLeft();
    bool m_shownInArea = false;
    void ChkSave(std::string& failed);
    void UmaChkSave(std::string& failed);
    frmDG* usableStore();
    // Refreshes store grid `id` for the window's race and hands it out; false (with the message)
    // when the store cannot be used before or after the refresh.
    bool refreshGrid(int16_t id, Grid*& out);
    // The odds state of the race heading: the win odds' state and the bet types whose odds the
    // store could not fetch.
    static QString oddsStateText(const frmDG& store, const Grid& winOdds);
    // The heading's odds state, and a mark at the 式別 choice of each bet type whose odds failed.
    void showOddsState(const frmDG& store, const Grid& winOdds);

    // Cell texts measured as the table draws them: the text and the cell's inner margins.
    class CellMeasurer : public QtTextMeasurer {
    public:
        double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                         std::string_view text) override {
            return text.empty() ? 0 : QtTextMeasurer::textWidth(fontName, fontSize, bold, italic, text) + 60;
        }
        void textWidths(std::string_view fontName, double fontSize, bool bold, bool italic,
                        const std::vector<std::string_view>& texts, std::vector<double>& widths) override {
            QtTextMeasurer::textWidths(fontName, fontSize, bold, italic, texts, widths);
            for (size_t i = 0; i < widths.size() && i < texts.size(); ++i)
                if (!texts[i].empty()) widths[i] += 60;
        }
    };

    QtWindowRegistry& m_windows;
    CellMeasurer m_measurer;
    Grid m_sbh;
    Grid m_kaimeLst;
    SelectionEngine m_engine;
    std::unique_ptr<PurchaseListPort> m_purchase;

    GridView* m_gridSBH = nullptr;
    FittingScrollArea* m_leftScroll = nullptr;  // the horse table and the selection panel
    GridView* m_gridKaimeLst = nullptr;
    SelectionPanelView* m_panelView = nullptr;
    std::array<QLabel*, 3> m_lblRaceInfo{};
    std::array<QLabel*, 2> m_lblOZF{};
    QLabel* m_lblRvLine = nullptr;
    QCheckBox* m_chkSBH = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_jyoMenu = nullptr;
    QMenu* m_raceMenu = nullptr;
    std::map<QString, QAction*> m_actions;
    // The race buttons pressed during a race change, carried out one after another once it has
    // ended (each press counts); dropped when a change leaves the window where it was.
    std::deque<QString> m_heldMoves;
    QPushButton* m_cmdBUYINS = nullptr;
    QPushButton* m_cmdBUYCLS = nullptr;
    QLineEdit* m_txtKIN = nullptr;
    QLineEdit* m_txtSOUKIN = nullptr;
    std::array<QRadioButton*, 2> m_optKIN{};
    std::vector<QWidget*> m_listControls;    // hidden in the extended layout
    std::vector<QWidget*> m_layoutControls;  // shown by both layouts
    std::vector<QWidget*> m_voteButtons;     // cmdIpatGo, cmdIpatSim: composition layout only

    std::string m_selRaceKey1;
    std::string m_selRaceKey2;
    std::string m_txtKumi2;
    RaceIndex m_index;
    OddsFilterCaptions m_ozf;
    SortFlags m_sortFlags{};
    int16_t m_rstFlg = 0;
    int16_t m_noRaceFlg = 0;
    int16_t m_forceSiki = 0;
    int m_busy = 0;
    bool m_refused = false;
    bool m_raceReady = false;   // the table holds a completely set-up race
    bool m_everSetUp = false;   // a race was set up once: the settings keys are written on close
    bool m_closing = false;  // the close's saves run
    bool m_unloaded = false;
};

// The bet window opened last; null once it is gone.
extern frmKaime* KaimeForm;

// True, after telling the user, while the open bet window's IPAT vote runs: no other bet window
// may open then (the guard MainWindows::RefuseKaimeForm asks; OpenBetWindow asks it too).
bool RefuseBetWindowWhileVoting();

}  // namespace kestrova
