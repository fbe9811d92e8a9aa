#pragma once

#include <signal.h>

#include <QObject>
#include <array>
#include <string>

class QSocketNotifier;

namespace kestrova {

// The system's requests that the program end: SIGTERM (a desktop's logout, a shutdown), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C). Each ends the program's event loop as the program's own end
// does, so that a running vote is cut short and keeps what it bought: the handler only wakes the
// loop (one byte on a socket pair); the loop then logs the signal, closes the modal boxes open as
// Esc would (their questions count as unanswered), and exits with 128 + the signal's number, the
// status a shell reports for it. After the first signal the handling the process had before comes
// back, so a second one ends the program at once.
//
// One instance at a time, made and destroyed on the interface thread; a signal the process was
// started to ignore (nohup) stays ignored.
class EndSignals : public QObject {
public:
    EndSignals();
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the socket pair could not be made (logged): the signals keep their old handling.
    bool installed() const { return m_notifier != nullptr; }
    // The signal that ended the loop; 0 while none came.
    int received() const { return m_received; }
    // "SIGTERM", "SIGHUP", "SIGINT"; "signal N" for another number.
    static std::string nameOf(int signo);

private:
    void onWoken();
    void restore();

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
    std::array<int, 2> m_fds = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, 3> m_previous{};
    std::array<bool, 3> m_handled{};
    int m_received = 0;
};

}  // namespace kestrova
