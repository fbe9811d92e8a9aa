#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "bet/PurchaseListPort.h"
#include "purchase/PurchaseArea.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrova {

class GridView;

// The purchase list behind the bet window's port: a PurchaseArea over the window's grid. On the Qt
// side the host is the bet window, whose purchase-list controls (found by object name) are
// connected here; controls the window does not have are left out.
class KaimeListPort : public QObject, public PurchaseListPort, public PurchaseHost {
    Q_OBJECT
public:
    // `odds` and `measurer` must outlive the port; `runner` (may be null: no IPAT vote) too.
    KaimeListPort(BetWindowHost& host, OddsGridSource& odds, TextMeasurer& measurer,
                  IpatVoteRunner* runner = nullptr);
    ~KaimeListPort() override;

    PurchaseArea& area() { return *m_area; }

    // PurchaseListPort
    void KaimeCls() override;
    bool CombiDisp() override;
    LeaveSave CombiSave() override;
    void cmdFIX_Click() override;
    void CalcTotals() override;
    void cmdBUYINS_Click(bool silent) override;
    void GridKaimeLstAdj() override;
    void OzetcUpdate() override;
    void SetRaceOZGrid(const std::vector<OddsKaimeRec>& picked) override;
    bool voteBusy() const override { return m_area->voteBusy(); }
    void ResetSortModes(bool betTypeToo) override;

    // PurchaseHost
    std::string raceKey() const override { return m_host.raceKey(); }
    void compactHorseTable() override { m_host.compactHorseTable(); }
    void drawBuyInsButton(bool highlight) override { m_host.paintVotedButton(highlight); }
    void showKeypad() override;
    void focusAmountBox() override;
    void focusAmountButton() override;
    void focusBalanceBox() override;
    // The contest entry offer (ContestOffer) after a vote has saved its rows.
    void contestOffer() override;

    // Shows the area's figures and boxes in the window's controls.
    void refresh();
    // A double click on the race header: 0 clears the user ticks (staff only), 1 copies the
    // strongest-axis line, 2 the purchase-list summary.
    void lblRaceInfo_DblClick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureConnected();
    void connectControls(QWidget* window);
    void onClick(const char* name, std::function<void()> action);
    // The window's boxes and bounds into the area, the action, the area's state back.
    void run(const std::function<void()>& action);

    BetWindowHost& m_host;
    IpatVoteRunner* m_runner;
    std::unique_ptr<PurchaseArea> m_area;
    QPointer<QWidget> m_window;
    bool m_connected = false;
    QPointer<QLineEdit> m_txtKIN, m_txtSOUKIN;
    QPointer<QRadioButton> m_optKIN1;
    QPointer<QPushButton> m_cmdKIN;
};

// Installs the port factory for the bet windows (the odds come from the data store the caller
// names; null odds: none found). Call with nulls to remove it.
void InstallKaimeListPort(OddsGridSource* odds, TextMeasurer* measurer, IpatVoteRunner* runner = nullptr);

}  // namespace kestrova
