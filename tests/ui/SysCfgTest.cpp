// The settings dialog: what it shows from the settings, the input check in its order, every key
// it writes, the contest message, the folder picker and the window's OK / Cancel / reset.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "support/Sandbox.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/SysCfgSettings.h"
#include "ui/main/frmSysCfg.h"

namespace kestrova::test {
namespace {

// Expected texts of the two refusals. InpChk's message and the box the dialog shows are both
// compared with them exactly, line break included.
constexpr const char* kNumber = "数字を入力して下さい。";
constexpr const char* kRange = "オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。";

// Stands in for the folder dialog: it notes what it was asked and returns at once with whatever
// the test put in `answer`, so no test waits for a user.
class ScriptedPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string& initialPath) override {
        // Title and start path are joined with '|' so that one string comparison checks both.
        calls.push_back(title + "|" + initialPath);
        return answer;
    }
    // Empty means the user cancelled, which is also the state before a test sets it.
    std::optional<std::string> answer;
    std::vector<std::string> calls;
};

// The settings live in globals shared by the whole test program, so SetUp puts back those a
// previous test may have changed. The registry and picker are members handed out by address, and
// TearDown withdraws both before the fixture is destroyed.
class SysCfgTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        // The main window's keys as its load leaves them with no settings file.
        OZCHK = Currency();
        KJN_MODE = 0;
        TFJV_Path.clear();
        // "000" is the code of the 未選択 item, so every mark list starts at index 0.
        TFJV_SGN.fill("000");
        CORVANE = 0;
        SetWindowRegistry(&registry);
        SetFolderPicker(&picker);
    }
    void TearDown() override {
        // Windows a test left open are closed while the registry is still installed.
        for (QWidget* w : registry.windows()) w->close();
        // Closing a dialog only schedules its deletion, and no event loop runs here to carry it
        // out. Asking for DeferredDelete events by type deletes the windows now, before the
        // registry pointer is cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetFolderPicker(nullptr);
        SetWindowRegistry(nullptr);
        Sandbox::TearDown();
    }
    // The settings file as UTF-8 lines.
    std::vector<std::string> iniLines() const {
        std::vector<std::string> lines;
        const std::string text = Cp932ToUtf8(readFile(IniFilePath()));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // A last line without a line feed runs to the end of the text; `start` then becomes
            // size + 1 and the loop ends.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines are dropped, so a comparison with this list says nothing about them.
            if (!line.empty()) lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
    // Texts of the boxes recorded so far, in order. The record grows until boxes.clear(), so a
    // test that looks at a single step clears it first.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& s : boxes.shown()) r.push_back(s.text);
        return r;
    }
    // Returns what FormsIni reads at the moment of the call, which is the defaults only while
    // nothing has been stored or set. Tests also call it after changing globals or writing the
    // file, to see what the dialog would then show.
    static SysCfgValues defaults() {
        SysCfgValues v;
        EXPECT_TRUE(FormsIni(v));
        return v;
    }

    ScriptedMessageBox boxes;
    QtWindowRegistry registry;
    ScriptedPicker picker;
};

TEST_F(SysCfgTest, NoSettingsFileShowsTheDefaults) {
    const SysCfgValues v = defaults();
    // The five boxes stand, in order, for IpatVoteMode, AutoRefundGetMode, DataAnlsOpenMode,
    // WRPOpenMode and CORVANE, as the write test below shows.
    EXPECT_EQ(v.chkCfg, (std::array<bool, 5>{true, true, true, false, false}));
    // In order: SOUZAN, KMKEISU, OZCHK and TFJV_Path. The "0" and the empty folder match the
    // globals reset in SetUp.
    EXPECT_EQ(v.txtOPT, (std::array<std::string, 4>{"10000", "10", "0", ""}));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(v.txtOZF[n], "1");
        EXPECT_EQ(v.txtOZT[n], "999999");
    }
    EXPECT_FALSE(v.opt_KJN2);
    EXPECT_EQ(v.cmb_TFJV_SGN, (std::array<int, 7>{}));
}

