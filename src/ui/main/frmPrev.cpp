/*
 * Lets the user pick one past meeting day and hands it to the caller through globals.
 * RunPrevPicker clears PrevChosen, runs the dialog modally and reads the globals once it has
 * ended. Inside the dialog, PrevWeekDays supplies both the years and the days, so it has to be
 * filled before the dialog is created. A change of year or order rebuilds the day list through
 * ListDays, and OK turns the ticked line into PrevKaisaiDate. m_settingTicks marks the changes the
 * code makes to ticks itself, so that they are not handled as clicks.
 */
#include "ui/main/frmPrev.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <exception>

#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

frmPrev* PrevForm = nullptr;

frmPrev::frmPrev(QtWindowRegistry& windows, QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmPrev"));
    Form_Load();
}

// The test keeps the pointer of a newer picker intact if one has been stored meanwhile.
frmPrev::~frmPrev() {
    if (PrevForm == this) PrevForm = nullptr;
}

void frmPrev::Form_Load() {
    AppLog.TraceLog("frmPrev:Form_Load");
    try {
        setWindowTitle(QStringLiteral("開催日選択"));
        auto* root = new QGridLayout(this);
        m_yearLabel = new QLabel(QStringLiteral("開催年選択"), this);
        m_yearLabel->setObjectName(QStringLiteral("LblYear"));
        m_year = new QComboBox(this);
        m_year->setObjectName(QStringLiteral("CmbYear"));
        m_year->setToolTip(QStringLiteral("開催年を選択してください"));
        m_asc = new QPushButton(QStringLiteral("開催日昇順 ↑"), this);
        m_asc->setObjectName(QStringLiteral("CmdAsc"));
        m_asc->setToolTip(QStringLiteral("開催日を昇順に表示します"));
        m_des = new QPushButton(QStringLiteral("開催日降順 ↓"), this);
        m_des->setObjectName(QStringLiteral("CmdDes"));
        m_des->setToolTip(QStringLiteral("開催日を降順に表示します"));
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("lst_Prev"));
        m_ok = new QPushButton(QStringLiteral("O K"), this);
        m_ok->setObjectName(QStringLiteral("CmdOK"));
        m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
        m_cancel->setObjectName(QStringLiteral("CmdCan"));
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press
        // one of them.
        for (QPushButton* b : {m_asc, m_des, m_ok, m_cancel}) b->setAutoDefault(false);
        root->addWidget(m_yearLabel, 0, 0);
        root->addWidget(m_year, 0, 1);
        root->addWidget(m_asc, 1, 0);
        root->addWidget(m_des, 1, 1);
        root->addWidget(m_list, 2, 0, 1, 2);
        root->addWidget(m_ok, 3, 0);
        root->addWidget(m_cancel, 3, 1);

        connect(m_year, &QComboBox::currentIndexChanged, this, [this](int) { CmbYear_Click(); });
        connect(m_asc, &QPushButton::clicked, this, [this] { CmdAsc_Click(); });
        connect(m_des, &QPushButton::clicked, this, [this] { CmdDes_Click(); });
        // itemChanged also fires when code changes an item, not only on a click; lst_Prev_Click
        // sorts the two apart with m_settingTicks.
        connect(m_list, &QListWidget::itemChanged, this,
                [this](QListWidgetItem* item) { lst_Prev_Click(item); });
        connect(m_ok, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
        connect(m_cancel, &QPushButton::clicked, this, [this] { CmdCan_Click(); });

        {
            // The first item added to an empty combo box becomes current and would emit
            // currentIndexChanged, listing the days while the box is still being filled.
            const QSignalBlocker quiet(m_year);
            m_year->clear();
            for (const std::string& item : PrevDayList::YearItems(PrevWeekDays))
                m_year->addItem(QString::fromStdString(item));
            m_year->setCurrentIndex(0);
        }
        // The window starts in descending order; selecting the newest year lists its days.
        m_ascending = false;
        // Called by hand because the blocked signal did not do it.
        CmbYear_Click();
        InitF();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmPrev:Form_Load", e.what());
    }
}

