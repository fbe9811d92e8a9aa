/*
 * Runs one complete start with the real Qt windows against a local vendor data site, closes the
 * main window again, and then compares the message boxes and the log with what such a run should
 * leave. The registry and the pointer service are installed as globals before the wiring is built
 * and taken out after it is gone, since they are locals of the test. Boxes and log are read last,
 * so that they also cover the closing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/QtStartupWindows.h"
#include "app/StartupSequence.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/frmMain.h"

namespace kestrova {
namespace {

class QtStartupTest : public test::AppSandbox {};

TEST_F(QtStartupTest, SplashThenMainWindowThenTheLastLogLine) {
    sites::StandInSites sites;
    ASSERT_TRUE(sites.start({sites::Site::VendorData}));
    ASSERT_TRUE(sites.writeSysHost(iniPath(), false, true));
    ScriptedMessageBox boxes;
    QtWindowRegistry registry;
    QtPointerService pointer;
    QtTextMeasurer measurer;
    SetWindowRegistry(&registry);
    SetPointerService(&pointer);
    {
        MainWiring wiring(measurer);
        QtStartupWindows windows(registry);
        StartupSequence startup(windows);
        startup.setSplashDelayMs(20);
        ASSERT_TRUE(startup.Main());
        // deleteLater() only posts an event, and no event loop runs at this point to deliver it,
        // so pending deletions are carried out by hand before the splash is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(FormLdChk("frmSplash", 0));
        ASSERT_NE(MainForm, nullptr);
        EXPECT_TRUE(MainForm->isVisible());
        EXPECT_TRUE(FormLdChk("frmMain", 0));
        // QPointer turns null when its object is destroyed, which tells a deleted window from one
        // that is merely hidden.
        QPointer<frmMain> main = MainForm;
        EXPECT_TRUE(FormLdChk("frmMain", 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.isNull());
        EXPECT_EQ(MainForm, nullptr);
    }
    SetPointerService(nullptr);
    SetWindowRegistry(nullptr);
    // The main window's load: the analysis data question (No), then the missing IPAT account
    // (and the account dialog opens).
    std::vector<std::string> texts;
    for (const auto& b : boxes.shown()) texts.push_back(b.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("の分析データが受信可能です。"), std::string::npos);
    EXPECT_EQ(texts[1], "IPAT環境を設定して下さい。");
    const std::vector<std::string> lines = logLines();
    const std::vector<std::string> startup = {"[INFO] アプリケーションが起動しました。", "[INFO] frmSplash:Form_Load",
                                              "[INFO] frmSplash:kill",  "[INFO] Main:mDir",
                                              "[INFO] 1.3.2",           "[INFO] 2016052701",
                                              "[INFO] Main:GetIniSetting"};
    // Guards the range below: begin() plus seven is valid only if the log has at least that many
    // lines.
    ASSERT_GT(lines.size(), startup.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + startup.size()), startup);
    EXPECT_EQ(lines.back(), "[INFO] アプリケーションが終了しました。");
    for (const auto& line : lines) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
}

}  // namespace
}  // namespace kestrova
