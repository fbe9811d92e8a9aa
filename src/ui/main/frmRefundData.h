#pragma once

#include <QWidget>
#include <memory>

#include "racedata/jra/JraClientApi.h"
#include "ui/main/RefundFetch.h"

class QListWidget;
class QToolBar;

namespace kestrova {

class GridView;
class QtWindowRegistry;

// The refund fetch window ("払戻データ取得"): its toolbar closes it ("Close") or fetches the
// results of every race of the timetable ("GetData"), one progress line per race in LstRefund.
// The work is done by a RefundFetch; the window shows its lines.
//
// Closing the window while a fetch runs (the close is handled while the fetch waits for a page)
// hides it and asks the fetch to stop; the fetch ends after the race being fetched, RefundBusy
// returns to 0, and the window then closes for good. It deletes itself when closed.
class frmRefundData : public QWidget, private RefundProgressSink {
    Q_OBJECT
public:
    // `jraFactory` makes the client of each race (the real JRA client by default).
    explicit frmRefundData(QtWindowRegistry& windows, JraClientFactory jraFactory = {},
                           QWidget* parent = nullptr);
    ~frmRefundData() override;

    // Dispatches a toolbar button by its key: "Close" unloads the window, "GetData" runs the
    // fetch; other keys do nothing.
    void ToBar1_ButtonClick(const QString& key);

    QToolBar* ToBar1() const { return m_toolbar; }
    QListWidget* LstRefund() const { return m_list; }
    RefundFetch& fetch() { return *m_fetch; }

protected:
    // The first show inside the main window's area places the window beside the side panel.
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void InitF();
    void ToBar1_SET();
    // Beside the side panel: right of PnlLeft + PnlWidth, at PnlTop (twips).
    void Place();
    // The widget that is moved and hidden: the window's sub-window frame when it has one.
    QWidget* frameWidget();
    // A close asked for while the fetch runs: the fetch stops after its race, the window hides.
    void closeHeld();

    void ClearLines() override;
    void AddLine(const std::string& line) override;

    // Shared with a running click handler, which keeps it alive if the window goes first.
    std::shared_ptr<RefundFetch> m_fetch;
    QToolBar* m_toolbar = nullptr;
    QListWidget* m_list = nullptr;
    GridView* m_grid = nullptr;
    bool m_placedInArea = false;
};

// The refund fetch window's instance, set by whoever creates it; null once it is gone.
extern frmRefundData* RefundDataForm;

}  // namespace kestrova
