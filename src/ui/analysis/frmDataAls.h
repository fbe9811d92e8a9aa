#pragma once

#include <functional>

#include <QWidget>
#include <array>

#include "analysis/AnalysisBoard.h"
#include "analysis/BetWindowLink.h"
#include "ui/common/QtTextMeasurer.h"

class QLabel;
class QPushButton;
class QTimer;
class QToolBar;

namespace kestrova {

class GridView;
class QtWindowRegistry;
class frmDG;

// The analysis window: the runners of the bet window's race against the vendor's analysis items;
// header clicks score and mark the runners, the marks expand into finish candidates that go to
// the bet window, for one race or for every race of the day. Deletes itself when closed; a close
// asked for during the all-races run ends the run first.
class frmDataAls : public QWidget {
    Q_OBJECT
public:
    frmDataAls(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet, const QString& raceInfo0,
               const QString& raceInfo1);
    ~frmDataAls() override;

    AnalysisBoard& board() { return m_board; }
    GridView* GridDataAls() const { return m_view; }
    QLabel* lblSelLst() const { return m_lblSelLst; }
    QLabel* lblCkouho(int i) const { return m_lblCkouho[i]; }
    QPushButton* button(const char* name) const;
    QTimer* Tim1() const { return m_tim1; }
    bool running() const { return m_running; }
    // The size it opens with (the controls are placed for it): the child window of the main
    // area that holds it takes this size.
    QSize sizeHint() const override;

    // The grid's click: a header click when the row is 0 or 1 and the column 9 or more.
    void GridDataAls_Click(int row, int col);
    // The tooltip of a cell: the score table's entry (the item's value).
    QString cellToolTip(int row, int col) const;
    void cmdUseSgn_Click();
    void cmdSysCpy_Click();
    void cmdUcls_Click();
    void cmdUsave_Click();
    void CmdTenkai_Click();
    void lblCkouho_Click();
    void cmdKaimeSet_Click();
    void cmdAllKaimeSet_Click();
    // "TF 馬印出力": the day's marks into TARGET frontier JV's mark folders.
    void cmdTFSGN_Click();
    void Tim1_Timer();
    void ToBar1_DblClick();
    // After an analysis data download: a window that shows no analysis data is filled anew for
    // its race, as a new opening fills it; one showing data keeps it with its marks.
    void ShowDownloadedData();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Form_Activate: the grid's width follows the window state.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a day-long action with the window's inputs disabled and `running()` true; both are
    // restored however the action ends.
    void runWithInputsDisabled(const std::function<void()>& action);
    void InitF();
    void mDataAls();
    void GridAdj();
    void showState();

    QtWindowRegistry& m_windows;
    frmDG& m_store;
    BetWindowLink& m_bet;
    QtTextMeasurer m_measurer;
    AnalysisBoard m_board;
    std::vector<UserTitle> m_userTitles;
    QToolBar* m_toolbar = nullptr;
    GridView* m_view = nullptr;
    QLabel* m_lblSelLst = nullptr;
    std::array<QLabel*, 3> m_lblCkouho{};
    QTimer* m_tim1 = nullptr;
    bool m_running = false;
    bool m_closeAsked = false;
    int AlsMouseRow = 0;
    int AlsMouseCol = 0;
};

// The analysis window opened last; null once it is gone.
extern frmDataAls* DataAlsForm;

}  // namespace kestrova
