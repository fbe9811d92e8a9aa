// A vote on the stand-in IPAT site from its start to its end box, with the program's other windows
// around it: the communication dialog in front again once another window's box has closed, the vote
// counting as an IPAT run (the side panel's refresh refused) until its end box is answered, also when
// its pages end under such a box, and the program's end while a page of the vote hangs cutting the
// vote short within seconds with what it bought written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QTimer>

#include "VoteWebFixture.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {
namespace {

// How long a box of another window stays up at most: far longer than the whole vote takes, also on
// a machine whose every core is busy. Each box is answered as soon as what it waits for happened.
constexpr int kBoxUpMs = 90000;

const std::string kCompletion = "投票が完了しました。";

// The program's main window around the vote: the communication dialog is its window.
class MainWindowAround {
public:
    explicit MainWindowAround(QtWindowRegistry& registry) {
        main.setCentralWidget(area);
        main.resize(900, 700);
        MainWindows::setContext(&registry, area);
        main.show();
        main.activateWindow();
    }
    ~MainWindowAround() { MainWindows::setContext(nullptr, nullptr); }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

// Another window's box opened during the log-in and answered while the vote's pages go on: once it
// has closed, the communication dialog is the active window again while the vote still runs.
TEST_F(IpatVoteWebTest, TheDialogIsInFrontAgainOnceABoxOpenedDuringTheVoteCloses) {
    IpatStandIn& site = *Suite().ipat;
    MainWindowAround around(registry);
    fill(mixedBets());
    IpatVoteMode = 0;
    // The third pass is held a while at the site: the vote is sure to run on after the box.
    site.set("receipt_delay", "1500");
    bool opened = false, answered = false, dialogWasUp = false;
    bool frontAgain = false, runningWhenInFront = false;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!opened) {
            bool loggedIn = false;
            for (const auto& r : site.requests())
                loggedIn = loggedIn || r.target.rfind("/pw_080_i.cgi", 0) == 0;
            if (!loggedIn) return;
            opened = true;
            dialogWasUp = IpatDlgForm && IpatDlgForm->isVisible();
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                            QStringLiteral("別の画面の確認"), QMessageBox::Ok, &around.main);
            box.setWindowModality(Qt::ApplicationModal);
            QTimer answer;
            answer.setInterval(10);
            QElapsedTimer up;
            up.start();
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QApplication::activeWindow() == &box || up.elapsed() >= kBoxUpMs) box.done(0);
            });
            answer.start();
            box.exec();
            answered = true;
            return;
        }
        if (frontAgain || !IpatDlgForm) return;
        if (QApplication::activeWindow() == IpatDlgForm.data()) {
            frontAgain = true;
            runningWhenInFront = IpatVoteOK == 0 && site.ledger().purchases().size() < 3;
            watch.stop();
        }
    });
    watch.start();
    votePatiently();
    watch.stop();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(dialogWasUp);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(frontAgain) << "the communication dialog never came in front again during the vote";
    EXPECT_TRUE(runningWhenInFront);
    EXPECT_EQ(unvotedRows(), 0);
    EXPECT_EQ(listFile().size(), 120u);
}

