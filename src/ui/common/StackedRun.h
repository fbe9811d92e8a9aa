#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class QEventLoop;

namespace kestrova {

class Fiber;

// A run of steps that wait only on their own events. RunOnOwnStack runs `body` on a stack of its
// own; every StackedWait of the body then hands the thread back to the program's event loops
// instead of running one nested loop of its own, and the body goes on from the event loop that
// delivers its event, whichever it is. So a box, a question or a menu opened meanwhile (a nested
// loop of its own) does not hold the run: the run's events are delivered inside that box's loop,
// and the run goes on there. The caller of RunOnOwnStack waits in a nested loop until the body has
// ended: what follows the run (its end box) comes once the boxes opened above it have closed.
//
// Everything stays on the one thread: the body and the program's handlers take turns only where
// the body waits, exactly as they did around a nested loop.
//
// When the program's end comes before the body's (QCoreApplication::quit or exit while it waits),
// the body is not left waiting: its waits end at once, unwoken, as a time-out ends them, until it
// has ended, and RunOnOwnStack returns then.
void RunOnOwnStack(const std::function<void()>& body);

// True inside a body of RunOnOwnStack that the program's end has cut short: what it would start
// now (a page, a script) it leaves unstarted, as after a time-out.
bool RunCutShort();

// One wait for an event: `wake()` (from any handler on this thread) ends it. Waited for from the
// body of RunOnOwnStack, at the body's own level (not inside a box the body opened itself), the
// body is suspended until the wake; anywhere else, a nested event loop runs until then. Once the
// program's end has come, exec() returns at once without the wake (woken() false).
class StackedWait {
public:
    StackedWait();
    ~StackedWait();
    StackedWait(const StackedWait&) = delete;
    StackedWait& operator=(const StackedWait&) = delete;

    // Waits until wake() (at once when it was already called).
    void exec();
    void wake();
    bool woken() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace kestrova
