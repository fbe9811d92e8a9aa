// The export window offscreen: its lists and hidden keys, the settings it restores and stores,
// each refusal and question, the folder button, and an export against the stand-in vendor server
// during which the window is inert.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "tfjv/TfjvTestSupport.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/frmMain.h"
#include "ui/tfjv/frmTFLink.h"

namespace kestrova::test {
namespace {

constexpr const char* kThisWeekQuestion = "今週データを出力します。\r\n既にあるデータは上書きされます。\r\n\r\n出力してよろしいですか？";
constexpr const char* kPastQuestion1 =
    "過去データを出力します。\r\nこの処理はご利用のパソコンスペック・通信環境等と選択したデータ数によって\r\n"
    "異なりますが、数十分～数時間かかります。\r\n\r\n又、既にあるデータは上書きされます。\r\n\r\n出力してよろしいですか？";
constexpr const char* kPastQuestion2 = "過去データ出力処理は途中で中止することは、できません。\r\n\r\n本当に開始してよろしいですか？";

// Answers in place of the folder dialog: pickFolder returns the current answer at once, with
// nullopt for a cancelled dialog, and notes each title. The answer stays in force until a test
// replaces it.
class ScriptedPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string&) override {
        titles.push_back(title);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> titles;
};

std::string text(const QListWidget* list, int row) { return list->item(row)->text().toStdString(); }

void tick(QListWidget* list, int row) { list->item(row)->setCheckState(Qt::Checked); }

// Gives each test a global day text with two days and a global path to the sandbox's own install
// folder. The old values are saved and put back because the window itself writes TFJV_Path when
// its close button is used.
class TfLinkWindowTest : public TfjvSandbox {
protected:
    void SetUp() override {
        TfjvSandbox::SetUp();
        m_savedDays = AnalysisDaysText;
        m_savedPath = TFJV_Path;
        // The days, parted by CR LF, become the last rows of the day list: with 12 rows, row 11 is
        // 22 March, the row the export tests tick.
        AnalysisDaysText = "2026年03月21日\r\n2026年03月22日";
        TFJV_Path = tfjv();
        SetFolderPicker(&m_picker);
    }
    void TearDown() override {
        SetFolderPicker(nullptr);
        AnalysisDaysText = m_savedDays;
        TFJV_Path = m_savedPath;
        TfjvSandbox::TearDown();
    }
    // Reads the ini file and not the window, so a test sees what was really stored; a missing key
    // gives an empty string.
    std::string ini(const char* key) const {
        std::string value;
        GetIniSetting(IniFilePath(), "USE_OPT5", key, "", value);
        return value;
    }
    // Cuts the first ten bytes of each log line so that expected texts do not depend on them. A
    // line shorter than ten bytes would make substr throw.
    std::vector<std::string> logTexts(const frmTFLink& form) const {
        std::vector<std::string> lines;
        for (int i = 0; i < form.lst_Log()->count(); ++i) lines.push_back(text(form.lst_Log(), i).substr(10));
        return lines;
    }