TEST_F(SysCfgTest, MarkItemsAndStoredCodes) {
    SplitAlsDataLists();
    ASSERT_EQ(AlsDataCDLst.size(), 54u);
    ASSERT_EQ(AlsDataNMLst.size(), 54u);
    EXPECT_EQ(AlsDataCDLst[6], "006");
    EXPECT_EQ(AlsDataNMLst[6], "放牧先（ランク）・入厩日");
    EXPECT_EQ(AlsDataCDLst[53], "470");
    EXPECT_EQ(AlsDataNMLst[53], "調教師馬主別３着内率");
    const std::vector<std::string> items = TfjvMarkItems();
    ASSERT_EQ(items.size(), 52u);
    // An item is one string: the label, 50 spaces and the three-digit code.
    EXPECT_EQ(items[0], "未選択" + std::string(50, ' ') + "000");
    EXPECT_EQ(items[5], "ＩＤＭ" + std::string(50, ' ') + "010");

    // Stored codes select their items; a code not offered (005) or unknown stays at 未選択.
    TFJV_SGN = {"010", "005", "470", "999", "000", "002", "130"};
    const SysCfgValues v = defaults();
    // The results are positions in the item list, not codes: "010" is item 5 and "470" is item 51,
    // the last of 52. "005" and "999" fall back to 0, the same as a stored "000".
    EXPECT_EQ(v.cmb_TFJV_SGN, (std::array<int, 7>{5, 0, 51, 0, 0, 2, 17}));
}

