#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "bet/HorseTable.h"
#include "core/BackgroundWait.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/ScriptedDialogs.h"
#include "core/WebPageOpener.h"
#include "support/RecordingWebPageOpener.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StoreFixture.h"
#include "racefiles/HorseTickMemory.h"
#include "racefiles/HorseTicks.h"
#include "sites/ContestMember.h"
#include "ui/common/GridView.h"
#include "ui/common/QtBackgroundWait.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/tfjv/frmCorvane.h"
#include "ui/tfjv/frmTarselLst.h"

namespace kestrova {
namespace {

// Paints the window; with KESTROVA_SCREENSHOT_DIR set, saves the picture there under `name`
// (KESTROVA_SCREENSHOT_DIR=docs refreshes the pictures of the README).
void Screenshot(QWidget& window, const char* name) {
    window.show();
    // Lets the pending show and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QPixmap picture = window.grab();
    EXPECT_FALSE(picture.isNull());
    // Without the variable the window is still painted and grabbed, but nothing is written. The
    // folder must exist already: QPixmap::save() does not create it, and the expectation then
    // fails.
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(
            picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + QString::fromUtf8(name)));
    }
}

// Each test starts with id 0, an empty name and a mail address, so the dialog opens ready for a
// first registration.
class CorvaneWindowTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_saved = {CORVANEHDID, CORVANEHDNM, MemberMail};
        CORVANEHDID = 0;
        CORVANEHDNM.clear();
        MemberMail = "taro@example.jp";
        sites::ContestMember().reset();
        m_sites = std::make_unique<sites::StandInSites>();
        ASSERT_TRUE(m_sites->start({sites::Site::VendorMember}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    }
    void TearDown() override {
        m_sites.reset();
        // Registering changes the id and the name, so without this a later test would find the
        // dialog locked.
        std::tie(CORVANEHDID, CORVANEHDNM, MemberMail) = m_saved;
        Sandbox::TearDown();
    }
    std::tuple<int32_t, std::string, std::string> m_saved;
    std::unique_ptr<sites::StandInSites> m_sites;
    ScriptedMessageBox m_boxes;
};

TEST_F(CorvaneWindowTest, RegisteringLocksTheDialogAndItOpensLockedAgain) {
    QPointer<frmCorvane> dialog = new frmCorvane(nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Corvane 参加登録"));
    EXPECT_TRUE(dialog->cmd_HDREG->isEnabled());
    // The dialog has not been shown yet, so isVisible() would be false for each of its widgets.
    // isVisibleTo() tells whether the label would appear with the dialog.
    EXPECT_FALSE(dialog->lblHDMSG->isVisibleTo(dialog));
    Screenshot(*dialog, "contest-dialog.png");
    dialog->txtHDNM->setText(QStringLiteral("taro 12"));
    // Two questions are answered with yes; the third box only reports the result.
    m_boxes.setNextAnswer(mb::kResultYes);
    m_boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(dialog->cmd_HDREG, Qt::LeftButton);
    ASSERT_EQ(m_boxes.shown().size(), 3u);
    EXPECT_EQ(m_boxes.shown()[2].text, "ハンドルネームを登録しました。");
    // The half-width input comes back in full-width characters and without its space: "taro 12"
    // becomes six characters.
    EXPECT_EQ(dialog->txtHDNM->text(), QStringLiteral("ｔａｒｏ１２"));
    EXPECT_TRUE(dialog->txtHDNM->isReadOnly());
    EXPECT_FALSE(dialog->cmd_HDREG->isEnabled());
    EXPECT_FALSE(dialog->cmd_HDSET->isEnabled());
    EXPECT_TRUE(dialog->lblHDMSG->isVisibleTo(dialog));
    EXPECT_EQ(dialog->lblHDMSG->text(), QStringLiteral("ハンドルネームは登録済です。"));
    dialog->close();
    QCoreApplication::processEvents();

    // A second dialog is built from scratch, so its lock comes from the kept registration and not
    // from the state of the first dialog's widgets.
    QPointer<frmCorvane> again = new frmCorvane(nullptr);
    EXPECT_TRUE(again->txtHDNM->isReadOnly());
    EXPECT_EQ(again->txtHDNM->text(), QStringLiteral("ｔａｒｏ１２"));
    EXPECT_FALSE(again->cmd_HDSET->isEnabled());
    EXPECT_TRUE(again->lblHDMSG->isVisibleTo(again));
    again->close();
    QCoreApplication::processEvents();
}

TEST_F(CorvaneWindowTest, AnEmptyNameIsToldAndTheBoxHasTheFocus) {
    QPointer<frmCorvane> dialog = new frmCorvane(nullptr);
    dialog->show();
    // One full-width and one ordinary space: both are dropped, the field ends up empty, and the
    // name counts as not entered. No request may reach the server.
    dialog->txtHDNM->setText(QStringLiteral("　 "));
    QTest::mouseClick(dialog->cmd_HDREG, Qt::LeftButton);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "ハンドルネームが未入力です。");
    EXPECT_EQ(dialog->txtHDNM->text(), QString());
    EXPECT_TRUE(sites::ContestMember().received("kestro_hdname_create.jsp").empty());
    dialog->close();
    QCoreApplication::processEvents();
}