    QtWindowRegistry m_windows;
    ScriptedPicker m_picker;

private:
    std::string m_savedDays, m_savedPath;
};

TEST_F(TfLinkWindowTest, ListsHoldTheirItemsWithKeysOutOfSight) {
    frmTFLink form(m_windows, nullptr, "26");
    EXPECT_EQ(form.windowTitle().toStdString(), "蓄積データ外部出力");
    ASSERT_EQ(form.lst_ThisW()->count(), 12);
    // An item is one string: caption, fifty spaces, key. The padding alone keeps the key out of
    // sight, which is measured further down.
    EXPECT_EQ(text(form.lst_ThisW(), 0), "2010年01月～先週（過去データ）" + std::string(50, ' ') + "TF10mm.html");
    EXPECT_EQ(text(form.lst_ThisW(), 11), "2026年03月22日（今週データ）" + std::string(50, ' ') + "TF260322.html");
    ASSERT_EQ(form.lst_DataSel()->count(), 48);
    EXPECT_EQ(text(form.lst_DataSel(), 0), "Orvel指数（ORVL010）" + std::string(50, ' ') + "910");
    EXPECT_EQ(text(form.lst_DataSel(), 1), "ＩＤＭ（KSTV010）" + std::string(50, ' ') + "010");
    EXPECT_EQ(text(form.lst_DataSel(), 47), "調教師馬主別３着内率（KSTV470）" + std::string(50, ' ') + "470");
    ASSERT_EQ(form.lst_YKcom()->count(), 10);
    EXPECT_EQ(text(form.lst_YKcom(), 7), "Quenza(結果コメントへ出力)" + std::string(50, ' ') + "005");
    EXPECT_EQ(form.txt_TFJVPath()->text().toStdString(), tfjv());
    // Both buttons carry painted faces instead of captions.
    const std::pair<const QPushButton*, QColor> faces[] = {{form.cmd_TFJVOut(), QColor(0, 192, 0)},
                                                           {form.cmd_Close(), QColor(255, 0, 0)}};
    for (const auto& [button, colour] : faces) {
        EXPECT_TRUE(button->text().isEmpty());
        const QImage face = button->icon().pixmap(button->iconSize()).toImage();
        ASSERT_FALSE(face.isNull());
        // Sampled next to the corner, so that the ground colour is compared and not something
        // drawn in the middle of the face.
        EXPECT_EQ(face.pixelColor(1, 1), colour) << button->objectName().toStdString();
    }
    // The keys stand beyond the visible width of each list.
    for (const QListWidget* list : {form.lst_ThisW(), form.lst_DataSel(), form.lst_YKcom()}) {
        const QFontMetrics metrics(list->font());
        const std::string first = text(list, 0);
        // The caption ends at the first two spaces in a row, where the padding starts, so a single
        // space within it does not cut it short. Caption and padding together must be wider than
        // the viewport, or the key would begin in view.
        const std::string caption = first.substr(0, first.find("  "));
        EXPECT_GT(metrics.horizontalAdvance(QString::fromStdString(caption + std::string(50, ' '))),
                  list->viewport()->width())
            << list->objectName().toStdString();
    }
    // With no days only the past-data rows are left, nine of them for 18. The list is filled on
    // construction, hence the second window.
    AnalysisDaysText.clear();
    frmTFLink noDays(m_windows, nullptr, "18");
    EXPECT_EQ(noDays.lst_ThisW()->count(), 9);
}

TEST_F(TfLinkWindowTest, SettingsAreRestoredAndStoredOnlyByTheCloseButton) {
    // In this string of 50 characters the fourth one ticks item 1, while item 0 stays off. Ticking
    // item 0 as well makes the close button store 51 characters, 00011 and 46 zeros, so the length
    // written differs from the length read here and the reader must go on accepting the shorter
    // one.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_OPT5", "TFJV_DTSL", "0001" + std::string(46, '0')));
    // One character for each comment row: 1010101010 ticks the even rows, and unticking row 0
    // later stores 0010101010.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_OPT5", "TFJV_YSCM", "1010101010"));
    {
        frmTFLink form(m_windows, nullptr, "26");
        EXPECT_EQ(form.lst_DataSel()->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(form.lst_DataSel()->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(form.lst_DataSel()->item(2)->checkState(), Qt::Unchecked);
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(form.lst_YKcom()->item(j)->checkState(), j % 2 == 0 ? Qt::Checked : Qt::Unchecked) << j;
        form.txt_TFJVPath()->setText("/elsewhere");
        form.close();  // the frame's close stores nothing
    }
    EXPECT_EQ(ini("TFJV_DTSL"), "0001" + std::string(46, '0'));
    EXPECT_EQ(TFJV_Path, tfjv());

    frmTFLink form(m_windows, nullptr, "26");
    tick(form.lst_DataSel(), 0);
    form.lst_YKcom()->item(0)->setCheckState(Qt::Unchecked);
    form.txt_TFJVPath()->setText("/elsewhere");
    form.cmd_Close()->click();
    EXPECT_EQ(ini("TFJV_DTSL"), "00011" + std::string(46, '0'));
    EXPECT_EQ(ini("TFJV_YSCM"), "0010101010");
    EXPECT_EQ(ini("TFJV_Path"), "/elsewhere");
    EXPECT_EQ(TFJV_Path, "/elsewhere");
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Starts from the settings just stored, a partly ticked list, so On and Off must set every row
    // and not merely flip it.
    frmTFLink all(m_windows, nullptr, "26");
    all.cmd_On()->click();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(all.lst_DataSel()->item(i)->checkState(), Qt::Checked);
    all.cmd_Off()->click();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(all.lst_DataSel()->item(i)->checkState(), Qt::Unchecked);
}

// Each click gets one step further: no day, no data item, no folder, this week's question answered
// No, then the two past-data questions answered Yes and No. Five clicks give six boxes, and
// comparing them in one list checks their order as well.
TEST_F(TfLinkWindowTest, RefusalsAndQuestionsAreVerbatimAndNoStopsTheExport) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    frmTFLink form(m_windows, nullptr, "26");
    form.cmd_TFJVOut()->click();
    tick(form.lst_ThisW(), 11);
    form.cmd_TFJVOut()->click();
    tick(form.lst_DataSel(), 1);
    form.txt_TFJVPath()->clear();
    form.cmd_TFJVOut()->click();
    form.txt_TFJVPath()->setText(QString::fromStdString(tfjv()));
    m_boxes.setNextAnswer(mb::kResultNo);
    form.cmd_TFJVOut()->click();
    // This week's row is unticked before past-data row 9 is ticked, so the next click asks the
    // past-data questions and not the earlier one again.
    form.lst_ThisW()->item(11)->setCheckState(Qt::Unchecked);
    tick(form.lst_ThisW(), 9);
    // Two answers, because past data are asked about twice; the No goes to the second question.
    m_boxes.setNextAnswer(mb::kResultYes);
    m_boxes.setNextAnswer(mb::kResultNo);
    form.cmd_TFJVOut()->click();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "開催日データが未選択です。確認して下さい。",
                              "出力データ（指数）と予想／結果コメント出力データが未選択です。どれか１つは選択して下さい。",
                              "[TARGET frontier JV] のインストールフォルダが未設定です。", kThisWeekQuestion,
                              kPastQuestion1, kPastQuestion2}));
    for (const auto& shown : m_boxes.shown()) EXPECT_EQ(shown.title, "Kestrova");
    EXPECT_EQ(form.lst_Log()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(tfjv() + "/KSTV_DATA"));
    EXPECT_EQ(form.ThisWMode(), 0);
    EXPECT_EQ(form.PastStartYY(), "19");
}

