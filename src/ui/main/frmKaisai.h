#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "ui/main/KaisaiCalendar.h"
#include "ui/main/RaceBoard.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace kestrova {

class QtWindowRegistry;

// The meeting calendar: one meeting day at a time as a race board of up to three meetings with
// twelve race rows each (RaceBoard), a day drop-down, the switch between this week's meetings and
// a past meeting day (which replaces the data store), the strongest-axis command, and the
// double-clicks that open a race in the bet window.
//
// Loads (InitF mode 0) when created; a new instance is made each time the calendar opens. A switch
// of week mode is refused while the automatic refund fetch runs or while the data store is in the
// middle of a refresh; while a switch runs the window is disabled. Deletes itself when closed.
class frmKaisai : public QWidget {
    Q_OBJECT
public:
    explicit frmKaisai(QtWindowRegistry& windows);
    ~frmKaisai() override;

    // Sets the window up: mode 0 first set-up (builds the toolbar), any other value again after a
    // week-mode switch (rebuilds the drop-down only).
    void InitF(int mode);
    // Replaces the data store and the meeting list for the current WeekMode, then InitF(1). False
    // when the switch was refused or the window went away meanwhile.
    bool DateChgSub();
    // Fills the board for ShownKaisaiDate.
    void DateChange();
    // Opens the bet window for CurRaceKey (the calendar unloads itself first).
    void Kaime_Loads();

    // Event handlers, callable by tests as the user's actions.
    void Cmd_ThisWeek_Click();
    void Cmd_Prev_Click();
    void lblMsg_Click();
    void ToBar1_ButtonClick(const QString& key);
    void ToBar1_ButtonMenuClick(const QString& key);
    // A double-click on race line `line` (1, 2 or 3 = the race number) of column 0..2, row index.
    void lblKM_DblClick(int column, int line, int index);
    // A double-click on the "My" mark of column 0..2, row index.
    void lblMy_DblClick(int column, int index);

    const std::string& ShownKaisaiDate() const { return m_shown; }
    const RaceBoard& board() const { return m_board; }
    bool switching() const { return m_switching; }

    QLabel* header(int column) const { return m_header[column]; }
    // Line 1, 2 or 3 (race number), 4 (red marker), 5 (green marker) of a race row.
    QLabel* lblKM(int column, int line, int index) const { return m_lblKM[column][line - 1][index]; }
    QLabel* lblMy(int column, int index) const { return m_lblMy[column][index]; }
    QLabel* lblWeekMode() const { return m_lblWeekMode; }
    QLabel* lblMsg() const { return m_lblMsg; }
    QPushButton* Cmd_ThisWeek() const { return m_cmdThisWeek; }
    QPushButton* Cmd_Prev() const { return m_cmdPrev; }
    QToolBar* ToBar1() const { return m_toBar1; }
    QMenu* dayMenu() const { return m_dayMenu; }
    QAction* button(const QString& key) const;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void BuildControls();
    void BuildToolbar();
    void FillDayMenu();
    void Place();
    void DrawBoard();
    // Whether a week-mode switch may start now; tells the user when refunds are being fetched.
    bool SwitchAllowed();
    void setSwitching(bool on);

    RaceBoard m_board;
    std::string m_shown;
    std::vector<KaisaiCalendar::DayItem> m_items;
    bool m_switching = false;
    bool m_unloaded = false;

    QToolBar* m_toBar1 = nullptr;
    QToolButton* m_kaisaiButton = nullptr;
    QMenu* m_dayMenu = nullptr;
    QPushButton* m_cmdThisWeek = nullptr;
    QPushButton* m_cmdPrev = nullptr;
    QLabel* m_lblWeekMode = nullptr;
    QLabel* m_lblMsg = nullptr;
    QSize m_client;  // the board's size at the program's fonts
    std::array<QLabel*, 3> m_header{};
    std::array<std::array<std::array<QLabel*, 12>, 5>, 3> m_lblKM{};  // [column][line - 1][row]
    std::array<std::array<QLabel*, 12>, 3> m_lblMy{};
};

// The meeting calendar opened last; null once it is gone.
extern frmKaisai* KaisaiForm;

}  // namespace kestrova