TEST_F(SysCfgTest, InputCheckRefusesWhatIsNotAWholeNumberInRangeInOrder) {
    struct Case {
        const char* what;
        // Applied to a fresh set of defaults, so a case differs from accepted input only by what
        // it changes here.
        std::function<void(SysCfgValues&)> change;
        const char* message;  // nullptr: accepted
        // The box that must receive the focus; not looked at for accepted cases.
        SysCfgBox focus;
    };
    // Numbers must be plain digits, with blanks around them tolerated, and each lower bound must
    // be strictly below its upper bound. A range failure points at the upper box. The untouched
    // bounds are 1 and 999999, so they never cause a failure themselves.
    const std::vector<Case> cases = {
        {"defaults", [](SysCfgValues&) {}, nullptr, {}},
        {"empty balance", [](SysCfgValues& v) { v.txtOPT[0] = ""; }, kNumber, {SysCfgBox::OPT, 0}},
        {"decimal rate", [](SysCfgValues& v) { v.txtOPT[1] = "1.5"; }, kNumber, {SysCfgBox::OPT, 1}},
        {"negative highlight", [](SysCfgValues& v) { v.txtOPT[2] = "-1"; }, kNumber, {SysCfgBox::OPT, 2}},
        {"words", [](SysCfgValues& v) { v.txtOZF[3] = "abc"; }, kNumber, {SysCfgBox::OZF, 3}},
        {"grouped", [](SysCfgValues& v) { v.txtOZT[0] = "1,000"; }, kNumber, {SysCfgBox::OZT, 0}},
        {"too long", [](SysCfgValues& v) { v.txtOPT[0] = "1000000000"; }, kNumber, {SysCfgBox::OPT, 0}},
        {"equal bounds",
         [](SysCfgValues& v) { v.txtOZF[5] = v.txtOZT[5] = "30"; },
         kRange,
         {SysCfgBox::OZT, 5}},
        {"lower above upper",
         [](SysCfgValues& v) {
             // Compared as text, "50" would sort before "9" and pass; the refusal shows that the
             // bounds are compared as numbers.
             v.txtOZF[7] = "50";
             v.txtOZT[7] = "9";
         },
         kRange,
         {SysCfgBox::OZT, 7}},
        {"blanks around", [](SysCfgValues& v) { v.txtOPT[0] = " 500 "; }, nullptr, {}},
        // The first failure wins: the balance before the bounds, a lower bound before its upper.
        {"first failure",
         [](SysCfgValues& v) {
             // The bounds are spoiled first here, yet the third option box must be reported: the
             // order of the check counts, not the order of the changes.
             v.txtOZF[0] = "x";
             v.txtOZT[0] = "y";
             v.txtOPT[2] = "z";
         },
         kNumber,
         {SysCfgBox::OPT, 2}},
        {"lower before upper",
         [](SysCfgValues& v) {
             v.txtOZF[2] = "x";
             v.txtOZT[2] = "y";
         },
         kNumber,
         {SysCfgBox::OZF, 2}},
        {"earlier bet type first",
         [](SysCfgValues& v) {
             // The upper bound "1" equals the default lower bound "1", a range failure for bet
             // type 1. It must be reported before the empty number of type 4, so each type is
             // checked completely before the next one, not all numbers first and all ranges
             // afterwards.
             v.txtOZT[1] = "1";
             v.txtOZF[4] = "";
         },
         kRange,
         {SysCfgBox::OZT, 1}},
    };
    for (const Case& c : cases) {
        SysCfgValues v = defaults();
        c.change(v);
        const InpChkResult r = InpChk(v);
        if (!c.message) {
            EXPECT_TRUE(r.ok) << c.what;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
    }
}

// Commas go only when they group the digits correctly in threes. "1,5" and "1,0000" stay as typed,
// so InpChk can still refuse them instead of silently reading 15 or 10000.
TEST_F(SysCfgTest, LeavingANumberBoxDropsOnlyThousandsCommas) {
    const std::pair<const char*, const char*> cases[] = {
        {"1,000", "1000"}, {"12,345", "12345"},  {"1,234,567", "1234567"}, {"1.5", "1.5"}, {"1,5", "1,5"},
        {",100", ",100"},  {"1,0000", "1,0000"}, {"500", "500"},           {"", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(NumberBoxLostFocus(typed), kept) << typed;
}

TEST_F(SysCfgTest, OkWritesEveryKeyInOrderAndSetsTheGlobals) {
    SysCfgValues v = defaults();
    v.chkCfg = {false, true, false, true, false};
    v.txtOPT = {"25000", "15", "80", "/opt/tfjv"};
    // Each box gets its own value, lower bounds 2 to 9 and upper bounds 100 to 800, so a key
    // written from the wrong box shows up in the comparison.
    for (int n = 0; n < 8; ++n) {
        v.txtOZF[n] = std::to_string(n + 2);
        v.txtOZT[n] = std::to_string(100 * (n + 1));
    }
    v.opt_KJN2 = true;
    // Item positions again: 5, 6 and 51 must come out as the codes 010, 020 and 470.
    v.cmb_TFJV_SGN = {1, 2, 3, 4, 5, 6, 51};
    OptIniSet(v);
    EXPECT_TRUE(boxes.shown().empty());
    // The whole file is compared, so a missing, extra or moved key fails. All lower bounds come
    // before the upper ones, and the mark keys are numbered from 2: element 0 goes to TFJV_SGN2
    // and element 6 to TFJV_SGN8.
    EXPECT_EQ(iniLines(), (std::vector<std::string>{
                              "[USE_OPT1]",
                              "IpatVoteMode=0",
                              "AutoRefundGetMode=1",
                              "DataAnlsOpenMode=0",
                              "WRPOpenMode=1",
                              "SOUZAN=25000",
                              "KMKEISU=15",
                              "OZF0F=2",
                              "OZF1F=3",
                              "OZF2F=4",
                              "OZF3F=5",
                              "OZF4F=6",
                              "OZF5F=7",
                              "OZF6F=8",
                              "OZF7F=9",
                              "OZF0T=100",
                              "OZF1T=200",
                              "OZF2T=300",
                              "OZF3T=400",
                              "OZF4T=500",
                              "OZF5T=600",
                              "OZF6T=700",
                              "OZF7T=800",
                              "[USE_ENV]",
                              "OZCHK=80",
                              "KJN_MODE=1",
                              "[USE_OPT5]",
                              "TFJV_Path=/opt/tfjv",
                              "TFJV_SGN2=001",
                              "TFJV_SGN3=002",
                              "TFJV_SGN4=003",
                              "TFJV_SGN5=004",
                              "TFJV_SGN6=010",
                              "TFJV_SGN7=020",
                              "TFJV_SGN8=470",
                              "[USE_OPT4]",
                              "CORVANE=0",
                          }));
    // The globals must follow the file at once, without the settings being loaded again.
    EXPECT_EQ(IpatVoteMode, 0);
    EXPECT_EQ(AutoRefundGetMode, 1);
    EXPECT_EQ(DataAnlsOpenMode, 0);
    EXPECT_EQ(WRPOpenMode, 1);
    EXPECT_EQ(SOUZAN, Currency::fromInt(25000));
    EXPECT_EQ(KMKEISU, Currency::fromInt(15));
    EXPECT_EQ(OZF_F[7], Currency::fromInt(9));
    EXPECT_EQ(OZF_T[0], Currency::fromInt(100));
    EXPECT_EQ(OZCHK, Currency::fromInt(80));
    EXPECT_EQ(KJN_MODE, 1);
    EXPECT_EQ(TFJV_Path, "/opt/tfjv");
    EXPECT_EQ(TFJV_SGN[6], "470");

    // Reading back gives the same values.
    const SysCfgValues back = defaults();
    EXPECT_EQ(back.chkCfg, v.chkCfg);
    EXPECT_EQ(back.txtOZT, v.txtOZT);
    EXPECT_EQ(back.cmb_TFJV_SGN, v.cmb_TFJV_SGN);
}

TEST_F(SysCfgTest, TheContestBoxShowsItsRestartMessageOnlyWhenChanged) {
    SysCfgValues v = defaults();
    // CORVANE starts at 0 from SetUp, so this is a change from 0 to 1 and brings the first
    // message. Storing the same values again brings none, and going back to 0 brings the other
    // message.
    v.chkCfg[4] = true;
    OptIniSet(v);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Corvane参加設定を『参加する』に設定されました。\r\n"
                                                   "機能を有効にする為、『Kestrova』を再起動して下さい。"});
    EXPECT_EQ(CORVANE, 1);
    boxes.clear();
    OptIniSet(v);
    EXPECT_TRUE(boxes.shown().empty());
    v.chkCfg[4] = false;
    OptIniSet(v);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Corvane参加設定を『参加しない』に設定されました。\r\n"
                                                   "機能を無効にする為、『Kestrova』を再起動して下さい。"});
    EXPECT_EQ(CORVANE, 0);
}