// Without a browser to take the page, each link button says so with the page's address, in the
// same box as the main window's help buttons.
TEST_F(CorvaneWindowTest, LinkButtonsWithoutABrowserSaySoWithTheAddress) {
    test::RecordingWebPageOpener opener;
    opener.browserInstalled = false;
    SetWebPageOpener(&opener);
    // Fixes the host with which the expected addresses begin. The opener only records them, so
    // nothing has to answer there.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "CONTEST", "http://127.0.0.1:9"));
    QPointer<frmCorvane> dialog = new frmCorvane(nullptr);
    dialog->show();
    for (QPushButton* button : dialog->cmdLnk) QTest::mouseClick(button, Qt::LeftButton);
    // The opener is local to this test, so the global pointer to it is cleared before the test
    // ends.
    SetWebPageOpener(nullptr);
    const std::vector<std::string> pages = {"http://127.0.0.1:9/archives/27429340.html",
                                            "http://127.0.0.1:9/privacy.html",
                                            "http://127.0.0.1:9/handle_hyoji.html"};
    // Compares the whole list, so the order of the buttons in cmdLnk counts as well.
    EXPECT_EQ(opener.urls, pages);
    ASSERT_EQ(m_boxes.shown().size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(m_boxes.shown()[i].text, "Webブラウザが見つからないため、ページを開けませんでした。\r\n" + pages[i]);
        EXPECT_EQ(m_boxes.shown()[i].title, "Kestrova");
    }
    dialog->close();
    QCoreApplication::processEvents();
}

// Puts a Sunday's list into the data store, with analysis data for two of its horses, and gives
// the windows a registry to live in.
class TarselWindowTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        m_day = SelKaisaiDate;
        SelKaisaiDate = "20260322";
        std::filesystem::create_directories(path("appdata/CchkLst"));
        ASSERT_NO_FATAL_FAILURE(startVendor());
        TRQFiles = {"TRQ20260321.html", "TRQ20260322.html"};
        // The flag is raised for this one fetch only and lowered again right after it.
        TRQSilent = true;
        store().GetGridData(82);
        TRQSilent = false;
        // Analysis data for two of the day's axis horses.
        Grid& pre = grid(80);
        pre.setCols(5);
        pre.setRows(3);
        pre.setText(0, 1, "レースキー");
        // Row 0 is the header. In the data rows column 1 holds the race key and column 2 the horse
        // number; columns 3 and 4 reach the list as odds and as a circled figure. The first row's
        // "4.2" and "2" are expected there as 4.2 and ②.
        pre.setText(1, 1, "2026032206020811");
        pre.setText(1, 2, "08");
        pre.setText(1, 3, "4.2");
        pre.setText(1, 4, "2");
        pre.setText(2, 1, "2026032207010410");
        pre.setText(2, 2, "10");
        pre.setText(2, 3, "12");
        pre.setText(2, 4, "5");
        pre.setRow(2);
        pre.setCol(4);
        SetWindowRegistry(&m_registry);
        MainWindows::setContext(&m_registry, nullptr);
    }
    void TearDown() override {
        // The registry is a member of the fixture, so both global references to it are dropped
        // before it is destroyed.
        SetWindowRegistry(nullptr);
        MainWindows::setContext(nullptr, nullptr);
        UmaChkArr.clear();
        UmaChkCnt = 0;
        SelKaisaiDate = m_day;
        StoreTest::TearDown();
    }
    QtWindowRegistry m_registry;
    std::string m_day;
};

