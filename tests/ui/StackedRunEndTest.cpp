// The program's end (quit or exit) while a run on its own stack waits: every event loop returns at
// once from then on and delivers nothing, so the run's waits must end as time-outs end them, the run
// must end, and the program's outermost loop must return within seconds instead of the thread
// spinning in loops that deliver nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ui/common/StackedRun.h"

namespace kestrova {
namespace {

// Ends the test program when `done()` has not been called within the limit: a thread spinning on
// the interface thread would otherwise hang the run until ctest's own limit.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_cv.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "StackedRunEndTest: the program did not end: the thread spins\n");
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        done();
        m_thread.join();
    }
    void done() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

TEST(StackedRunEndTest, TheProgramsEndEndsTheRunsWaitsAsTimeOutsAndTheProgramReturns) {
    struct Case {
        const char* what;
        void (*end)();
        bool underABox;  // the end comes while another window's box is up above the waiting run
    } cases[] = {
        {"QCoreApplication::quit", [] { QCoreApplication::quit(); }, false},
        {"QCoreApplication::exit", [] { QCoreApplication::exit(3); }, false},
        {"QCoreApplication::quit under a box", [] { QCoreApplication::quit(); }, true},
        {"QThread::exit of the interface thread", [] { QThread::currentThread()->exit(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run waits three times, each for a wake 60 s away: the first wait is under way when the
        // end comes, the two after it start once it has come.
        constexpr int kWaits = 3;
        int waited = 0, woken = 0, waitsStarted = 0;
        bool bodyEnded = false, runReturned = false, boxShown = false;
        qint64 endAt = -1, returnedAt = -1;
        QElapsedTimer clock;
        clock.start();
        const auto body = [&] {
            for (int i = 0; i < kWaits; ++i) {
                StackedWait wait;
                QTimer late;
                late.setSingleShot(true);
                QObject::connect(&late, &QTimer::timeout, [&wait] { wait.wake(); });
                late.start(60000);
                ++waitsStarted;
                wait.exec();
                ++waited;
                woken += wait.woken() ? 1 : 0;
            }
            bodyEnded = true;
        };
        QTimer::singleShot(0, [&] {
            RunOnOwnStack(body);
            // What follows the run (the vote's write-back) still runs.
            runReturned = true;
            returnedAt = clock.elapsed();
        });
        // The end comes once the run waits (and, for a box, from inside the box's own loop).
        QTimer trigger;
        trigger.setInterval(5);
        QObject::connect(&trigger, &QTimer::timeout, [&] {
            if (waitsStarted == 0 || endAt >= 0) return;
            trigger.stop();
            if (!c.underABox) {
                endAt = clock.elapsed();
                c.end();
                return;
            }
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                            QStringLiteral("別の画面の確認"));
            // The end comes from the box's own loop, once the box is up.
            QTimer inBox;
            inBox.setInterval(5);
            QObject::connect(&inBox, &QTimer::timeout, [&] {
                if (!box.isVisible() || endAt >= 0) return;
                inBox.stop();
                boxShown = true;
                endAt = clock.elapsed();
                c.end();
            });
            inBox.start();
            box.exec();
        });
        trigger.start();
        Watchdog watchdog(std::chrono::seconds(60));
        QApplication::exec();
        const qint64 execReturnedAt = clock.elapsed();
        watchdog.done();
        trigger.stop();

        ASSERT_GE(endAt, 0);
        EXPECT_EQ(boxShown, c.underABox);
        EXPECT_TRUE(bodyEnded);
        EXPECT_TRUE(runReturned);
        EXPECT_EQ(waited, kWaits);
        EXPECT_EQ(woken, 0) << "a wait ended by its wake, 60 s away";
        EXPECT_LT(execReturnedAt - endAt, 5000);
        EXPECT_LE(returnedAt, execReturnedAt);
        // The program's loops run again afterwards (the next test's waits are not cut short).
        bool delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        QElapsedTimer again;
        again.start();
        while (!delivered && again.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(delivered);
    }
}

// A run that starts after the program's end has come (a vote pressed in the same turn as the quit)
// neither waits nor spins: its waits end at once and it returns.
TEST(StackedRunEndTest, ARunStartedAfterTheEndHasComeEndsAtOnce) {
    int waited = 0, woken = 0;
    bool returned = false;
    qint64 endAt = -1;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [&] {
        endAt = clock.elapsed();
        QCoreApplication::quit();
        RunOnOwnStack([&] {
            for (int i = 0; i < 2; ++i) {
                StackedWait wait;
                QTimer late;
                late.setSingleShot(true);
                QObject::connect(&late, &QTimer::timeout, [&wait] { wait.wake(); });
                late.start(60000);
                wait.exec();
                ++waited;
                woken += wait.woken() ? 1 : 0;
            }
        });
        returned = true;
    });
    Watchdog watchdog(std::chrono::seconds(60));
    QApplication::exec();
    const qint64 execReturnedAt = clock.elapsed();
    watchdog.done();
    ASSERT_GE(endAt, 0);
    EXPECT_TRUE(returned);
    EXPECT_EQ(waited, 2);
    EXPECT_EQ(woken, 0);
    EXPECT_LT(execReturnedAt - endAt, 5000);
}

}  // namespace
}  // namespace kestrova
