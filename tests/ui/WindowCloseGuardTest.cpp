// The close of a window held while one of its handlers runs, and sent again once the last ends.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/UserInterface.h"
#include "support/NestedLoop.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowCloseGuard.h"

namespace kestrova {
namespace {

using test::FlushPostedEvents;
using test::SpinWhile;

// Counts the close events that reached the window's own handler.
class CountingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        e->accept();
    }
};

TEST(WindowCloseGuardTest, ACloseSentDuringAHandlersWaitIsDoneOnceTheHandlerEnds) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    struct Way {
        const char* name;
        std::function<void(QWidget*)> send;
    };
    const Way ways[] = {
        {"close()", [](QWidget* w) { w->close(); }},
        {"unload", [](QWidget*) { FormLdChk("frmGuarded", 1); }},
        {"twice",
         [](QWidget* w) {
             w->close();
             w->close();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<CountingWindow> w = new CountingWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        registry.add(w, QStringLiteral("frmGuarded"));
        WindowCloseGuard::install(w);
        w->show();
        bool aliveAfterWait = false;
        {
            WindowCloseGuard::Busy busy(w);
            EXPECT_TRUE(WindowCloseGuard::busy(w));
            EXPECT_TRUE(WindowCloseGuard::anyBusy());
            SpinWhile([&] { way.send(w); });
            aliveAfterWait = !w.isNull() && w->isVisible();
            EXPECT_TRUE(!w.isNull() && w->closes == 0);
        }
        EXPECT_TRUE(aliveAfterWait);
        EXPECT_FALSE(WindowCloseGuard::anyBusy());
        // Not under the handler that has just ended either: from the event loop.
        EXPECT_FALSE(w.isNull());
        FlushPostedEvents();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(registry.find("frmGuarded"), -1);
    }
    SetWindowRegistry(nullptr);
}

TEST(WindowCloseGuardTest, NestedHandlersHoldTheCloseUntilTheOutermostEnds) {
    QPointer<QWidget> w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    {
        WindowCloseGuard::Busy outer(w);
        {
            WindowCloseGuard::Busy inner(w);
            SpinWhile([&] { EXPECT_FALSE(w->close()); });
        }
        FlushPostedEvents();
        EXPECT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(WindowCloseGuard::install(w)->closePending());
    }
    FlushPostedEvents();
    EXPECT_TRUE(w.isNull());
}

TEST(WindowCloseGuardTest, AnIdleWindowClosesAtOnceAndAWindowNotAskedStaysOpen) {
    auto w = std::make_unique<QWidget>();
    w->show();
    WindowCloseGuard::install(w.get());
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    w->show();
    { WindowCloseGuard::Busy busy(w.get()); }
    FlushPostedEvents();
    EXPECT_TRUE(w->isVisible());
}

// A dialog refusing its own close keeps refusing it when the close is sent again.
TEST(WindowCloseGuardTest, TheWindowsOwnAnswerToTheHeldCloseStands) {
    class Refusing : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    } w;
    w.show();
    {
        WindowCloseGuard::Busy busy(&w);
        EXPECT_FALSE(w.close());
    }
    FlushPostedEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(WindowCloseGuard::install(&w)->closePending());
}

// The main window's end waits for every guarded window; a window deleted under its handler all
// the same stops counting.
TEST(WindowCloseGuardTest, TheMainWindowsEndWaitsForEveryHandlerOfEveryWindow) {
    CountingWindow mainWindow;
    mainWindow.show();
    QPointer<QWidget> a = new QWidget;
    auto b = std::make_unique<QWidget>();
    {
        WindowCloseGuard::Busy busyA(a);
        {
            WindowCloseGuard::Busy busyB(b.get());
            WindowCloseGuard::closeWhenAllIdle(&mainWindow);
            b.reset();  // deleted by its owner meanwhile
        }
        FlushPostedEvents();
        EXPECT_EQ(mainWindow.closes, 0);
        EXPECT_TRUE(WindowCloseGuard::anyBusy());
    }
    EXPECT_FALSE(WindowCloseGuard::anyBusy());
    FlushPostedEvents();
    EXPECT_EQ(mainWindow.closes, 1);
    delete a;
    // With nothing running, at once (from the event loop).
    mainWindow.show();
    WindowCloseGuard::closeWhenAllIdle(&mainWindow);
    FlushPostedEvents();
    EXPECT_EQ(mainWindow.closes, 2);
}

// A window's close waiting for the user (its save question) holds the main window's end without
// holding any close; the user keeping that window open drops the end, also one already released
// and not yet sent.
TEST(WindowCloseGuardTest, AnEndWaitsForACloseThatAsksAndIsDroppedWhenTheWindowStays) {
    struct Case {
        const char* name;
        bool kept;     // the asking window stays open
        bool release;  // the end is released (the wait ends) before the drop
    } cases[] = {{"closed", false, false}, {"kept", true, false}, {"kept after the release", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingWindow mainWindow;
        mainWindow.show();
        auto asking = std::make_unique<QWidget>();
        asking->show();
        {
            WindowCloseGuard::Waiting answer;
            EXPECT_TRUE(WindowCloseGuard::anyBusy());
            EXPECT_FALSE(WindowCloseGuard::busy(asking.get()));
            EXPECT_TRUE(asking->close());  // its own closes are not held
            WindowCloseGuard::closeWhenAllIdle(&mainWindow);
            FlushPostedEvents();
            EXPECT_EQ(mainWindow.closes, 0);
            if (c.kept && !c.release) WindowCloseGuard::dropClosesWhenAllIdle();
        }
        if (c.kept && c.release) WindowCloseGuard::dropClosesWhenAllIdle();
        FlushPostedEvents();
        EXPECT_EQ(mainWindow.closes, c.kept ? 0 : 1);
    }
}

// A close held under a handler and taken over by another (the main window's end) is not sent
// when the handler ends.
TEST(WindowCloseGuardTest, AHeldCloseTakenOverIsNotSentAgain) {
    auto w = std::make_unique<CountingWindow>();
    w->show();
    {
        WindowCloseGuard::Busy busy(w.get());
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(WindowCloseGuard::install(w.get())->takeHeldClose());
        EXPECT_FALSE(WindowCloseGuard::install(w.get())->takeHeldClose());
    }
    FlushPostedEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->closes, 0);
}

}  // namespace
}  // namespace kestrova
