#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "analysis/BetWindowLink.h"
#include "analysis/OddsList.h"
#include "core/Grid.h"
#include "ui/common/QtTextMeasurer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QToolBar;

namespace kestrova {

class GridView;
class QtWindowRegistry;
class frmDG;

// The odds window: the combinations of one bet type of the bet window's race, by odds or
// popularity, filtered by horse, ticked and handed to the bet window's purchase list. Opened by
// the bet window for CurRaceKey; closes itself after a hand-over. Deletes itself when closed.
class frmODDS : public QWidget {
    Q_OBJECT
public:
    // `refreshOdds` downloads the odds again (the odds download dialog); all references must
    // outlive the window.
    frmODDS(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet, std::function<void()> refreshOdds,
            const QString& oddsTitle);
    ~frmODDS() override;

    // The controls, for the bet window's placement and for tests.
    QTabBar* Tabs1() const { return m_tabs; }
    GridView* GridODDS() const { return m_view; }
    Grid& grid() { return m_grid; }
    QComboBox* cmbUma(int i) const { return m_cmbUma[i]; }
    QPushButton* cmdFIL() const { return m_cmdFIL; }
    QPushButton* cmdSort(int i) const { return m_cmdSort[i]; }
    QPushButton* cmdKaimeSet() const { return m_cmdKaimeSet; }
    QCheckBox* Chk_SEL() const { return m_chkSel; }
    QLabel* lblNowSt() const { return m_lblNowSt; }
    QToolBar* ToBar1() const { return m_toolbar; }

    void Tabs1_Click();
    void cmdFIL_Click();
    void cmdSort_Click(int index);
    void GridClick(int row, int col);
    void Chk_SEL_Click();
    void cmdKaimeSet_Click();
    void InfoUpDt();

private:
    void InitF();
    void SetCombo();
    void ClsCombo();
    void build(OddsType type, const std::string& h1, const std::string& h2);
    OddsType currentType() const;
    std::string chosenHorse(int list) const;

    frmDG& m_store;
    BetWindowLink& m_bet;
    std::function<void()> m_refreshOdds;
    QtTextMeasurer m_measurer;
    Grid m_grid{2, 8, 1, 0};
    QToolBar* m_toolbar = nullptr;
    QTabBar* m_tabs = nullptr;
    GridView* m_view = nullptr;
    std::array<QPushButton*, 2> m_cmdSort{};
    std::array<QComboBox*, 2> m_cmbUma{};
    QPushButton* m_cmdFIL = nullptr;
    QGroupBox* m_fraSel = nullptr;
    QCheckBox* m_chkSel = nullptr;
    QPushButton* m_cmdKaimeSet = nullptr;
    QLabel* m_lblNowSt = nullptr;
};

// The odds window opened last; null once it is gone.
extern frmODDS* OddsForm;

}  // namespace kestrova
