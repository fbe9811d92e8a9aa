// The communication dialog of a vote, offscreen: one dialog after two opens, its bar, and closing
// a closed one by name doing nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "core/Options.h"
#include "core/ProgramClock.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/QtIpatVoteRunner.h"
#include "ui/ipat/frmIpatBets.h"
#include "ui/ipat/frmIpatDlg.h"

namespace kestrova::test {
namespace {

void flush() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(IpatDlgTest, OneDialogAfterTwoOpensAndClosingAClosedOneDoesNothing) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    for (int open = 0; open < 2; ++open) {
        FormLdChk("frmIpatDlg", 1);
        flush();
        auto* dialog = new frmIpatDlg(registry);
        dialog->show();
    }
    int dialogs = 0;
    for (QWidget* w : registry.windows()) dialogs += w->objectName() == "frmIpatDlg" ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(IpatDlgForm.isNull());
    EXPECT_EQ(IpatDlgForm->progress(), 100);
    EXPECT_GE(IpatDlgForm->x(), 0);
    EXPECT_GE(IpatDlgForm->y(), 0);
    // KESTROVA_SCREENSHOTS=<folder> keeps a picture of the dialog (docs/ipat-communication.png).
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
        IpatDlgForm->grab().save(QString::fromStdString(std::string(folder) + "/ipat-communication.png"));

    IpatDlgForm->kill();
    flush();
    EXPECT_TRUE(IpatDlgForm.isNull());
    EXPECT_FALSE(FormLdChk("frmIpatDlg", 1));
    EXPECT_EQ(registry.find("frmIpatDlg"), -1);
    SetWindowRegistry(nullptr);
}

// While a purchase settles the dialog says why it waits, since when, and how long still.
TEST(IpatDlgTest, SettleCountdown) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    auto* dialog = new frmIpatDlg(registry);
    dialog->show();
    EXPECT_EQ(dialog->message(), QStringLiteral("通信中..."));
    dialog->showSettle("2026/03/22 11:05:09", 42);
    EXPECT_EQ(dialog->message().toStdString(),
              "購入されたかどうか、まだ確認できていません。\nIPATが受け付けを終えるまで待っています（送信 "
              "2026/03/22 11:05:09）。\nあと 42 秒");
    // KESTROVA_HOLD_MS=<ms> keeps it on screen that long, to look at it on an X display.
    if (const char* hold = std::getenv("KESTROVA_HOLD_MS")) {
        for (int ms = 0; ms < std::atoi(hold); ms += 50) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    dialog->kill();
    flush();
    SetWindowRegistry(nullptr);
}

// Under a stand-in clock the wait runs from the pass's send time on that clock: the countdown
// shows that send time and lasts the settle time, however far the machine's clock is from it.
TEST(IpatDlgTest, SettleWaitsOnTheStandInClock) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    const std::time_t standIn = std::time(nullptr) - 270 * 24 * 3600;
    SetProgramClock([standIn] { return standIn; });
    const int32_t settle = IpatSettleSec;
    IpatSettleSec = 2;
    JournalPass pass;
    pass.id = "20260322132000-001";
    pass.submittedAt = standIn;
    pass.submitted = "2026/03/22 13:20:00";
    auto* dialog = new frmIpatDlg(registry);
    dialog->show();
    QString shown;
    QTimer look;  // what the dialog says while the wait runs
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] { shown = IpatDlgForm ? IpatDlgForm->message() : QString(); });
    look.start(300);
    QtIpatVoteRunner runner(&registry, nullptr, {}, IpatTimeouts(), IpatJournal(std::string()));
    QElapsedTimer elapsed;
    elapsed.start();
    runner.Settle(pass);
    EXPECT_GE(elapsed.elapsed(), 2000);
    EXPECT_TRUE(shown.contains(QStringLiteral("送信 2026/03/22 13:20:00"))) << shown.toStdString();
    IpatSettleSec = settle;
    SetProgramClock({});
    if (IpatDlgForm) IpatDlgForm->kill();
    flush();
    SetWindowRegistry(nullptr);
}

// The per-bet question: one tick per bet in the pass's order, unticked at first, the receipt
// number offered, the count line following the ticks; cancelling answers nothing.
TEST(IpatDlgTest, PerBetQuestion) {
    const std::vector<std::string> bets = {"馬連　01－02　1,200円", "馬連　01－02　1,200円", "３連単　01→02→03　100円"};
    struct Case {
        std::vector<int> tick;
        const char* receipt;
        bool accept;
    } cases[] = {{{0, 2}, " 0051 ", true}, {{}, "", true}, {{1}, "0051", false}};
    for (const auto& c : cases) {
        frmIpatBets dialog(BetQuestion{"購入されていた買い目にチェックを付けてください。", bets, "0051", 2, {}});
        ASSERT_EQ(dialog.list()->count(), 3);
        EXPECT_EQ(dialog.list()->item(2)->text().toStdString(), bets[2]);
        EXPECT_EQ(dialog.receiptBox()->text(), QStringLiteral("0051"));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(dialog.list()->item(k)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.countLine()->text().toStdString(), "受付 2件 / 送信 3件　チェック 0件");
        for (int k : c.tick) dialog.list()->item(k)->setCheckState(Qt::Checked);
        EXPECT_EQ(dialog.countLine()->text().toStdString(),
                  "受付 2件 / 送信 3件　チェック " + std::to_string(c.tick.size()) + "件");
        dialog.receiptBox()->setText(QString::fromUtf8(c.receipt));
        if (const char* hold = std::getenv("KESTROVA_HOLD_MS")) {
            dialog.show();
            for (int ms = 0; ms < std::atoi(hold); ms += 50) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        QTimer::singleShot(0, &dialog, [&] {
            if (c.accept) dialog.accept();
            else dialog.reject();
        });
        dialog.exec();
        const BetChoice choice = dialog.choice();
        EXPECT_EQ(choice.answered, c.accept);
        std::vector<bool> want(3, false);
        for (int k : c.tick) want[k] = true;
        EXPECT_EQ(choice.bought, want);
        EXPECT_EQ(choice.receipt, std::string(c.receipt).find('5') != std::string::npos ? "0051" : "");
    }
    // Asked again after a count that did not match: the ticks given before, no stated count.
    frmIpatBets again(BetQuestion{"", bets, "", -1, {false, true, true}});
    EXPECT_EQ(again.list()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(again.list()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(again.countLine()->text().toStdString(), "送信 3件　チェック 2件");
}

// The balance page's figures in the question: a rise, none, or a fall that cannot be compared
// (never a negative rise), each adding that purchases made elsewhere on the account count as well.
TEST(IpatVoteTextTest, BalanceEvidenceWording) {
    struct Case {
        long long unexplained;
        const char* line;
    } cases[] = {
        {1200, "IPATの当日購入額は、この投票で確認済みの購入のほかに 1,200円 増えています（この投票の合計 3,000円）。"},
        {0, "IPATの当日購入額は、この投票で確認済みの購入のほかには増えていません（0円、この投票の合計 3,000円）。"},
        {-500, "IPATの当日購入額は、この投票で確認済みの購入を差し引くと投票前より 500円 減っていて、比べられませんでした"
               "（この投票の合計 3,000円）。"},
    };
    for (const Case& c : cases) {
        const std::string text = EvidenceText({c.unexplained, 3000});
        EXPECT_EQ(text, std::string(c.line) + "\r\n" + ipat_vote_text::kBalanceElsewhere);
        EXPECT_EQ(text.find("-"), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrova::test
