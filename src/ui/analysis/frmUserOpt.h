#pragma once

#include <QWidget>
#include <array>

#include "analysis/UserOptionsModel.h"
#include "core/Grid.h"
#include "ui/common/QtTextMeasurer.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kestrova {

class GridView;
class QtWindowRegistry;
class frmDG;

// The user-options dialog "ユーザー設定": the analysis items the marks are made from, the marks
// that make the 1st, 2nd and 3rd finish candidates, and six item weights. Modeless; saves only
// through a successful OK. Deletes itself when closed.
class frmUserOpt : public QWidget {
    Q_OBJECT
public:
    frmUserOpt(QtWindowRegistry& windows, frmDG& store);

    GridView* GridDataSel() const { return m_view; }
    Grid& grid() { return m_grid; }
    QCheckBox* chk(int list, int position) const { return m_chk[list][position]; }
    QComboBox* cmbSel(int row) const { return m_cmbSel[row]; }
    QComboBox* cmbJK(int row) const { return m_cmbJK[row]; }
    QPushButton* CmdOK() const { return m_cmdOK; }
    const UserOptionsModel& model() const { return m_model; }

    void GridDataSel_Click(int row, int col);
    void cmdChk_Click();
    void cmdCLS_Click(int index);
    void CmdOK_Click();

private:
    void InitF();
    void mDataAls();
    void collect();
    void paintTick(int col);

    UserOptionsModel m_model;
    frmDG& m_store;
    QtTextMeasurer m_measurer;
    Grid m_grid{3, 1, 2, 0};
    GridView* m_view = nullptr;
    std::array<std::array<QCheckBox*, 11>, 3> m_chk{};
    std::array<QComboBox*, 6> m_cmbSel{};
    std::array<QComboBox*, 6> m_cmbJK{};
    QPushButton* m_cmdOK = nullptr;
};

// The dialog loaded last; null once it is gone.
extern frmUserOpt* UserOptForm;

// Focuses the loaded dialog, or opens a new one.
void OpenUserOptForm(QtWindowRegistry& windows, frmDG& store);

}  // namespace kestrova
