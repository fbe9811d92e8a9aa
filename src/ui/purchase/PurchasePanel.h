#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "purchase/PurchaseArea.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrova {

class GridView;

// The bet window's purchase-list area: the list, its figures, the amount area, the odds filter
// and the command buttons, thin over PurchaseArea. Each control forwards to the area and then
// shows the area's state again. It is the area's host for what the area needs of the screen
// (focus, the keypad, the 投票済表示 caption); the rest of the bet window comes in through the
// callbacks.
class PurchasePanel : public QWidget, public PurchaseHost {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<std::string()> raceKey;     // the race the bet window is set to
        std::function<void()> compactHorseTable;  // may be empty
        IpatVoteRunner* voteRunner = nullptr;     // null: 投票 is disabled
    };
    // `grid` is the list the area works on; `mainWindow` places the keypad. All must outlive the panel.
    PurchasePanel(Grid& grid, OddsGridSource& odds, TextMeasurer& measurer, Callbacks callbacks,
                  QWidget* mainWindow = nullptr, QWidget* parent = nullptr);
    ~PurchasePanel() override;

    PurchaseArea& area() { return *m_area; }
    GridView* GridKaimeLst = nullptr;
    QLabel *lblGOSEIO, *lblKAIKITAI, *lblKONYUSU, *lblKONYUKEI, *lblHARAIKEI, *lblSYUSHI, *lblFTENSU;
    std::array<QLabel*, 2> lblOZF{};
    QLineEdit *txtKIN, *txtSOUKIN;
    std::array<QRadioButton*, 2> OptKIN{};
    std::array<QPushButton*, 3> cmdCalc{};
    QPushButton *cmdKIN, *cmdSOUKIN, *cmdOZF, *cmdOZFSKBT, *cmdDEL, *cmdAllCls, *cmdCombiSave, *cmdCombiDisp,
        *cmdBUYINS, *cmdBUYCLS, *cmdIpatSim, *cmdIpatGo;

    // Shows the area's list, figures and boxes again.
    void refresh();

    // PurchaseHost
    std::string raceKey() const override;
    void compactHorseTable() override;
    void drawBuyInsButton(bool highlight) override;
    void showKeypad() override;
    void focusAmountBox() override;
    void focusAmountButton() override;
    void focusBalanceBox() override;
    // The contest entry offer (ContestOffer) after a simulated vote has saved its rows.
    void contestOffer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button(const char* name, const char* text, std::function<void()> action);
    // Copies the boxes into the area, runs the action, shows the result.
    void run(const std::function<void()>& action);

    Callbacks m_callbacks;
    QWidget* m_mainWindow;
    std::unique_ptr<PurchaseArea> m_area;
};

}  // namespace kestrova
