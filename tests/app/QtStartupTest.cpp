#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "app/AppTestSupport.h"
#include "app/QtStartupWindows.h"
#include "app/StartupSequence.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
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
    SetWindowRegistry(&registry);
    {
        QtStartupWindows windows(registry);
        StartupSequence startup(windows);
        startup.setSplashDelayMs(20);
        ASSERT_TRUE(startup.Main());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(FormLdChk("frmSplash", 0));
        ASSERT_NE(MainForm, nullptr);
        EXPECT_TRUE(MainForm->isVisible());
        EXPECT_TRUE(FormLdChk("frmMain", 0));
        QPointer<frmMain> main = MainForm;
        EXPECT_TRUE(FormLdChk("frmMain", 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.isNull());
        EXPECT_EQ(MainForm, nullptr);
    }
    SetWindowRegistry(nullptr);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "[INFO] アプリケーションが起動しました。", "[INFO] frmSplash:Form_Load",
                              "[INFO] frmSplash:kill", "[INFO] Main:mDir", "[INFO] 1.3.2",
                              "[INFO] 2016052701", "[INFO] Main:GetIniSetting", "[INFO] frmMain:MDIForm_Load",
                              "[INFO] アプリケーションが終了しました。"}));
}

}  // namespace
}  // namespace kestrova