TEST_F(TfLinkWindowTest, TheFolderMustHoldTfjvExeInAnyCase) {
    frmTFLink form(m_windows, nullptr, "26");
    const std::string other = path("other"), target = path("target");
    std::filesystem::create_directories(other);
    std::filesystem::create_directories(target);
    // An empty file is enough, since the button looks for the name; here it is in lower case.
    writeFile(target + "/tfjv.exe", "");
    // A cancelled dialog and a folder without the program both leave the path alone, but only the
    // second shows a box, so three picks produce one box.
    m_picker.answer = std::nullopt;
    form.cmd_TFJV_SGN()->click();
    m_picker.answer = other;
    form.cmd_TFJV_SGN()->click();
    EXPECT_EQ(form.txt_TFJVPath()->text().toStdString(), tfjv());
    m_picker.answer = target;
    form.cmd_TFJV_SGN()->click();
    EXPECT_EQ(form.txt_TFJVPath()->text().toStdString(), target);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"[TARGET frontier JV] がインストールされてないフォルダです。\r\n確認して下さい。"});
    ASSERT_EQ(m_picker.titles.size(), 3u);
    EXPECT_EQ(m_picker.titles[0], "[TARGET frontier JV] がインストールされてるフォルダを指定して下さい。");
}

TEST_F(TfLinkWindowTest, AnExportFillsTheLogAndTheWindowIsInertMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    frmTFLink form(m_windows, nullptr, "26");
    form.show();
    tick(form.lst_ThisW(), 11);
    tick(form.lst_DataSel(), 0);
    tick(form.lst_DataSel(), 1);
    std::vector<std::string> duringExport;
    // A log row is added from within the export, so this handler runs in the middle of it. It
    // tries to close the window and to start again, calling the click handlers directly because
    // click() on a disabled button does nothing.
    QObject::connect(form.lst_Log()->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
        if (!form.cmd_TFJVOut()->isEnabled() && !form.cmd_Close()->isEnabled() && !form.lst_ThisW()->isEnabled())
            duringExport.push_back("disabled");
        form.close();
        form.cmd_TFJVOut_Click();
        form.cmd_Close_Click();
        if (form.isVisible() && form.exporting()) duringExport.push_back("open");
    });
    m_boxes.setNextAnswer(mb::kResultYes);
    form.cmd_TFJVOut()->click();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kThisWeekQuestion, "出力完了しました。"}));
    const std::vector<std::string> lines = logTexts(form);
    EXPECT_EQ(lines, (std::vector<std::string>{"出力処理を開始しました。", "2026年03月22日 今週データを取得中...",
                                               lines[2], "2026年03月22日 Orvel指数を取得中...", lines[4],
                                               lines[5], lines[6], "出力処理を終了しました。"}));
    EXPECT_EQ(lines[5].rfind("選択データ（指数） ", 0), 0u);
    EXPECT_EQ(lines[6].rfind("Orvel指数 ", 0), 0u);
    // Each log line should add both notes, disabled and open: eight lines give sixteen. A smaller
    // number means that the window was usable or gone at one of them.
    EXPECT_EQ(duringExport.size(), 2u * lines.size());
    EXPECT_TRUE(form.cmd_TFJVOut()->isEnabled());
    EXPECT_TRUE(std::filesystem::exists(tfjv() + "/KSTV_DATA/2026/KSTV010_260322.CSV"));
    EXPECT_TRUE(std::filesystem::exists(tfjv() + "/ORVL_DATA/2026/ORVL010_260322.CSV"));
    // The close requested during the export waits for posted events, which nothing has delivered
    // yet, so the window is still there to be pictured.
    EXPECT_TRUE(form.isVisible());

    // KESTROVA_SCREENSHOTS=<folder> keeps a picture of the window after the export (docs/tfjv-export.png).
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
        form.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/tfjv-export.png"));
}

