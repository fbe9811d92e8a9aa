#pragma once

#include <QDialog>
#include <string>

#include "ui/main/PrevDayList.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kestrova {

class QtWindowRegistry;

// The past meeting-day picker ("開催日選択"): a year box, the year's days of PrevWeekDays in
// ascending or descending order with one tick at most, and OK / Cancel. OK with a ticked day
// sets PrevKaisaiDate, WeekMode "1" and PrevChosen 1 and closes; Cancel and the close box change
// nothing. It deletes itself when closed.
class frmPrev : public QDialog {
    Q_OBJECT
public:
    explicit frmPrev(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmPrev() override;

    // Sets PrevChosen to 0.
    void InitF();

    void CmbYear_Click();
    void CmdAsc_Click();
    void CmdDes_Click();
    void CmdOK_Click();
    void CmdCan_Click();

    QComboBox* CmbYear() const { return m_year; }
    QListWidget* lst_Prev() const { return m_list; }

private:
    void Form_Load();
    void ListDays(bool ascending);
    void lst_Prev_Click(QListWidgetItem* item);

    QLabel* m_yearLabel = nullptr;
    QComboBox* m_year = nullptr;
    QPushButton* m_asc = nullptr;
    QPushButton* m_des = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_selectedYear;
    bool m_ascending = false;
    bool m_settingTicks = false;
};

// The picker's instance while it is open; null otherwise.
extern frmPrev* PrevForm;

// The calendar's button "過去の開催日 選択": opens a new picker into PrevForm, modal over `owner`,
// and afterwards, when a day was taken (PrevChosen not 0), calls `switchDay` with PrevKaisaiDate.
void RunPrevPicker(QtWindowRegistry& windows, QWidget* owner, const PrevDaySwitch& switchDay);

}  // namespace kestrova
