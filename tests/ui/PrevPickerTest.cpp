// The past meeting-day picker: its year and day lists, one tick at most, OK / Cancel and the
// calendar's switch to the chosen day.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ScriptedMessageBox.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/PrevDayList.h"
#include "ui/main/frmPrev.h"

namespace kestrova::test {
namespace {

// Stands between the visible date and the day key at the end of a list entry. The entry text thus
// carries its own key, and DayKeyOf can get it back without a second list.
const std::string kPad(50, ' ');

class PrevPickerTest : public ::testing::Test {
protected:
    // PrevKaisaiDate and PrevChosen start with values the picker has to change: opening sets
    // PrevChosen to 0, and OK without a tick empties the date. Leftovers could not pass for
    // results.
    void SetUp() override {
        m_saved = {PrevWeekDays, PrevKaisaiDate, WeekMode};
        PrevWeekDays = {"20251227", "20251228", "20260104", "20260110", "20260111"};
        PrevKaisaiDate = "20991231";
        WeekMode = "0";
        PrevChosen = 1;
        SetWindowRegistry(&registry);
    }
    // Windows that a failed or unfinished test left open are closed and really deleted while the
    // registry is still installed. The globals are restored after that, so closing a window cannot
    // spoil them.
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetWindowRegistry(nullptr);
        PrevWeekDays = m_saved.days;
        PrevKaisaiDate = m_saved.prev;
        WeekMode = m_saved.weekMode;
        PrevChosen = 0;
    }
    static std::vector<std::string> texts(const QListWidget* list) {
        std::vector<std::string> r;
        for (int i = 0; i < list->count(); ++i) r.push_back(list->item(i)->text().toStdString());
        return r;
    }
    static std::vector<bool> ticks(const QListWidget* list) {
        std::vector<bool> r;
        for (int i = 0; i < list->count(); ++i) r.push_back(list->item(i)->checkState() == Qt::Checked);
        return r;
    }
    // Ticks or unticks an item as a click on its box does.
    static void click(QListWidget* list, int row) {
        // Changing the state makes the list send its itemChanged signal, so the picker can react
        // as it does to the mouse.
        QListWidgetItem* item = list->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    QtWindowRegistry registry;
    ScriptedMessageBox boxes;

private:
    // The member order must match the braces in SetUp: days, chosen date, week mode. The two
    // strings could be swapped without a compile error.
    struct {
        std::vector<std::string> days;
        std::string prev, weekMode;
    } m_saved;
};

TEST_F(PrevPickerTest, ListsOfYearsAndDays) {
    // Five days give two years: each year once, newest first, with three leading spaces that
    // YearOf strips again.
    EXPECT_EQ(PrevDayList::YearItems(PrevWeekDays), (std::vector<std::string>{"   2026年", "   2025年"}));
    EXPECT_TRUE(PrevDayList::YearItems({}).empty());
    EXPECT_EQ(PrevDayList::YearOf("   2025年"), "2025");
    // The last argument picks the order: true lists the earliest day first, false the latest.
    EXPECT_EQ(PrevDayList::DayItems(PrevWeekDays, "2026", true),
              (std::vector<std::string>{"2026年01月04日(日)" + kPad + "20260104",
                                        "2026年01月10日(土)" + kPad + "20260110",
                                        "2026年01月11日(日)" + kPad + "20260111"}));
    EXPECT_EQ(PrevDayList::DayItems(PrevWeekDays, "2025", false),
              (std::vector<std::string>{"2025年12月28日(日)" + kPad + "20251228",
                                        "2025年12月27日(土)" + kPad + "20251227"}));
    EXPECT_EQ(PrevDayList::DayKeyOf("2026年01月04日(日)" + kPad + "20260104"), "20260104");

    using T = std::vector<bool>;
    // The number is the row that was just changed. It keeps its state and the other rows are
    // cleared: with rows 0 and 2 ticked and row 2 changed, row 2 alone stays. An unticked row
    // ticks nothing else.
    EXPECT_EQ(PrevDayList::KeepOneTick(T{true, false, true}, 2), (T{false, false, true}));
    EXPECT_EQ(PrevDayList::KeepOneTick(T{false, true, false}, 1), (T{false, true, false}));
    EXPECT_EQ(PrevDayList::KeepOneTick(T{false, false, false}, 1), (T{false, false, false}));
}

TEST_F(PrevPickerTest, OpensOnTheNewestYearLatestDayFirstWithNothingTicked) {
    QPointer<frmPrev> w = new frmPrev(registry);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("開催日選択"));
    EXPECT_EQ(PrevChosen, 0);
    ASSERT_EQ(w->CmbYear()->count(), 2);
    EXPECT_EQ(w->CmbYear()->currentText(), QStringLiteral("   2026年"));
    QListWidget* list = w->lst_Prev();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"2026年01月11日(日)" + kPad + "20260111",
                                                     "2026年01月10日(土)" + kPad + "20260110",
                                                     "2026年01月04日(日)" + kPad + "20260104"}));
    // The first row is highlighted but not ticked. The two are separate, and OK goes by the tick.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(ticks(list), (std::vector<bool>{false, false, false}));

    // OK without a tick: the message, the window stays, PrevKaisaiDate is emptied.
    w->CmdOK_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "開催日を選択して下さい。\r\n（開催日の左のチェックボックスにチェックを付けて下さい。）");
    EXPECT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(PrevKaisaiDate, "");
    EXPECT_EQ(WeekMode, "0");
}