TEST_F(SysCfgTest, TheFolderPickerTakesOnlyAFolderWithTheProgram) {
    std::filesystem::create_directories(path("tfjv"));
    // An empty file is enough: the folder is accepted because a file of this name is there,
    // whatever it contains.
    writeFile(path("tfjv/TFJV.EXE"), "");
    std::filesystem::create_directories(path("empty"));
    std::string folder = "/old";

    picker.answer = std::nullopt;  // cancelled
    EXPECT_EQ(ChooseTfjvFolder(folder), TfjvFolderChoice::Cancelled);
    // The picker starts at "/" and not at the folder passed in, "/old".
    EXPECT_EQ(picker.calls, std::vector<std::string>{
                                "[TARGET frontier JV] がインストールされてるフォルダを指定して下さい。|/"});
    picker.answer = "/";  // the start folder itself is a choice, not a cancel
    EXPECT_EQ(ChooseTfjvFolder(folder), TfjvFolderChoice::NotInstalled);
    picker.answer = path("empty");
    EXPECT_EQ(ChooseTfjvFolder(folder), TfjvFolderChoice::NotInstalled);
    // The caller's folder is replaced only by an accepted choice; a cancel and both refusals leave
    // it alone.
    EXPECT_EQ(folder, "/old");
    // One box for "/" and one for the empty folder; the cancel before them showed none.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "[TARGET frontier JV] がインストールされてないフォルダです。\r\n確認して下さい。",
                  "[TARGET frontier JV] がインストールされてないフォルダです。\r\n確認して下さい。"}));
    picker.answer = path("tfjv");
    EXPECT_EQ(ChooseTfjvFolder(folder), TfjvFolderChoice::Chosen);
    EXPECT_EQ(folder, path("tfjv"));
}

