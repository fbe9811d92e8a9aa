// What the program sets on Qt before and after its QApplication exists, as it starts: its own icon
// on every window, Qt's own dates in Japanese. This executable's one QApplication is made the
// program's way.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QToolBar>
#include <filesystem>
#include <memory>

#include "app/KestrovaApplication.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "core/SoundPlayer.h"
#include "core/SsLogging.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"
#include "support/WhenBoxShows.h"
#include "ui/common/QtMessageBoxService.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/icon/ProgramIcon.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"

namespace kestrova {
namespace {

class ProgramApplication : public ::testing::Environment {
public:
    void SetUp() override {
        PrepareKestrovaProcess();
        static int argc = 1;
        static char name[] = "app_looks_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        SetUpKestrovaApplication(*m_app);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kProgramApplication =
    ::testing::AddGlobalTestEnvironment(new ProgramApplication);

// Handling one event can post others, hence several rounds. Deferred deletes are asked for by type
// because a plain sendPostedEvents() leaves them waiting when no event loop is running.
void flush() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The names of the windows in `windows` that do not show the program's icon.
QStringList withoutTheProgramsIcon(const QList<QWidget*>& windows) {
    QStringList wrong;
    for (QWidget* w : windows) {
        const QIcon icon = w->windowIcon();
        // Copies of one QIcon share a cache key, so equal keys mean the same icon. The null test
        // is separate because two null icons would also have equal keys.
        if (icon.isNull() || icon.cacheKey() != ProgramIcon().cacheKey())
            wrong << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                   QString::fromLatin1(w->metaObject()->className()));
    }
    return wrong;
}

class FixedClock : public WallClock {
public:
    LocalTime now() const override { return {2026, 3, 22, 13, 20, 0}; }
};

class SilentSound : public SoundPlayer {
public:
    void play(const std::string&) override {}
};

class ProgramLooksTest : public test::Sandbox {};

// The main window, its inner windows (calendar, side panel, refunds, settings, about), and a
// message box, each with the program's icon where Qt would draw its own logo.
TEST_F(ProgramLooksTest, EveryWindowShowsTheProgramsIcon) {
    // The log path is global and outlives this test's folder, so it is kept here and put back at
    // the end.
    const std::string logFolder = AppLog.logFilePath();
    AppLog.setLogFilePath(path("logs"));
    sites::StandInSites sites;
    ASSERT_TRUE(sites.start({sites::Site::VendorData, sites::Site::Jra}));
    ASSERT_TRUE(sites.writeSysHost(path("Kestrova.Ini"), false));
    ASSERT_TRUE(mDir());
    ASSERT_TRUE(WriteIniSetting(path("Kestrova.Ini"), "IPAT_ENV", "UseIpat", "0"));
    ASSERT_TRUE(WriteIniSetting(path("Kestrova.Ini"), "IPAT_ENV", "IpatInetName1", "メイン口座"));
    ThisWeekDays = {"20260321", "20260322"};
    WeekMode = "0";
    QtWindowRegistry registry;
    QtPointerService pointer;
    QtTextMeasurer measurer;
    ScriptedMessageBox boxes;
    SilentSound sound;
    FixedClock clock;
    // From here on the checks are EXPECT: a failing ASSERT would return past the resets below and
    // leave these globals pointing at destroyed locals.
    SetWindowRegistry(&registry);
    SetPointerService(&pointer);
    SetSoundPlayer(&sound);
    {
        MainWiring wiring(measurer, nullptr);
        MainLinks().clock = &clock;
        auto* main = new frmMain(registry, &clock);
        main->Tim1()->stop();
        main->show();
        flush();
        for (const char* key : {"RefundData", "VarInfo", "Env"})
            main->ToBar1()->findChild<QAction*>(QString::fromLatin1(key))->trigger();
        flush();

        QList<QWidget*> inner;
        for (QMdiArea* area : main->findChildren<QMdiArea*>())
            for (QMdiSubWindow* sub : area->subWindowList()) inner << sub << sub->widget();
        // Each subwindow adds itself and its content, so three subwindows give six entries.
        // Without this minimum, an empty list would pass the icon check.
        EXPECT_GE(inner.size(), 2 * 3) << "the calendar, the side panel and the opened windows";
        EXPECT_EQ(withoutTheProgramsIcon(inner).join(u' ').toStdString(), "");
        EXPECT_EQ(withoutTheProgramsIcon(QApplication::topLevelWidgets()).join(u' ').toStdString(), "");

        QtMessageBoxService realBoxes;
        QStringList boxWithout;
        // Set before show() so the callback can inspect the box while it is up; accept() then
        // dismisses it without a user.
        test::WhenBoxShows([&](QMessageBox& box) {
            boxWithout = withoutTheProgramsIcon({&box});
            box.accept();
        });
        realBoxes.show("確認", "Kestrova", 0);
        EXPECT_EQ(boxWithout.join(u' ').toStdString(), "");

        main->close();
        for (QWidget* w : registry.windows()) w->close();
        // Delivers the deletes that closing has posted while the wiring and the services still
        // exist.
        flush();
        MainLinks().clock = nullptr;
    }
    SetSoundPlayer(nullptr);
    SetPointerService(nullptr);
    SetWindowRegistry(nullptr);
    AppClosing = false;
    AppLog.setLogFilePath(logFolder);
}

// Dates that Qt writes with the default locale are Japanese.
TEST_F(ProgramLooksTest, QtsDatesAreJapanese) {
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    // Day 13 cannot be read as a month and 19:05 needs a 24-hour clock, so the expected text
    // settles both field order and hour style.
    const QDateTime evening(QDate(2026, 12, 13), QTime(19, 5));
    EXPECT_EQ(QLocale().toString(evening, QLocale::ShortFormat).toStdString(), "2026/12/13 19:05");
}

}  // namespace
}  // namespace kestrova
