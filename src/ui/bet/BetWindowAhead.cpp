#include "ui/bet/BetWindowAhead.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/bet/frmKaime.h"

namespace kestrova {
namespace {

// How long the program waits, with no bet window, before it builds one ahead: long enough for
// the calendar to be painted first, shorter than a person takes to pick a race.
constexpr int kAheadDelayMs = 300;

struct Ahead {
    std::function<QtWindowRegistry*()> registry;
    std::unique_ptr<QTimer> timer;
    QPointer<frmKaime> window;
};
Ahead& ahead() {
    static Ahead a;
    return a;
}

void buildAhead() {
    Ahead& a = ahead();
    if (!a.registry || a.window) return;
    QtWindowRegistry* windows = a.registry();
    // An open bet window (also one being set up) is the window: the next is built once it is gone.
    // Nothing is built while the program ends.
    if (!windows || AppClosing || KaimeForm || FormLdChk("frmKaime", 0)) return;
    auto* form = new frmKaime(*windows, frmKaime::Unopened{});
    form->ensurePolished();
    a.window = form;
}

void scheduleAhead() {
    Ahead& a = ahead();
    if (a.timer && !a.window) a.timer->start();
}

frmKaime* takeAhead(QtWindowRegistry& windows) {
    Ahead& a = ahead();
    if (a.timer) a.timer->stop();
    frmKaime* form = a.window.data();
    a.window.clear();
    if (form && &form->registry() != &windows) {
        delete form;
        form = nullptr;
    }
    return form;
}

}  // namespace

QWidget* OpenBetWindow(QtWindowRegistry& windows) {
    if (RefuseBetWindowWhileVoting()) return nullptr;
    if (KaimeForm && KaimeForm->busy()) {
        AppLog.WarnLog("frmKaime: a bet window is still being set up; no second one is opened");
        return nullptr;
    }
    frmKaime* form = takeAhead(windows);
    if (!form) form = new frmKaime(windows, frmKaime::Unopened{});
    QObject::connect(form, &QObject::destroyed, [] { scheduleAhead(); });
    form->open();
    if (form->refused()) {
        form->close();  // after its set-up: the calendar comes back, nothing is saved
        return nullptr;
    }
    KaimeForm = form;
    return form;
}

void KeepBetWindowAhead(std::function<QtWindowRegistry*()> registry) {
    Ahead& a = ahead();
    a.registry = std::move(registry);
    if (!a.timer) {
        a.timer = std::make_unique<QTimer>();
        a.timer->setSingleShot(true);
        a.timer->setInterval(kAheadDelayMs);
        QObject::connect(a.timer.get(), &QTimer::timeout, [] { buildAhead(); });
    }
    scheduleAhead();
}

void DropBetWindowAhead() {
    Ahead& a = ahead();
    a.timer.reset();
    a.registry = {};
    delete a.window.data();
    a.window.clear();
}

bool BetWindowAheadReady() {
    return !ahead().window.isNull();
}

}  // namespace kestrova