TEST_F(SysCfgTest, DialogRefusesBadInputKeepsItOpenAndStoresOnOk) {
    // The QPointer turns null when the dialog is deleted, which is how the test tells a refused OK
    // from an accepted one.
    QPointer<frmSysCfg> dlg = new frmSysCfg(registry);
    SysCfgForm = dlg;
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("環境設定"));
    EXPECT_TRUE(dlg->chkCfg(0)->isChecked());
    EXPECT_EQ(dlg->chkCfg(1)->text(), QStringLiteral("払戻データを１０分毎に自動取得する"));
    EXPECT_EQ(dlg->txtOPT(0)->text(), QStringLiteral("10000"));
    EXPECT_EQ(dlg->txtOZT(7)->text(), QStringLiteral("999999"));
    EXPECT_EQ(dlg->txtOPT(0)->maxLength(), 9);
    EXPECT_EQ(dlg->txtOPT(1)->maxLength(), 2);
    EXPECT_EQ(dlg->txtOZF(0)->maxLength(), 6);
    EXPECT_TRUE(dlg->txtOPT(3)->isReadOnly());
    // KJN_MODE is 0 here, which selects the first button; the second one stores 1.
    EXPECT_TRUE(dlg->opt_KJN1()->isChecked());
    EXPECT_EQ(dlg->cmb_TFJV_SGN(0)->count(), 52);
    // Each box can also be found by its object name, which carries its index in brackets.
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("txtOZF(3)")), dlg->txtOZF(3));

    // "1.5" is not changed when the box loses the focus, and OK refuses it.
    dlg->txtOZF(4)->setText(QStringLiteral("1.5"));
    // The event is sent straight to the box, so its focus-out handling runs even if the test
    // window never became active.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(dlg->txtOZF(4), &out);
    EXPECT_EQ(dlg->txtOZF(4)->text(), QStringLiteral("1.5"));
    dlg->CmdOK_Click();
    EXPECT_FALSE(dlg.isNull());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kNumber});
    // focusWidget() gives the child that would have the focus, so this holds for an inactive
    // window too.
    EXPECT_EQ(dlg->focusWidget(), dlg->txtOZF(4));
    // A refused OK must not leave even a partly written file.
    EXPECT_FALSE(std::filesystem::exists(IniFilePath()));

    // Thousands commas go when the box loses the focus.
    dlg->txtOZF(4)->setText(QStringLiteral("2"));
    dlg->txtOPT(1)->setText(QStringLiteral("20"));
    // InpChk refuses "1,000" as it stands, so the OK further down succeeds only because the
    // focus-out below turns it into "1000".
    dlg->txtOPT(0)->setText(QStringLiteral("1,000"));
    QCoreApplication::sendEvent(dlg->txtOPT(0), &out);
    EXPECT_EQ(dlg->txtOPT(0)->text(), QStringLiteral("1000"));

    // Equal bounds: the range message, focus on the upper bound.
    boxes.clear();
    dlg->txtOZF(2)->setText(QStringLiteral("5"));
    dlg->txtOZT(2)->setText(QStringLiteral("5"));
    dlg->CmdOK_Click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kRange});
    EXPECT_EQ(dlg->focusWidget(), dlg->txtOZT(2));

    // 6 against a lower bound of 5 is the smallest difference the check accepts, and it clears the
    // last refusal.
    dlg->txtOZT(2)->setText(QStringLiteral("6"));
    dlg->opt_KJN2()->setChecked(true);
    dlg->cmb_TFJV_SGN(3)->setCurrentIndex(5);
    dlg->CmdOK_Click();
    // An accepted OK closes the dialog but leaves its deletion pending, so it has to be carried
    // out before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
    // The global must not keep pointing at the deleted dialog.
    EXPECT_EQ(SysCfgForm, nullptr);
    EXPECT_EQ(SOUZAN, Currency::fromInt(1000));
    EXPECT_EQ(KMKEISU, Currency::fromInt(20));
    EXPECT_EQ(KJN_MODE, 1);
    EXPECT_EQ(TFJV_SGN[3], "010");
    std::string value;
    ASSERT_TRUE(GetIniSetting(IniFilePath(), "USE_OPT1", "OZF2T", "", value));
    EXPECT_EQ(value, "6");
}

