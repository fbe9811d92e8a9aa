#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "ui/main/SidePanelModel.h"

class QLabel;
class QToolBar;
class QAction;

namespace kestrova {

class QtWindowRegistry;

// The side panel ("メニューパネル"): the IPAT account in use, the time of the IPAT sales
// information, the balance table and, for up to three meetings on sale, title, weather and going
// and the next race on sale with its countdown. A double-click on a meeting whose next race is
// shown opens that race in the bet window. The logic is SidePanelModel; this window fetches the
// IPAT information through the data store (grid 50) and draws the model's state.
//
// Loads (refreshes) when created. A refresh never starts inside a running one; its toolbar
// buttons are disabled while it runs. A close asked for while a refresh or a double-click's
// opening waits (for the IPAT site, for the bet window) is held until it has ended; the panel
// then closes. Deletes itself when closed.
class frmPnl : public QWidget {
    Q_OBJECT
public:
    explicit frmPnl(QtWindowRegistry& windows);
    ~frmPnl() override;

    // Unloads the panel.
    void kill();
    // The refresh. Returns false when the panel was closed while it waited.
    bool DispPatInfo();
    // Enables or disables the nine meeting labels.
    void lblKaisai_Enabled(bool enabled);
    // Opens the bet window for CurRaceKey, then refreshes.
    void Kaime_Loads();

    // Event handlers, callable by tests as the user's actions.
    void ToBar1_ButtonClick(const QString& key);
    void lblKaisaiA_DblClick(int index) { lblKaisai_DblClick(0, index, "frmPnl:lblKaisaiA_DblClick"); }
    void lblKaisaiB_DblClick(int index) { lblKaisai_DblClick(1, index, "frmPnl:lblKaisaiB_DblClick"); }
    void lblKaisaiC_DblClick(int index) { lblKaisai_DblClick(2, index, "frmPnl:lblKaisaiC_DblClick"); }

    bool refreshing() const { return m_refreshing; }
    const SidePanelModel& model() const { return m_model; }
    QLabel* lblKaisai(int slot, int index) const { return m_lblKaisai[slot][index]; }
    QLabel* lblPATInfo() const { return m_lblPATInfo; }
    QLabel* lblNowStat(int index) const { return m_lblNowStat[index]; }
    QLabel* lblZandaka(int index) const { return m_lblZandaka[index]; }
    QToolBar* ToBar1() const { return m_toBar1; }
    QAction* button(const QString& key) const;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void InitF();
    void BuildControls();
    void BuildToolbar();
    void PublishRect();
    void Draw();
    // Widens the balance values so that the widest amount fits, taking the room from the names.
    void FitBalanceLabels();
    void lblKaisai_DblClick(int slot, int index, const char* logName);

    SidePanelModel m_model;
    QToolBar* m_toBar1 = nullptr;
    QLabel* m_lblPATInfo = nullptr;
    std::array<QLabel*, 3> m_lblNowStat{};
    std::array<QLabel*, 12> m_lblZandaka{};
    std::array<std::array<QLabel*, 3>, 3> m_lblKaisai{};
    bool m_refreshing = false;
    bool m_unloaded = false;
};

// The side panel opened last; null once it is gone.
extern frmPnl* PnlForm;

}  // namespace kestrova
