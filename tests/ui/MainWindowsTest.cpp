/*
 * Opens the real splash and main windows against a Qt window registry and follows their life from
 * showing to deletion. Log messages are sent to a folder in the sandbox and read back, since
 * loading and unloading leave their traces there. Both tests hold a window through a QPointer,
 * which turns null when the window is destroyed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <filesystem>

#include "core/Encoding.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "support/Sandbox.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmSplash.h"

namespace kestrova {
namespace {

// Logs into the sandbox; puts the log back afterwards.
class MainWindowsTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_folder = AppLog.logFilePath();
        AppLog.setLogFilePath(path("logs"));
        AppLog.setEnabled(true);
        SetWindowRegistry(&registry);
    }
    // The registry is a member, so its pointer is withdrawn before it dies. The log is enabled
    // again because the main window's unload ends it, and later tests need it.
    void TearDown() override {
        SetWindowRegistry(nullptr);
        AppLog.setLogFilePath(m_folder);
        AppLog.setEnabled(true);
        Sandbox::TearDown();
    }
    // Returns the log's lines without their first 24 bytes, the part in front of the level. It
    // relies on a line being at least that long. A last line without a line break is still taken.
    std::vector<std::string> messages() const {
        const std::string text = Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName())));
        std::vector<std::string> r;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            r.push_back(text.substr(start + 24, end - start - 24));
            start = end + 2;
        }
        return r;
    }
    // Qt carries out deleteLater() from an event loop, and none runs between the steps of a test.
    // Without this call a closed window would still exist.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QtWindowRegistry registry;

private:
    std::string m_folder;
};

TEST_F(MainWindowsTest, SplashShowsTheVersionAndKillUnloadsIt) {
    QPointer<frmSplash> splash = new frmSplash(registry);
    splash->show();
    EXPECT_EQ(splash->lblVersion()->text(), QStringLiteral("Ver. 1.3.2"));
    EXPECT_FALSE(splash->Picture1()->pixmap().isNull());
    EXPECT_TRUE(FormLdChk("frmSplash", 0));
    splash->kill();
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_FALSE(FormLdChk("frmSplash", 0));
    EXPECT_EQ(messages(), (std::vector<std::string>{"[INFO] frmSplash:Form_Load", "[INFO] frmSplash:kill"}));
}

TEST_F(MainWindowsTest, MainWindowUnloadEndsTheLog) {
    // Without a data store the load logs its failure and the window still opens and closes.
    MainForm = new frmMain(registry);
    // MainForm is set to null by the unload itself, so a second pointer is needed to see that the
    // window was really destroyed.
    QPointer<frmMain> main = MainForm;
    main->show();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kestrova"));
    EXPECT_TRUE(FormLdChk("frmMain", 0));
    EXPECT_TRUE(main->close());
    flushDeletes();
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(MainForm, nullptr);
    AppLog.InfoLog("after the end");  // the log object is gone with the main window
    const auto lines = messages();
    ASSERT_FALSE(lines.empty());
    // The farewell being last also proves that the message sent after it was not written.
    EXPECT_EQ(lines.back(), "[INFO] アプリケーションが終了しました。");
}

}  // namespace
}  // namespace kestrova
