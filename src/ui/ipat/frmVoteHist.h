#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "core/Grid.h"
#include "ipat/VoteHistory.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace kestrova {

class GridView;
class QtTextMeasurer;
class QtWindowRegistry;

// The vote history window "IPAT投票履歴": every stored bet, settled, with the date, racecourse and
// vote-kind filters and the totals. It only reads the purchase lists.
class frmVoteHist : public QWidget {
    Q_OBJECT
public:
    explicit frmVoteHist(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmVoteHist() override;

    QComboBox* cmbDF = nullptr;
    QComboBox* cmbDT = nullptr;
    QComboBox* cmbJYO = nullptr;
    QComboBox* cmbUKEBAN = nullptr;
    QPushButton* cmdFil = nullptr;
    std::array<QLabel*, 5> LblHist{};
    QToolBar* ToBar1 = nullptr;
    Grid GridVoteHistLst{2, 30, 1, 0};

    void cmdFil_Click();
    // "Close" or "InfoUpDt".
    void ToBar1_ButtonClick(const QString& key);
    const vote_hist::Filter& storedFilter() const { return m_filter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitF();
    // Beside the side panel: the child window of the main area once the window is inside it.
    void Place();
    // Widens the child window of the area so that every column of the list shows, as far as the
    // area lets it.
    void FitWidth();
    QWidget* frameWidget();
    void mVoteHistLst();
    void ToBar1_SET();

    QtWindowRegistry& m_windows;
    GridView* m_view = nullptr;
    std::unique_ptr<QtTextMeasurer> m_measurer;
    vote_hist::Filter m_filter;
    bool m_placedInArea = false;
};

extern QPointer<frmVoteHist> VoteHistForm;

}  // namespace kestrova
