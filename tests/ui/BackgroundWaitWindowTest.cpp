// The progress window of a wait for a server: it stays and holds the input while the request runs,
// whatever the user presses, and goes when the request ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui/common/QtBackgroundWait.h"

namespace kestrova {
namespace {

QWidget* ProgressWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("frmWait") ? modal : nullptr;
}

TEST(BackgroundWaitWindowTest, EscAndCloseLeaveTheProgressWindowHoldingTheInputUntilTheWorkEnds) {
    struct Attempt {
        const char* what;
        void (*dismiss)(QWidget*);
    };
    const Attempt attempts[] = {
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"the window's close", [](QWidget* w) { w->close(); }},
        // As the window manager closes a window (Alt+F4, the title bar's close box).
        {"a close from the window system", [](QWidget* w) { w->windowHandle()->close(); }},
    };
    QtBackgroundWait wait;
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
        bool stayed = false;
        bool tried = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* progress = ProgressWindow();
            if (!progress || !progress->isVisible()) return;
            driver.stop();
            QPointer<QWidget> held(progress);
            a.dismiss(progress);
            QCoreApplication::processEvents();
            stayed = held && held->isVisible() && ProgressWindow() == held;
            tried = true;
            EXPECT_FALSE(ended) << "the work ended before the attempt";
            release = true;
        });
        driver.start(10);
        QElapsedTimer clock;
        clock.start();
        const bool finished = wait.run("Corvaneサーバーと通信中...", 20000, [&] {
            while (!release && clock.elapsed() < 15000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ended = true;
        });
        driver.stop();
        EXPECT_TRUE(tried);
        EXPECT_TRUE(finished);
        EXPECT_TRUE(stayed) << "the progress window went while the work ran";
        // Gone once the work has ended.
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
}

}  // namespace
}  // namespace kestrova
