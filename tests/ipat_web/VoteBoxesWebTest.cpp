// A box the vote did not open (a modal box of another window, with its own event loop) opened while
// an automatic vote of 120 bets runs, at each of the vote's steps, and left up: the vote's pages go
// on under it, every pass is bought before the box is answered, and the vote's own end box comes
// after the box is answered.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include "VoteWebFixture.h"

namespace kestrova::test {
namespace {

// How long the box stays up at most: far longer than the whole vote takes, also on a machine four
// times as busy as its cores (a vote of three passes took more than 15 s with every core busy). The
// box is answered as soon as every pass is bought.
constexpr int kBoxUpMs = 240000;

TEST_F(IpatVoteWebTest, ABoxOpenedDuringTheVoteDoesNotHoldIt) {
    IpatStandIn& site = *Suite().ipat;
    const auto sawRequest = [&site](const char* path) {
        for (const auto& r : site.requests())
            if (r.target.rfind(path, 0) == 0) return true;
        return false;
    };
    const struct {
        const char* step;
        std::function<bool()> reached;
    } steps[] = {
        {"the log-in", [&] { return sawRequest("/pw_080_i.cgi"); }},
        {"the vote menu", [&] { return site.ledger().votePages() >= 1; }},
        {"between passes", [&] { return site.ledger().purchases().size() == 1; }},
    };
    const std::string completion = "投票が完了しました。";
    const auto endBoxShown = [&] {
        for (const auto& text : boxTexts())
            if (text.rfind(completion, 0) == 0) return true;
        return false;
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        SetUp();
        boxes.clear();
        fill(mixedBets());
        IpatVoteMode = 0;
        bool opened = false, endBoxBeforeAnswer = false;
        size_t boughtWhenAnswered = 0;
        qint64 upMs = 0;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (opened || !step.reached()) return;
            opened = true;
            watch.stop();
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                            QStringLiteral("別の画面の確認"));
            QElapsedTimer up;
            up.start();
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (site.ledger().purchases().size() >= 3 || up.elapsed() >= kBoxUpMs) box.done(0);
            });
            answer.start(20);
            box.exec();
            upMs = up.elapsed();
            boughtWhenAnswered = site.ledger().purchases().size();
            endBoxBeforeAnswer = endBoxShown();
        });
        watch.start();
        votePatiently();
        EXPECT_TRUE(opened);
        EXPECT_EQ(boughtWhenAnswered, 3u) << "the box was up " << upMs << " ms";
        EXPECT_LT(upMs, kBoxUpMs);
        EXPECT_FALSE(endBoxBeforeAnswer);
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().text.rfind(completion, 0), 0u) << boxes.shown().back().text;
        EXPECT_EQ(unvotedRows(), 0);
        EXPECT_EQ(listFile().size(), 120u);
        EXPECT_EQ(site.ledger().resubmitted(), 0);
        EXPECT_FALSE(IpatBusy::active());
        TearDown();
    }
}

}  // namespace
}  // namespace kestrova::test