TEST_F(SysCfgTest, CancelStoresNothingAndResetClearsTheFolderAndMarks) {
    TFJV_Path = "/opt/tfjv";
    TFJV_SGN = {"010", "020", "030", "040", "050", "060", "070"};
    QPointer<frmSysCfg> dlg = new frmSysCfg(registry);
    EXPECT_EQ(dlg->txtOPT(3)->text(), QStringLiteral("/opt/tfjv"));
    // Stored, this would set IpatVoteMode to 0; the 1 checked after the cancel shows that it was
    // thrown away.
    dlg->chkCfg(0)->setChecked(false);
    dlg->CmdCan_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_FALSE(std::filesystem::exists(IniFilePath()));
    EXPECT_EQ(IpatVoteMode, 1);

    dlg = new frmSysCfg(registry);
    // A cancelled picker keeps the folder.
    picker.answer = std::nullopt;
    dlg->cmd_TFJV_SGN_Click();
    EXPECT_EQ(dlg->txtOPT(3)->text(), QStringLiteral("/opt/tfjv"));
    // The reset changes only the dialog's own boxes. The global keeps its folder until OK stores
    // the empty one, together with "000" for all seven marks.
    dlg->cmd_TFJV_SGN_RESET_Click();
    EXPECT_TRUE(dlg->txtOPT(3)->text().isEmpty());
    EXPECT_EQ(TFJV_Path, "/opt/tfjv");  // nothing is stored before OK
    dlg->CmdOK_Click();
    EXPECT_EQ(TFJV_Path, "");
    for (int k = 0; k < 7; ++k) {
        std::string value;
        ASSERT_TRUE(GetIniSetting(IniFilePath(), "USE_OPT5", "TFJV_SGN" + std::to_string(k + 2), "", value));
        EXPECT_EQ(value, "000") << k;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

// The window fits a 1366 x 768 laptop screen with every setting shown, and on a smaller screen it
// stays on the screen and scrolls to every control.
TEST_F(SysCfgTest, TheWindowFitsALaptopScreenAndScrollsOnASmallerOne) {
    QPointer<frmSysCfg> dlg = new frmSysCfg(registry);
    dlg->show();
    ASSERT_NE(dlg->settingsPage(), nullptr);
    QWidget* page = dlg->settingsPage()->widget();
    // The size the dialog would need to show the page without scrolling: the page's own hint plus
    // whatever surrounds the scroll area. If the dialog asks for 500 and the scroll area for 400
    // of that, a page of 550 needs 650.
    const QSize whole = page->sizeHint() + (dlg->sizeHint() - dlg->settingsPage()->sizeHint());
    // A window manager's title bar and frame and a task bar take about 70 of the 768 pixels.
    EXPECT_LE(whole.width(), 1366 - 16) << whole.width();

    // That leaves 698 pixels of height, and the check above allows 1350 of width.
    EXPECT_LE(whole.height(), 768 - 70) << whole.height();

    // The available area leaves out task bars, and frameGeometry() below includes the window's
    // frame, so the whole window has to fit.
    const QRect screen = dlg->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dlg->frameGeometry()))
        << dlg->frameGeometry().width() << "x" << dlg->frameGeometry().height() << " on " << screen.width()
        << "x" << screen.height();
    // It takes the room the screen gives, up to the whole page.
    EXPECT_GE(dlg->width(), std::min(whole.width(), screen.width() - 16)) << dlg->width();
    // With a page needing 690 and a screen 600 high, at least 552 is expected; on a tall screen
    // the full 690 is.
    EXPECT_GE(dlg->height(), std::min(whole.height(), screen.height() - 48)) << dlg->height();
    QScrollArea* scroll = dlg->settingsPage();
    for (QWidget* control : std::initializer_list<QWidget*>{dlg->chkCfg(0), dlg->chkCfg(4), dlg->txtOZT(7),
                                                            dlg->cmb_TFJV_SGN(6)}) {
        scroll->ensureWidgetVisible(control);
        // The control's rectangle in viewport coordinates after scrolling. It must lie wholly
        // inside, so a control cut off at an edge fails.
        const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << control->objectName().toStdString();
    }
}

}  // namespace
}  // namespace kestrova::test
