// SIGTERM, SIGHUP and SIGINT end the program's event loop as its own end does: the loop returns
// 128 + the signal's number, the log names the signal, an open question is left unanswered (as by
// Esc) rather than taking its escape button, and a second signal finds the handling the process
// had before.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>

#include "app/EndSignals.h"
#include "core/UserInterface.h"
#include "support/LogSandbox.h"
#include "ui/common/QtMessageBoxService.h"

namespace kestrova::test {
namespace {

std::atomic<int> g_previousHandled{0};
void PreviousHandler(int signo) {
    g_previousHandled = signo;
}

class EndSignalsTest : public LogSandbox {
protected:
    // The handling the process had before: a handler of the test's own, put back at the end.
    void SetUp() override {
        LogSandbox::SetUp();
        g_previousHandled = 0;
        struct sigaction action {};
        action.sa_handler = PreviousHandler;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &m_saved[i]);
    }
    void TearDown() override {
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &m_saved[i], nullptr);
        LogSandbox::TearDown();
    }
    // Runs the program's event loop until it returns, at most 20 s (then -1).
    static int runLoop() {
        QObject limitContext;
        QTimer::singleShot(20000, &limitContext, [] { QCoreApplication::exit(-1); });
        return QApplication::exec();
    }
    bool logNames(const std::string& text) {
        const auto lines = takeLog();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
    std::array<struct sigaction, 3> m_saved{};
};

TEST_F(EndSignalsTest, EachSignalEndsTheLoopWithItsStatusOnce) {
    const struct {
        int signo;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_previousHandled = 0;
        EndSignals endSignals;
        ASSERT_TRUE(endSignals.installed());
        QTimer::singleShot(0, [&] { raise(c.signo); });
        EXPECT_EQ(runLoop(), 128 + c.signo);
        EXPECT_EQ(endSignals.received(), c.signo);
        EXPECT_EQ(g_previousHandled, 0);
        EXPECT_TRUE(logNames(std::string("Main:") + c.name + " received: the program ends"));
        // A second one goes the way it went before.
        raise(c.signo);
        EXPECT_EQ(g_previousHandled, c.signo);
    }
    // Gone, the instance leaves the old handling in place too.
    { EndSignals endSignals; }
    g_previousHandled = 0;
    raise(SIGTERM);
    EXPECT_EQ(g_previousHandled, SIGTERM);
}

TEST_F(EndSignalsTest, AnOpenQuestionIsLeftUnanswered) {
    QtMessageBoxService boxes;
    EndSignals endSignals;
    int answer = -1;
    // The signal once the question is on the screen.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget()) return;
        poll.stop();
        raise(SIGTERM);
    });
    QTimer::singleShot(0, [&] {
        poll.start(5);
        answer = boxes.show("保存しますか？", "Kestrova",
                            mb::kYesNoCancel | mb::kIconQuestion | mb::kReportDismissal);
    });
    EXPECT_EQ(runLoop(), 128 + SIGTERM);
    EXPECT_EQ(answer, mb::kResultDismissed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EndSignalsTest, ASignalTheProcessIgnoresStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, nullptr);
    {
        EndSignals endSignals;
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
        EXPECT_NE(now.sa_handler, &PreviousHandler);
    }
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace kestrova::test
