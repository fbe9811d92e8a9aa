// The communication dialog stays in sight while a vote runs: a window of the main window's (which a
// window manager keeps above it), active again once a box or a window opened meanwhile has closed,
// and never in front of a box that is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/frmIpatDlg.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {
namespace {

// Runs the program's events until `done` holds or `ms` have passed; whether it held.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class IpatDlgFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.setCentralWidget(area);
        main.resize(900, 700);
        MainWindows::setContext(&registry, area);
        SetWindowRegistry(&registry);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &main; }));
        dialog = new frmIpatDlg(registry);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == dialog; }));
    }
    void TearDown() override {
        if (dialog) dialog->kill();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        SetWindowRegistry(nullptr);
        MainWindows::setContext(nullptr, nullptr);
    }

    QtWindowRegistry registry;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    QPointer<frmIpatDlg> dialog;
};

TEST_F(IpatDlgFrontTest, IsTheMainWindowsOwnWindow) {
    EXPECT_EQ(dialog->parentWidget(), &main);
    EXPECT_TRUE(dialog->isWindow());
}

// A box of the main window (another window's alarm, say) opened during the vote and answered, or a
// window opened meanwhile and closed: the dialog is the active window again, in front; while the
// box is up the box stays the active window.
TEST_F(IpatDlgFrontTest, ComesBackInFrontWhenABoxOrAWindowOpenedMeanwhileCloses) {
    struct Case {
        const char* what;
        bool box;  // a modal box; else a window of its own
    } cases[] = {{"a box of the main window", true}, {"a window opened meanwhile", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == dialog; }));
        QWidget* activeWhileUp = nullptr;
        bool dialogTookTheFront = false;
        if (c.box) {
            main.activateWindow();
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                            QStringLiteral("別の画面の確認"), QMessageBox::Ok, &main);
            box.setWindowModality(Qt::ApplicationModal);
            QTimer look;
            look.setInterval(10);
            bool answering = false, boxActive = false;
            QObject::connect(&look, &QTimer::timeout, [&] {
                // Once the box has been the active window, the dialog never takes its place.
                if (boxActive && QApplication::activeWindow() == dialog) dialogTookTheFront = true;
                if (answering || QApplication::activeWindow() != &box) return;
                boxActive = true;
                // The box is up and active: answered once the events its activation posted (the
                // dialog's turn to come forward) have run.
                answering = true;
                QTimer::singleShot(0, &box, [&] {
                    activeWhileUp = QApplication::activeWindow();
                    box.done(0);
                });
            });
            look.start();
            QTimer::singleShot(10000, &box, [&box] { box.done(0); });
            box.exec();
            look.stop();
            EXPECT_EQ(activeWhileUp, &box);
        } else {
            auto window = std::make_unique<QWidget>();
            window->resize(300, 200);
            window->show();
            window->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window.get(); }));
            window->close();
        }
        EXPECT_FALSE(dialogTookTheFront);
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == dialog; }))
            << "active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                             : std::string("none"));
    }
}

}  // namespace
}  // namespace kestrova::test
