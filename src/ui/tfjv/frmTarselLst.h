#pragma once

#include <QWidget>
#include <memory>

#include "tfjv/TarselList.h"
#include "ui/common/QtTextMeasurer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace kestrova {

class GridView;
class QtWindowRegistry;
class frmDG;

// The strongest-axis list "yyyy年mm月dd日(aaa)　Tarsel一覧", modeless, over TarselList: the
// day's axis horses with their filters, horse checks (click on a name) and comments (right
// button on a name). Closing writes the checks back and re-creates a loaded meeting calendar
// (not while the program is closing).
class frmTarselLst : public QWidget {
    Q_OBJECT
public:
    // Builds the list for SelKaisaiDate from the store (null: an empty list).
    frmTarselLst(QtWindowRegistry* windows, frmDG* store, QWidget* parent = nullptr);
    ~frmTarselLst() override;

    TarselList& list() { return m_list; }

    GridView* GridTarselLst = nullptr;
    QComboBox* cbo_OZFIL1 = nullptr;
    QComboBox* cbo_OZFIL2 = nullptr;
    QComboBox* cbo_TARSEL = nullptr;
    QCheckBox* chk_Uchk = nullptr;
    QPushButton* cmd_FIL = nullptr;
    QLabel* lblInfo = nullptr;
    QToolBar* ToBar1 = nullptr;

    // The filter button (also what a click on it does).
    void cmd_FIL_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showFilters();
    void fitView();

    QtTextMeasurer m_measure;
    TarselList m_list{m_measure};
    bool m_unloaded = false;
};

// The list the calendar opened last; null again once it is gone.
extern frmTarselLst* TarselLstForm;

// Opens a new list for SelKaisaiDate beside the side panel (the data store in DataForm).
void OpenTarselList();

}  // namespace kestrova
