// The main window on a desktop of three screens side by side (tests/fixtures/screens): left
// 1600×1000 (the primary), middle 1366×768, right 1920×1080. A window left on a screen opens on
// that screen again, where the user left it, and that place is what it stores when it closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>

#include "MainWindowScreenFixture.h"
#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/Options.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "racedata/RaceDataGlobals.h"
#include "sites/SiteServer.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"

namespace {
// Run on its own (not through ctest), the executable takes the same three screens.
[[maybe_unused]] const int kScreens =
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROVA_FIXTURES "/screens/three_screens.json", 0);
}  // namespace

namespace kestrova {
namespace {

class MainWindowScreensTest : public test::MainWindowScreenFixture {
protected:
    MainWindowScreensTest() : MainWindowScreenFixture(LocalTime{2026, 3, 22, 15, 20, 0}) {}
    // Stores a place (pixels) as the settings keys hold it (twips).
    void storePlace(const QRect& r) {
        for (const auto& [key, value] : {std::pair{"M_Top", r.top()}, std::pair{"M_Left", r.left()},
                                         std::pair{"M_Width", r.width()}, std::pair{"M_Height", r.height()}})
            ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_ENV", key, std::to_string(value * 15)));
    }
    QRect storedPlace() const {
        const auto key = [&](const char* k) {
            std::string value;
            GetIniSetting(iniPath(), "SYS_ENV", k, "", value);
            return std::atoi(value.c_str()) / 15;
        };
        return {key("M_Left"), key("M_Top"), key("M_Width"), key("M_Height")};
    }
    frmMain* open() {
        auto* main = new frmMain(m_registry, &m_clock);
        main->Tim1()->stop();
        main->show();
        flush();
        return main;
    }
};

TEST_F(MainWindowScreensTest, AWindowLeftOnAScreenOpensThereAndKeepsItsPlace) {
    ASSERT_EQ(QGuiApplication::screens().size(), 3);
    ASSERT_EQ(QGuiApplication::primaryScreen()->name(), QStringLiteral("left"));
    QScreen* right = screenNamed("right");
    QScreen* middle = screenNamed("middle");
    ASSERT_TRUE(right && middle);
    const QRect rightArea = right->availableGeometry();
    const QRect middleArea = middle->availableGeometry();

    // Left on the right screen, 40 px from its left edge, large enough for the bet window.
    const QRect onRight(rightArea.left() + 40, 30, 1720, 980);
    ASSERT_NO_FATAL_FAILURE(storePlace(onRight));
    QPointer<frmMain> main = open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->screen(), right);
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->geometry(), onRight);
    EXPECT_TRUE(main->close());
    flush();
    EXPECT_EQ(storedPlace(), onRight) << "the place on the right screen is what is stored";

    // And opened again from what it stored: the same place.
    main = open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->screen(), right);
    EXPECT_EQ(main->geometry(), onRight);
    EXPECT_TRUE(main->close());
    flush();

    // Left on the middle screen, too small to hold the bet window: maximised on that screen.
    ASSERT_NO_FATAL_FAILURE(storePlace(QRect(middleArea.left() + 20, 20, 1300, 700)));
    main = open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->screen(), middle);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->geometry().size(), middleArea.size());
    EXPECT_TRUE(main->close());
    flush();

    // A place on no screen (a screen since removed): the primary screen, too small for the bet
    // window, so maximised there.
    ASSERT_NO_FATAL_FAILURE(storePlace(QRect(9000, 30, 1720, 980)));
    main = open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->screen(), QGuiApplication::primaryScreen());
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->geometry().size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    EXPECT_TRUE(main->close());
    flush();
}

}  // namespace
}  // namespace kestrova
