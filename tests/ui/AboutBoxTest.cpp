/*
 * Checks the about box through its labels, buttons, log lines and message boxes, without opening a
 * browser or starting a program. The fixture installs a recording page opener and program launcher
 * as the global ones, so a click ends up in a list that the test can compare. The search for the
 * system information program is tested on a subclass that answers registry reads from a map and
 * notes their order. The account globals are replaced for each test and restored afterwards.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <memory>

#include "LoggedUiSandbox.h"
#include "core/Globals.h"
#include "core/ProgramLauncher.h"
#include "core/WebPageOpener.h"
#include "ui/main/frmAbout.h"

namespace kestrova {
namespace {

class RecordingOpener : public WebPageOpener {
public:
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

class RecordingLauncher : public ProgramLauncher {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               std::string& error) override {
        started.push_back(program);
        // The program has to be started by its path alone; arguments would fail the test here,
        // whichever case is running.
        EXPECT_TRUE(arguments.empty());
        if (!succeed) error = "cannot start";
        return succeed;
    }
    std::vector<std::string> started;
    bool succeed = true;
};

// An about box whose registry holds the given values ("key\value" → text) and records each read.
class RegistryAbout : public frmAbout {
public:
    RegistryAbout(QtWindowRegistry& windows, std::map<std::string, std::string> values)
        : frmAbout(windows), m_values(std::move(values)) {}
    // Replaces the registry read that StartSysInfo depends on. A missing value clears the output
    // and returns false, which is also how the real method is expected to behave in the first
    // about box test.
    bool GetKeyValue(uint32_t root, const std::string& key, const std::string& name,
                     std::string& value) override {
        EXPECT_EQ(root, kHkeyLocalMachine);
        // Noted before the lookup, so reads that find nothing are recorded as well and the order
        // of attempts can be checked.
        reads.push_back(key + "\\" + name);
        const auto it = m_values.find(key + "\\" + name);
        if (it == m_values.end()) {
            value.clear();
            return false;
        }
        value = it->second;
        return true;
    }
    std::vector<std::string> reads;

private:
    std::map<std::string, std::string> m_values;
};

// Key and value name joined by a backslash, the form RegistryAbout uses for its map. The first
// value holds the full path of the program, the second only the folder it is in.
constexpr const char* kFirst = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH";
constexpr const char* kSecond = "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO";

class AboutBoxTest : public test::LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        // The order matters: TearDown puts back index 0 as the mail and index 1 as the password.
        m_saved = {MemberMail, MemberPass};
        MemberMail = "member@example.jp";
        MemberPass = "s3cret-Pass";
        SetWebPageOpener(&opener);
        SetProgramLauncher(&launcher);
    }
    void TearDown() override {
        LoggedUiSandbox::TearDown();
        // The globals point at members of this fixture, so they must be reset before it is
        // destroyed. The base class is torn down first, while both recorders are still installed.
        SetWebPageOpener(nullptr);
        SetProgramLauncher(nullptr);
        MemberMail = m_saved[0];
        MemberPass = m_saved[1];
    }
    // A label that is not found gives a marker text, so the comparison fails with a readable
    // message instead of a null pointer crash.
    static QString labelText(QWidget* w, const char* name) {
        auto* l = w->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<missing>");
    }
    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

    RecordingOpener opener;
    RecordingLauncher launcher;

private:
    std::vector<std::string> m_saved;
};

TEST_F(AboutBoxTest, ShowsVersionFolderAndAccountAndTheButtons) {
    // The box deletes itself once closed. QPointer turns null at that moment, which is how the
    // test can see the deletion at the end.
    QPointer<frmAbout> about = new frmAbout(registry);
    about->show();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("バージョン＆ユーザー情報 [") +
                                        QString::fromStdString(InstallFolder()) + QStringLiteral("]"));
    EXPECT_EQ(QString::fromStdString(InstallFolder()), QString::fromStdString(dir().string()));
    EXPECT_EQ(labelText(about, "lblVersion"), QStringLiteral("Ver. 1.3.2"));
    EXPECT_EQ(labelText(about, "lblADDR"), QStringLiteral("メールアドレス：member@example.jp"));
    EXPECT_EQ(labelText(about, "lblPass"), QStringLiteral("    パスワード：s3cret-Pass"));
    ASSERT_NE(about->findChild<QLabel*>("picIcon"), nullptr);
    EXPECT_FALSE(about->findChild<QLabel*>("picIcon")->pixmap().isNull());
    EXPECT_EQ(button(about, "cmdEULA")->text(), QStringLiteral("使用許諾契約書"));
    EXPECT_EQ(button(about, "cmdOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(about, "cmdSysInfo")->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));

    // The licence agreement is page 10 of OpenWebPage.
    button(about, "cmdEULA")->click();
    const std::string eula = WebPageUrl(10, "");
    // When there is no address for page 10, the opener must not be called at all, so the expected
    // list is then empty.
    EXPECT_EQ(opener.urls, eula.empty() ? std::vector<std::string>{} : std::vector<std::string>{eula});

    // No system-information program here: the plain message box, nothing started.
    button(about, "cmdSysInfo")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "現時点ではｼｽﾃﾑ情報を使用できません");
    EXPECT_EQ(boxes.shown()[0].title, "Kestrova");
    EXPECT_EQ(boxes.shown()[0].style, mb::kOk);
    EXPECT_TRUE(launcher.started.empty());
    // Starts with a text so that the check below proves the failed read emptied it.
    std::string value = "before";
    EXPECT_FALSE(about->GetKeyValue(frmAbout::kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                                    "PATH", value));
    EXPECT_EQ(value, "");

    button(about, "cmdOK")->click();
    // Closing only schedules the deletion; it has to be carried out here before the pointer can be
    // null.
    flushDeletes();
    EXPECT_TRUE(about.isNull());
    // One line for loading and one for each click, in click order. The direct GetKeyValue call
    // above adds none.
    EXPECT_EQ(logMessages(),
              (std::vector<std::string>{"[INFO] frmAbout:Form_Load", "[INFO] frmAbout:cmdEULA_Click",
                                        "[INFO] frmAbout:cmdSysInfo_Click", "[INFO] frmAbout:CmdOK_Click"}));
    // The password is shown on a label but must not reach the log.
    EXPECT_EQ(logText().find("s3cret-Pass"), std::string::npos);
}

TEST_F(AboutBoxTest, ReopeningLeavesOneAboutBox) {
    for (int i = 0; i < 2; ++i) {
        // Has to come before the new box is made: on the second pass it unloads the box from the
        // first, which is why only one is counted below.
        FormLdChk("frmAbout", 1);
        AboutForm = new frmAbout(registry);
        AboutForm->show();
    }
    QPointer<frmAbout> newest = AboutForm;
    flushDeletes();
    int loaded = 0;
    for (QWidget* w : registry.windows()) loaded += w->objectName() == QStringLiteral("frmAbout");
    EXPECT_EQ(loaded, 1);
    // The old box is destroyed after AboutForm already points to the new one, and that must not
    // clear the pointer. Closing the newest box does clear it.
    EXPECT_EQ(AboutForm, newest.data());
    newest->close();
    flushDeletes();
    EXPECT_EQ(AboutForm, nullptr);
}

TEST_F(AboutBoxTest, SystemInformationLookUp) {
    const std::string folder = path("msinfo");
    std::filesystem::create_directories(folder);
    struct Case {
        const char* label;
        std::map<std::string, std::string> values;
        bool withExe;
        bool launcherSucceeds;
        std::vector<std::string> reads;
        std::vector<std::string> started;
        bool message;
    };
    // The second registry value is only a folder, so the program name is joined to it and the file
    // must exist. The path in the first value is started without such a check: /opt/msinfo is
    // never created here.
    const std::string exe = JoinPath(folder, "MSINFO32.EXE");
    // When the first value is present the second is not read, even if the start then fails. The
    // message appears when no program is found or when the launcher reports failure.
    const std::vector<Case> cases = {
        {"first value present",
         {{kFirst, "/opt/msinfo"}, {kSecond, folder}},
         true,
         true,
         {kFirst},
         {"/opt/msinfo"},
         false},
        {"second value with the program", {{kSecond, folder}}, true, true, {kFirst, kSecond}, {exe}, false},
        {"second value without the program", {{kSecond, folder}}, false, true, {kFirst, kSecond}, {}, true},
        {"neither value", {}, false, true, {kFirst, kSecond}, {}, true},
        {"the program does not start",
         {{kFirst, "/opt/msinfo"}},
         false,
         false,
         {kFirst},
         {"/opt/msinfo"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Takes away the file left by the case before; removing a file that is not there is no
        // error.
        std::filesystem::remove(exe);
        if (c.withExe) writeFile(exe, "x");
        boxes.clear();
        launcher.started.clear();
        launcher.succeed = c.launcherSucceeds;
        // A new box for each case, so its list of reads starts empty.
        RegistryAbout about(registry, c.values);
        about.StartSysInfo();
        EXPECT_EQ(about.reads, c.reads);
        EXPECT_EQ(launcher.started, c.started);
        ASSERT_EQ(boxes.shown().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.shown()[0].text, frmAbout::kSysInfoUnavailable);
        }
    }
}

TEST(AboutVersionText, EachPartIsAPlainNumber) {
    EXPECT_EQ(frmAbout::VersionText("1.03.0002"), "Ver. 1.3.2");
    EXPECT_EQ(frmAbout::VersionText("1.3.2"), "Ver. 1.3.2");
    // Only leading zeros are dropped: 0010 becomes 10, not 1, and 00 becomes 0 instead of
    // vanishing.
    EXPECT_EQ(frmAbout::VersionText("2.00.0010"), "Ver. 2.0.10");
}

}  // namespace
}  // namespace kestrova
