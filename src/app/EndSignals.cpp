#include "app/EndSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/SsLogging.h"

namespace kestrova {

namespace {
// The socket the handler writes to; -1 while no instance listens. Set before the handlers are
// installed and cleared after they are gone.
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: one write that never blocks, errno kept.
void OnEndSignal(int signo) {
    const int saved = errno;
    const int fd = g_wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}
}  // namespace

EndSignals::EndSignals() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        AppLog.ErrorLog(std::string("Main:EndSignals<<socketpair: ") + std::strerror(errno) + ">>");
        return;
    }
    m_fds = {fds[0], fds[1]};
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onWoken(); });
    g_wakeFd.store(m_fds[1]);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction old {};
        if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        m_handled[i] = sigaction(kSignals[i], &action, &m_previous[i]) == 0;
    }
}

EndSignals::~EndSignals() {
    restore();
    g_wakeFd.store(-1);
    delete m_notifier;
    for (int fd : m_fds)
        if (fd >= 0) ::close(fd);
}

void EndSignals::restore() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (!m_handled[i]) continue;
        sigaction(kSignals[i], &m_previous[i], nullptr);
        m_handled[i] = false;
    }
}

std::string EndSignals::nameOf(int signo) {
    switch (signo) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "signal " + std::to_string(signo);
    }
}

void EndSignals::onWoken() {
    unsigned char bytes[16];
    int signo = 0;
    for (ssize_t n; (n = ::read(m_fds[0], bytes, sizeof bytes)) > 0;)
        if (signo == 0) signo = bytes[0];
    if (signo == 0 || m_received != 0) return;
    m_received = signo;
    restore();
    AppLog.WarnLog("Main:" + nameOf(signo) + " received: the program ends (status " +
                   std::to_string(128 + signo) + ")");
    // Nobody may be there to answer: an open question is left unanswered, as by Esc, rather than
    // taking its escape button once the loop has been told to exit.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    QCoreApplication::exit(128 + signo);
}

}  // namespace kestrova