TEST_F(TfLinkWindowTest, AnAbortedExportNeverSaysItIsComplete) {
    // The server answers this one page with status 500. Only data item 1 is ticked, yet the
    // failure ends the whole export.
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_status:ORV260322.html", "500"}}));
    frmTFLink form(m_windows, nullptr, "26");
    tick(form.lst_ThisW(), 11);
    tick(form.lst_DataSel(), 1);
    m_boxes.setNextAnswer(mb::kResultYes);
    form.cmd_TFJVOut()->click();
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    // Box 0 is the question, box 1 the error. rfind from position 0 tests the beginning only, so
    // the rest of the message may vary.
    EXPECT_EQ(texts[1].rfind("通信エラー等でデータの取得ができませんでした。", 0), 0u);
    EXPECT_EQ(logTexts(form).back(), "出力処理を中止しました。");
}

TEST_F(TfLinkWindowTest, TheToolbarsExportKeyOpensTheWindowModally) {
    bool opened = false;
    // The link table is global; the copy goes back before the checks, so a failing check cannot
    // leave this lambda behind for other tests.
    const CalendarLinks saved = MainLinks();
    MainLinks().showTfLink = [&] {
        // Has to be queued before ShowTfLink, which blocks until the window closes; without this
        // close from inside its loop the test would hang.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName() == QStringLiteral("frmTFLink");
                modal->close();
            }
        });
        ShowTfLink(m_windows, nullptr);
    };
    TFLink_Show();
    MainLinks() = saved;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(m_boxes.shown().empty());
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

// A close (the frame's close box, Esc) sent while the export runs is not lost: the export ends as
// it would, and the window closes once it has.
TEST_F(TfLinkWindowTest, ACloseDuringTheExportClosesTheWindowOnceItHasEnded) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "close box");
        ASSERT_NO_FATAL_FAILURE(startVendor());
        frmTFLink form(m_windows, nullptr, "26");
        form.show();
        tick(form.lst_ThisW(), 11);
        tick(form.lst_DataSel(), 0);
        bool sent = false, openAfterSend = false;
        QObject::connect(form.lst_Log()->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
            // Only the first log row sends the close, so a single early request has to be
            // remembered until the export ends.
            if (sent) return;
            sent = true;
            if (byEscape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.close();
            openAfterSend = form.isVisible();
        });
        // Both passes share the fixture's box record; uncleared, the second would also hold the
        // two texts of the first.
        m_boxes.clear();
        m_boxes.setNextAnswer(mb::kResultYes);
        form.cmd_TFJVOut()->click();
        ASSERT_TRUE(sent);
        EXPECT_TRUE(openAfterSend);
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{kThisWeekQuestion, "出力完了しました。"}));
        EXPECT_EQ(logTexts(form).back(), "出力処理を終了しました。");
        // The remembered close is carried out by a posted event, so the window goes only when the
        // events are delivered.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
}  // namespace kestrova::test