// Drops the choice of an earlier picker, so that leaving this one without OK counts as no choice.
void frmPrev::InitF() {
    PrevChosen = 0;
}

// Lists the chosen year in the order last used; m_selectedYear stays set for the two order
// buttons.
void frmPrev::CmbYear_Click() {
    try {
        m_selectedYear = PrevDayList::YearOf(m_year->currentText().toStdString());
        if (m_ascending)
            CmdAsc_Click();
        else
            CmdDes_Click();
    } catch (const std::exception& e) {
        LogProcError("frmPrev:CmbYear_Click", e.what());
    }
}

void frmPrev::CmdAsc_Click() {
    ListDays(true);
}

void frmPrev::CmdDes_Click() {
    ListDays(false);
}

// Rebuilds the list from PrevWeekDays, so a tick set before a change of year or order is lost.
void frmPrev::ListDays(bool ascending) {
    try {
        // The items belong to the list from their construction, so setting their flags and check
        // state emits itemChanged.
        m_settingTicks = true;
        m_list->clear();
        for (const std::string& text : PrevDayList::DayItems(PrevWeekDays, m_selectedYear, ascending)) {
            auto* item = new QListWidgetItem(QString::fromStdString(text), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // This only highlights the first day; CmdOK_Click looks at ticks, so nothing is chosen
        // yet.
        if (m_list->count() > 0) m_list->setCurrentRow(0);
        m_settingTicks = false;
        m_ascending = ascending;
    } catch (const std::exception& e) {
        m_settingTicks = false;
        LogProcError(ascending ? "frmPrev:CmdAsc_Click" : "frmPrev:CmdDes_Click", e.what());
    }
}

// Collects the ticks as they stand after the click, lets KeepOneTick reduce them and writes the
// result back. With three days, ticking row 2 while row 0 is ticked passes true, false, true and
// row 2.
void frmPrev::lst_Prev_Click(QListWidgetItem* item) {
    if (m_settingTicks || !item) return;
    try {
        m_settingTicks = true;
        m_list->setCurrentItem(item);
        std::vector<bool> ticks;
        for (int i = 0; i < m_list->count(); ++i)
            ticks.push_back(m_list->item(i)->checkState() == Qt::Checked);
        // The result is indexed by list row without a bounds check, so it must hold an entry for
        // each row.
        ticks = PrevDayList::KeepOneTick(std::move(ticks), m_list->row(item));
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(ticks[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        m_settingTicks = false;
    } catch (const std::exception& e) {
        m_settingTicks = false;
        LogProcError("frmPrev:lst_Prev_Click", e.what());
    }
}

void frmPrev::CmdOK_Click() {
    try {
        PrevKaisaiDate.clear();
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->checkState() != Qt::Checked) continue;
            PrevKaisaiDate = PrevDayList::DayKeyOf(m_list->item(i)->text().toStdString());
            WeekMode.assign(1, '1');  // past-day mode
            // Set after the date and the mode: if reading the day fails, PrevChosen stays 0 and
            // the dialog stays open.
            PrevChosen = 1;
            accept();
            return;
        }
        // Only a ticked day counts: highlighting one is not enough, so the message says so.
        MsgInfo("開催日を選択して下さい。\r\n（開催日の左のチェックボックスにチェックを付けて下さい。）");
    } catch (const std::exception& e) {
        LogProcError("frmPrev:CmdOK_Click", e.what());
    }
}

void frmPrev::CmdCan_Click() {
    reject();
}

void RunPrevPicker(QtWindowRegistry& windows, QWidget* owner, const PrevDaySwitch& switchDay) {
    PrevChosen = 0;
    PrevForm = new frmPrev(windows, owner);
    PrevForm->setWindowModality(Qt::ApplicationModal);
    PrevForm->exec();
    // The dialog has already deleted itself when exec returns, so only the globals may be read
    // here. An empty switchDay is skipped.
    if (PrevChosen != 0 && switchDay) switchDay(PrevKaisaiDate);
}

}  // namespace kestrova
