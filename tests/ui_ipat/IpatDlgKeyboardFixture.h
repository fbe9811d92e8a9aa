#pragma once
// The communication dialog of a vote beside a window the user types in: the main window with the
// dialog active over it, then a modeless window of the main window's (as the settings window) whose
// text field has the keyboard. What closes beside it while the vote runs (a box of that window
// answered, a progress box of another window closing by itself) leaves the keyboard in the field.
// The platform's part (how a key is typed, what a window manager does after a box) is the
// executable's: offscreen and on an X display with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <string>

#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/frmIpatDlg.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {

// Runs the program's events until `done` holds or `ms` have passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline std::string WindowName(const QWidget* w) {
    if (!w) return "none";
    return (w->objectName().isEmpty() ? w->windowTitle() : w->objectName()).toStdString();
}

// What closes beside the window typed in.
enum class Closing {
    BoxOfTheWindowAnswered,     // a box of the window typed in (a check of its input) answered
    ProgressBoxClosesByItself,  // another window's progress box (an odds download's) done
};

class IpatDlgKeyboardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        main.setCentralWidget(area);
        main.resize(900, 700);
        MainWindows::setContext(&registry, area);
        SetWindowRegistry(&registry);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(WaitUntil([this] { return QApplication::activeWindow() == &main; }));
        dialog = new frmIpatDlg(registry);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(WaitUntil([this] { return QApplication::activeWindow() == dialog; }));
        typing = new QDialog(&main);
        typing->setObjectName(QStringLiteral("typing"));
        typing->setWindowTitle(QStringLiteral("環境設定"));
        typing->setAttribute(Qt::WA_DeleteOnClose);
        field = new QLineEdit(typing);
        field->setObjectName(QStringLiteral("field"));
        (new QVBoxLayout(typing))->addWidget(field);
        typing->resize(320, 120);
        typing->move(main.geometry().topLeft() + QPoint(60, 60));
        typing->show();
    }
    void TearDown() override {
        if (typing) typing->close();
        if (dialog) dialog->kill();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        SetWindowRegistry(nullptr);
        MainWindows::setContext(nullptr, nullptr);
    }

    // Types the key "a" as the keyboard does; false when it could not.
    virtual bool typeA() = 0;
    // After a box has closed: what the platform does with the activation it held.
    virtual void boxClosed() {}

    // The window typed in is the active one, its field has the keyboard and is empty.
    void typeInTheWindow() {
        field->clear();
        typing->activateWindow();
        field->setFocus();
        ASSERT_TRUE(WaitUntil([this] {
            return QApplication::activeWindow() == typing && QApplication::focusWidget() == field;
        })) << "active: "
            << WindowName(QApplication::activeWindow());
    }

    // Closes what `closing` names beside the window typed in, then waits until the dialog has
    // settled where the front goes.
    void closeBeside(Closing closing) {
        QSignalSpy settled(dialog.data(), &frmIpatDlg::frontSettled);
        if (closing == Closing::BoxOfTheWindowAnswered) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                            QStringLiteral("入力を確認しました。"), QMessageBox::Ok, typing);
            box.setWindowModality(Qt::ApplicationModal);
            bool boxActive = false;
            QTimer answer;
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QApplication::activeWindow() != &box) return;
                boxActive = true;
                box.done(0);
            });
            answer.start();
            QTimer::singleShot(30000, &box, [&box] { box.done(0); });
            box.exec();
            answer.stop();
            ASSERT_TRUE(boxActive) << "the box never became the active window";
            boxClosed();
        } else {
            // Shown without taking the keyboard, as the odds download's box is; a platform that
            // activates it anyway has the window typed in activated again before it closes.
            QWidget progress(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowDoesNotAcceptFocus);
            progress.setAttribute(Qt::WA_ShowWithoutActivating);
            progress.setWindowTitle(QStringLiteral("オッズ取得"));
            progress.resize(260, 60);
            progress.show();
            ASSERT_TRUE(
                WaitUntil([&] { return progress.windowHandle() && progress.windowHandle()->isExposed(); }));
            ASSERT_NO_FATAL_FAILURE(typeInTheWindow());
            progress.hide();
        }
        ASSERT_TRUE(WaitUntil([&] { return !settled.isEmpty(); }))
            << "the dialog never settled the front after the close";
    }

    // The window typed in is active, its field has the keyboard, and a key typed lands in it.
    void expectTheKeyboardInTheField() {
        EXPECT_EQ(WindowName(QApplication::activeWindow()), "typing");
        EXPECT_EQ(WindowName(QApplication::focusWidget()), "field");
        ASSERT_TRUE(typeA());
        EXPECT_EQ(field->text().toStdString(), "a")
            << "the key did not reach the field; active: " << WindowName(QApplication::activeWindow());
    }

    QtWindowRegistry registry;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    QPointer<frmIpatDlg> dialog;
    QPointer<QDialog> typing;
    QLineEdit* field = nullptr;
};

// The cases every platform runs.
struct KeyboardCase {
    const char* what;
    Closing closing;
};
inline constexpr KeyboardCase kKeyboardCases[] = {
    {"a box of the window typed in answered", Closing::BoxOfTheWindowAnswered},
    {"a progress box of another window closing by itself", Closing::ProgressBoxClosesByItself},
};

}  // namespace kestrova::test