// The vote's pages end under another window's box: until the vote's end box is answered the IPAT
// mark stays taken, and the side panel's refresh asked meanwhile starts no IPAT run (it would log in
// again, and reset the error code and the browser window the vote's end reads). After the end box
// the side panel reads IPAT as after every vote that bought.
TEST_F(IpatVoteWebTest, TheVoteCountsAsAnIpatRunUntilItsEndBoxIsAnswered) {
    IpatStandIn& site = *Suite().ipat;
    fill(mixedBets());
    IpatVoteMode = 0;
    bool opened = false, bodyEnded = false, busyAfterPages = false, panelBusy = false;
    bool busyAtEndBox = false, endBoxBeforeAnswer = false, sameBrowser = false;
    size_t requestsBefore = 0, requestsAfter = 0;
    int errCode = -1, errBefore = -2;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (opened || site.ledger().votePages() < 1) return;
        opened = true;
        watch.stop();
        QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                        QStringLiteral("別の画面の確認"));
        QElapsedTimer up;
        up.start();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The vote's pages have ended (its last step marks it complete) while the box is up.
            if (IpatVoteOK == -1 && !bodyEnded) {
                bodyEnded = true;
                busyAfterPages = IpatBusy::active();
                const QPointer<frmIpatBr> browser = IpatBrForm.data();
                errBefore = IpatErrCode;
                requestsBefore = site.requests().size();
                QtIpatInfoSource panel(&registry, kVoteTimeouts);
                panelBusy = panel.Busy();
                Grid info(1, 15, 0, 0);
                panel.GetIPATInfo(info);
                requestsAfter = site.requests().size();
                errCode = IpatErrCode;
                sameBrowser = browser && IpatBrForm == browser;
                endBoxBeforeAnswer =
                    std::find_if(boxes.shown().begin(), boxes.shown().end(), [](const auto& b) {
                        return b.text.rfind(kCompletion, 0) == 0;
                    }) != boxes.shown().end();
            }
            if (bodyEnded || up.elapsed() >= kBoxUpMs) box.done(0);
        });
        answer.start(20);
        box.exec();
    });
    boxes.respond = [&](const std::string& text, int r) {
        if (text.rfind(kCompletion, 0) == 0) busyAtEndBox = IpatBusy::active();
        return answer(text, r);
    };
    watch.start();
    votePatiently();
    EXPECT_TRUE(opened);
    ASSERT_TRUE(bodyEnded) << "the vote's pages did not end while the box was up";
    EXPECT_TRUE(busyAfterPages);
    EXPECT_TRUE(panelBusy);
    EXPECT_EQ(requestsAfter, requestsBefore) << "the side panel's refresh logged in to IPAT during the vote";
    EXPECT_EQ(errCode, errBefore);
    EXPECT_TRUE(sameBrowser);
    EXPECT_FALSE(endBoxBeforeAnswer);
    EXPECT_TRUE(busyAtEndBox);
    EXPECT_FALSE(IpatBusy::active());
    EXPECT_EQ(panelRefreshes, 1);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text.rfind(kCompletion, 0), 0u) << boxes.shown().back().text;
    EXPECT_EQ(site.ledger().purchases().size(), 3u);
    EXPECT_EQ(unvotedRows(), 0);
    EXPECT_EQ(listFile().size(), 120u);
}

// The program's end (quit) while the vote waits for the receipt of its second pass, which the site
// never finishes: the wait ends as a time-out would, the program's loop returns within seconds,
// nothing more is sent, the first pass's rows are in the purchase list and the second pass is
// asked about at the next vote, which then buys the rest once.
TEST_F(IpatVoteWebTest, TheProgramsEndDuringAVoteEndsItWithWhatItBoughtWritten) {
    IpatStandIn& site = *Suite().ipat;
    fill(mixedBets());
    IpatVoteMode = 0;
    site.set("receipt_hang_from", "2");
    answerUnknown = false;  // the program ends: nothing is answered
    qint64 quitAt = -1;
    bool voteReturned = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (quitAt >= 0 || site.ledger().purchases().size() < 2) return;
        watch.stop();
        quitAt = clock.elapsed();
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        watch.start();
        votePatiently();
        voteReturned = true;
    });
    // A spin would hang here: the time-out of the page wait alone is 30 s.
    QApplication::exec();
    const qint64 returnedAt = clock.elapsed();
    watch.stop();
    ASSERT_GE(quitAt, 0) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(voteReturned);
    EXPECT_LT(returnedAt - quitAt, 5000);
    EXPECT_EQ(site.ledger().purchases().size(), 2u);
    EXPECT_EQ(listFile().size(), 50u);
    EXPECT_EQ(patientRunner.journal().unknown(kRace).size(), 1u);
    EXPECT_FALSE(IpatBusy::active());

    // The next start: the unknown pass is answered from IPAT's truth and the rest bought once.
    siteNormal();
    answerUnknown = true;
    finishAndProve(120, 3, true);
}

}  // namespace
}  // namespace kestrova::test