TEST_F(PrevPickerTest, OneTickAtMostAndTheOrderSurvivesAYearChange) {
    QPointer<frmPrev> w = new frmPrev(registry);
    QListWidget* list = w->lst_Prev();
    click(list, 0);
    // Ticking row 2 takes the tick from row 0 and moves the highlight along. Unticking it
    // afterwards is allowed and leaves no day chosen.
    click(list, 2);
    EXPECT_EQ(ticks(list), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(list->currentRow(), 2);
    click(list, 2);
    EXPECT_EQ(ticks(list), (std::vector<bool>{false, false, false}));
    w->CmdOK_Click();
    // With the tick gone, OK has no day to take and shows its message again.
    EXPECT_EQ(boxes.shown().size(), 1u);

    w->CmdAsc_Click();
    EXPECT_EQ(PrevDayList::DayKeyOf(list->item(0)->text().toStdString()), "20260104");
    // Index 1 is the older year. The change fills the same list widget anew, so the pointer stays
    // usable, and the order chosen by CmdAsc_Click is kept.
    w->CmbYear()->setCurrentIndex(1);  // 2025, still ascending
    EXPECT_EQ(texts(list), (std::vector<std::string>{"2025年12月27日(土)" + kPad + "20251227",
                                                     "2025年12月28日(日)" + kPad + "20251228"}));
    w->CmdDes_Click();
    EXPECT_EQ(PrevDayList::DayKeyOf(list->item(0)->text().toStdString()), "20251228");
}

TEST_F(PrevPickerTest, OkTakesTheTickedDayWhicheverIsHighlighted) {
    QPointer<frmPrev> w = new frmPrev(registry);
    QListWidget* list = w->lst_Prev();
    click(list, 1);
    // Moves the highlight to 20260104 while the tick stays on row 1, which is 20260110 in the
    // latest-first order. The day taken below shows which one counts.
    list->setCurrentRow(2);
    w->CmdOK_Click();
    // OK closes the window, and its deletion is still pending; it has to be carried out before the
    // QPointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(PrevKaisaiDate, "20260110");
    EXPECT_EQ(WeekMode, "1");
    EXPECT_EQ(PrevChosen, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PrevPickerTest, TheCalendarSwitchesOnlyAfterADayWasTaken) {
    std::vector<std::string> switched;
    auto switchDay = [&](const std::string& key) { switched.push_back(key); };

    // Cancel: no switch, nothing changed.
    QTimer::singleShot(0, [] {
        // Runs inside the event loop of RunPrevPicker, which returns only after the picker has
        // closed. The timer is therefore set before the call, and PrevForm gives access to the
        // window that the call creates.
        ASSERT_NE(PrevForm, nullptr);
        PrevForm->CmdCan_Click();
    });
    RunPrevPicker(registry, nullptr, switchDay);
    EXPECT_TRUE(switched.empty());
    // PrevChosen stays 0 after Cancel, which is how a cancelled picker differs from one where a
    // day was taken.
    EXPECT_EQ(PrevChosen, 0);
    EXPECT_EQ(WeekMode, "0");

    // A ticked day: the calendar is switched to it.
    QTimer::singleShot(0, [] {
        ASSERT_NE(PrevForm, nullptr);
        EXPECT_TRUE(PrevForm->isModal());
        // The picker opens with the latest day first, so row 2 of 2026 is the earliest day,
        // 20260104.
        click(PrevForm->lst_Prev(), 2);
        PrevForm->CmdOK_Click();
    });
    RunPrevPicker(registry, nullptr, switchDay);
    // Comparing the whole list also shows that the switch happened exactly once.
    EXPECT_EQ(switched, std::vector<std::string>{"20260104"});
    EXPECT_EQ(PrevKaisaiDate, "20260104");
    EXPECT_EQ(WeekMode, "1");
    // PrevForm is expected to be null after the window's deletion, so the pending deletion is
    // carried out before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PrevForm, nullptr);
}

}  // namespace
}  // namespace kestrova::test
