#include "ui/common/StackedRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <exception>
#include <vector>

#include "core/Fiber.h"
#include "core/SsLogging.h"

namespace kestrova {

namespace {

// A body running on its own stack, and the event-loop level it was last resumed at: its waits
// suspend it only at that level (inside a loop the body opened itself they run a nested loop).
struct OwnStack {
    std::unique_ptr<Fiber> fiber;
    int level = 0;
    QEventLoop* callerLoop = nullptr;  // where RunOnOwnStack waits for the end
    // The program's end came before the body's: from then on its waits end at once, as a time-out.
    bool cutShort = false;
    std::exception_ptr error;
};

// The runs on their own stacks of this (the interface) thread.
std::vector<std::weak_ptr<OwnStack>>& Stacks() {
    static std::vector<std::weak_ptr<OwnStack>> stacks;
    return stacks;
}

std::shared_ptr<OwnStack> StackOf(Fiber* fiber) {
    if (!fiber) return nullptr;
    for (const auto& weak : Stacks())
        if (auto s = weak.lock(); s && s->fiber.get() == fiber) return s;
    return nullptr;
}

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

// Goes on with the body where it waits; nothing when it runs now or has ended.
void Resume(const std::shared_ptr<OwnStack>& s) {
    if (!s->fiber || s->fiber->finished() || s->fiber->running()) return;
    s->level = LoopLevel();
    try {
        s->fiber->resume();
    } catch (...) {
        s->error = std::current_exception();
    }
    if (s->fiber->finished() && s->callerLoop) s->callerLoop->quit();
}

}  // namespace

void RunOnOwnStack(const std::function<void()>& body) {
    auto s = std::make_shared<OwnStack>();
    s->fiber = std::make_unique<Fiber>(body);
    Stacks().push_back(s);
    QEventLoop loop;
    s->callerLoop = &loop;
    Resume(s);
    // The body's events resume it from whichever loop delivers them; this loop only waits for
    // its end. Only the program's end (QCoreApplication::quit or exit, QThread::exit) quits it
    // before that: then every event loop, this one and any box's, returns at once without
    // delivering an event until the outermost one has returned, so nothing would resume the body
    // again. It goes on from here instead, each of its waits ending at once as a time-out ends it,
    // until it has ended: what it bought is kept and the program can end.
    if (!s->fiber->finished()) loop.exec();
    if (!s->fiber->finished()) {
        s->cutShort = true;
        AppLog.WarnLog("RunOnOwnStack: the program ends while a run waits; its waits end now");
        // Once it is cut short no wait suspends the body: this resume runs it to its end.
        while (!s->fiber->finished()) Resume(s);
    }
    s->callerLoop = nullptr;
    auto& stacks = Stacks();
    stacks.erase(
        std::remove_if(stacks.begin(), stacks.end(),
                       [&](const std::weak_ptr<OwnStack>& w) { return w.expired() || w.lock() == s; }),
        stacks.end());
    if (s->error) std::rethrow_exception(s->error);
}

struct StackedWait::State {
    bool woken = false;
    QEventLoop* loop = nullptr;
    std::weak_ptr<OwnStack> suspended;  // the body suspended in this wait
};

StackedWait::StackedWait() : m_state(std::make_shared<State>()) {}

StackedWait::~StackedWait() = default;

bool StackedWait::woken() const {
    return m_state->woken;
}

void StackedWait::exec() {
    if (m_state->woken) return;
    Fiber* fiber = Fiber::current();
    if (auto s = StackOf(fiber); s && LoopLevel() == s->level) {
        const std::weak_ptr<OwnStack> run = s;
        s.reset();
        const auto cutShort = [&run] {
            const auto r = run.lock();
            return r && r->cutShort;
        };
        m_state->suspended = run;
        while (!m_state->woken && !cutShort()) fiber->suspend();
        m_state->suspended.reset();
        return;
    }
    // Once the program's end has come this loop returns at once, unwoken: a time-out.
    QEventLoop loop;
    m_state->loop = &loop;
    loop.exec();
    m_state->loop = nullptr;
}

bool RunCutShort() {
    const auto s = StackOf(Fiber::current());
    return s && s->cutShort;
}

void StackedWait::wake() {
    m_state->woken = true;
    if (m_state->loop) m_state->loop->quit();
    // The body goes on from the event loop, never inside the handler that woke it (a page's
    // signal, a script's answer): posted, as a nested loop's return would be.
    if (auto s = m_state->suspended.lock())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = std::weak_ptr<OwnStack>(s)] {
                if (auto run = weak.lock()) Resume(run);
            },
            Qt::QueuedConnection);
}

}  // namespace kestrova