TEST_F(TarselWindowTest, TheSampleSundayWithACheckAndAComment) {
    QPointer<frmTarselLst> window = new frmTarselLst(&m_registry, &store());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("2026年03月22日(日)　Tarsel一覧"));
    TarselList& list = window->list();
    const Grid& g = list.grid();
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(g.text(1, 1), "02");
    EXPECT_EQ(g.text(2, 6), "シークレットヴァウ");
    EXPECT_EQ(g.text(2, 7), "4.2");
    EXPECT_EQ(g.text(2, 8), "②");
    // Searching backwards from position 0 can match only at the start, so this checks how the long
    // text begins and leaves the rest open.
    EXPECT_EQ(g.text(2, 9).rfind("中山ダート1200前走3着以内 20.0% 39.4% 49.9% 84% 106%　\r\n", 0), 0u);
    EXPECT_EQ(g.text(5, 3), "中京");
    // The bounds start at 1 and 999, the widest range. The entries are padded with spaces to four
    // characters, which the comparison has to include.
    EXPECT_EQ(window->cbo_OZFIL1->currentText(), QStringLiteral("   1"));
    EXPECT_EQ(window->cbo_OZFIL2->currentText(), QStringLiteral(" 999"));
    EXPECT_EQ(window->cbo_TARSEL->itemText(0), QStringLiteral(" 全て"));
    // A comment through the input box on the axis horse of race 11.
    ScriptedInputBox input;
    // Queued before the right click, which opens the input box. Giving a comment also checks the
    // horse, as the cell's colour shows.
    input.setNextAnswer("先行");
    list.GridTarselLst_RightClick(2, 6);
    EXPECT_EQ(g.format(2, 6).backColor, TarselList::kChecked);
    // Bounds 10 to 20: only the horse with odds 12.0 and those without odds.
    window->cbo_OZFIL1->setCurrentIndex(9);
    window->cbo_OZFIL2->setCurrentIndex(19);
    QTest::mouseClick(window->cmd_FIL, Qt::LeftButton);
    EXPECT_EQ(g.rows(), 5);
    // Back to the full range, 1 to 999, before the picture is taken.
    window->cbo_OZFIL1->setCurrentIndex(0);
    window->cbo_OZFIL2->setCurrentIndex(998);
    window->cmd_FIL_Click();
    Screenshot(*window, "strongest-axis-list.png");
    window->close();
    QCoreApplication::processEvents();
    // Closing the window also deletes it, which the QPointer shows by turning null.
    EXPECT_TRUE(window.isNull());
    // The bet window's horse table of race 11, laid out from the race's card, reads the tick file
    // and shows the check on horse 8 only.
    CurRaceKey = "2026032206020811";
    store().GetGridData(3);
    Grid bet;
    FillRaceCard(bet, CurRaceKey, grid(3));
    // Makes sure that row 8, read below, exists before the ticks are laid over the card.
    ASSERT_GT(bet.rows(), 9);
    ASSERT_TRUE(UmaChkCsvToGrid("2026032206020811", bet));
    // Compares two truth values for each row, so it fails when horse 8 is unchecked and also when
    // another horse is checked.
    for (int r = 1; r < bet.rows(); ++r)
        EXPECT_EQ(bet.format(r, sbh::kName).backColor == TarselList::kChecked,
                  bet.text(r, sbh::kHorse) == "08")
            << r;
    // The comment typed in the list window has come through the tick file to the row of horse 8.
    EXPECT_EQ(bet.text(8, sbh::kComment), "先行");
    std::string lower;
    GetIniSetting(IniFilePath(), "USE_ENV", "OZFIL1", "", lower);
    // The ini file holds the index of the chosen entry and not the bound: 0 stands for the bound
    // 1. The empty default would show up here if nothing had been written.
    EXPECT_EQ(lower, "0");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Only counts. The base class returns false, so the event goes on to the widget and the
    // painting still takes place.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A member server that answers slowly: the dialog keeps painting while it waits, and a progress
// window says what is awaited, as the downloads do.
TEST_F(CorvaneWindowTest, ASlowMemberServerLeavesTheWindowPaintingAndShowsProgress) {
    constexpr int kDelayMs = 1200;
    auto options = sites::StandInSites::defaultOptions();
    options.switches = {{"member_delay_ms", std::to_string(kDelayMs)}};
    // Replaces the server that SetUp() started, so the ini file has to be written again to lead to
    // the new one.
    m_sites = std::make_unique<sites::StandInSites>(options);
    ASSERT_TRUE(m_sites->start({sites::Site::VendorMember}));
    ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    QtBackgroundWait wait;
    SetBackgroundWaitService(&wait);

    QPointer<frmCorvane> dialog = new frmCorvane(nullptr);
    dialog->show();
    // Paint events come only once the window is exposed, so counting before that could miss them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    PaintCounter counter;
    dialog->installEventFilter(&counter);
    QStringList progressTexts;
    QTimer ticks;
    // Ticks arrive only while events are being processed. If the wait blocked the thread, there
    // would be no updates, no paints and no progress texts during the delay.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (dialog) dialog->update();
        // The object name tells the progress window apart from any other modal window that may be
        // up at a tick.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() == "frmWait")
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lblMSG")))
                progressTexts << label->text();
    });
    ticks.start(50);

    dialog->txtHDNM->setText(QStringLiteral("taro 12"));
    m_boxes.setNextAnswer(mb::kResultYes);
    m_boxes.setNextAnswer(mb::kResultYes);
    QElapsedTimer clock;
    clock.start();
    // Returns only when the whole registration is over, boxes included, so the elapsed time covers
    // the server's delay.
    QTest::mouseClick(dialog->cmd_HDREG, Qt::LeftButton);
    const qint64 took = clock.elapsed();
    ticks.stop();
    // The wait service is a local object, so it is withdrawn before the assertions, which may
    // leave the test early.
    SetBackgroundWaitService(nullptr);

    ASSERT_EQ(m_boxes.shown().size(), 3u);
    EXPECT_EQ(m_boxes.shown()[2].text, "ハンドルネームを登録しました。");
    EXPECT_GE(took, kDelayMs);
    // About one paint per 50 ms tick while the server waited.
    EXPECT_GE(counter.paints, kDelayMs / 50 / 2) << "paints: " << counter.paints << " in " << took << " ms";
    ASSERT_FALSE(progressTexts.isEmpty());
    EXPECT_EQ(progressTexts.front(), QStringLiteral("Corvaneサーバーと通信中..."));
    // The progress window must be gone once the answer is there, or it would keep the other
    // windows blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    dialog->removeEventFilter(&counter);
    dialog->close();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace kestrova
