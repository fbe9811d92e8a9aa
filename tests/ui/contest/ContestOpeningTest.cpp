/*
 * Opens the contest windows through the calendar's toolbar and the main window's hooks, and checks
 * what is left standing once they close. The fixture installs a window registry, a factory for the
 * data store and the two link functions, all of them global, and takes them down again in
 * TearDown(). Windows are followed with QPointer, and posted deferred deletions are carried out by
 * hand, because the list test runs no event loop of its own. The dialog test needs a timer
 * instead, since the call that shows the dialog blocks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "core/Globals.h"
#include "core/Options.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StoreFixture.h"
#include "racefiles/HorseTickMemory.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmMain.h"
#include "ui/tfjv/frmCorvane.h"
#include "ui/tfjv/frmTarselLst.h"

namespace kestrova {
namespace {

// The calendar's "TARSELjkLST" and the main toolbar's contest button, wired as the application
// wires them.
class ContestOpeningTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        m_saved = {SelKaisaiDate, TarselDataCount};
        std::filesystem::create_directories(path("appdata/CchkLst"));
        ASSERT_NO_FATAL_FAILURE(startVendor());
        TRQFiles = {"TRQ20260321.html", "TRQ20260322.html"};
        TarselDataCount = 2;
        SetWindowRegistry(&registry);
        MainWindows::setContext(&registry, nullptr);
        // The factory captures this fixture for its client and measurer, so it must be in place
        // before Load() and be cleared before the fixture goes away.
        DataFormLoader::setFactory([this] {
            return std::make_unique<frmDG>(
                [this](JraEvents& events) { return std::make_unique<test::FakeJraClient>(events, m_jra); },
                m_measurer, nullptr);
        });
        ASSERT_NE(DataFormLoader::Load(), nullptr);
        MainLinks().openTarselList = [] { OpenTarselList(); };
        MainLinks().showCorvane = [] { ShowCorvaneDialog(nullptr); };
    }
    void TearDown() override {
        // The windows are closed and their deferred deletions carried out while the data store is
        // still loaded; only then is it unloaded and the registry withdrawn.
        for (QWidget* w : registry.windows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataFormLoader::Unload();
        DataFormLoader::setFactory({});
        MainLinks() = CalendarLinks{};
        MainWindows::setContext(nullptr, nullptr);
        SetWindowRegistry(nullptr);
        UmaChkArr.clear();
        UmaChkCnt = 0;
        KaisaiLst.clear();
        std::tie(SelKaisaiDate, TarselDataCount) = m_saved;
        StoreTest::TearDown();
    }
    QtWindowRegistry registry;
    std::tuple<std::string, int16_t> m_saved;
};

TEST_F(ContestOpeningTest, TheCalendarOpensTheListAndComesBackWhenItCloses) {
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    calendar->show();
    // The second entry of the day menu is the Sunday; the assertion below confirms it before the
    // list relies on that date.
    calendar->dayMenu()->actions()[1]->trigger();
    ASSERT_EQ(SelKaisaiDate, "20260322");
    calendar->ToBar1_ButtonClick(QStringLiteral("TARSELjkLST"));
    // Asking for DeferredDelete by type deletes the closed windows now, without returning to an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(TarselLstForm, nullptr);
    QPointer<frmTarselLst> list = TarselLstForm;
    EXPECT_EQ(list->windowTitle(), QStringLiteral("2026年03月22日(日)　Tarsel一覧"));
    EXPECT_EQ(list->list().grid().rows(), 6);
    EXPECT_EQ(list->list().grid().text(2, 6), "シークレットヴァウ");
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));  // the calendar was made again with the fresh data
    QPointer<frmKaisai> before = KaisaiForm;
    // Checks the horse in row 2. The tick file expected below is named after its race and lies in
    // a folder for the month, 202603.
    list->list().GridTarselLst_Click(2, 6);
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    // A new calendar stands in place of the one that was loaded.
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
    EXPECT_NE(KaisaiForm, nullptr);
    // If the old calendar was deleted, the QPointer is null and differs from the new form. If it
    // was kept, the two are equal and this fails.
    EXPECT_NE(KaisaiForm, before.data());
    EXPECT_TRUE(std::filesystem::exists(path("appdata/CchkLst/202603/U2026032206020811.lst")));

    // Without a calendar (the bet window in its place) none is made.
    for (QWidget* w : registry.windows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenTarselList();
    ASSERT_NE(TarselLstForm, nullptr);
    TarselLstForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
}

TEST_F(ContestOpeningTest, TheContestButtonShowsTheDialogModally) {
    QString title;
    // Starts as true so that the last expectation fails if the timer's function never got to read
    // the field.
    bool locked = true;
    // The zero timer fires inside the dialog's own event loop. It has to close the dialog, or
    // Corvane_Show() below would not return.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(CorvaneForm, nullptr);
        title = CorvaneForm->windowTitle();
        locked = CorvaneForm->txtHDNM->isReadOnly();
        CorvaneForm->close();
    });
    const int32_t id = CORVANEHDID;
    // With id 0 nobody is registered, which is the state in which the name can be edited.
    CORVANEHDID = 0;
    Corvane_Show();
    CORVANEHDID = id;
    EXPECT_EQ(title, QStringLiteral("Corvane 参加登録"));
    EXPECT_FALSE(locked);
}

}  // namespace
}  // namespace kestrova
