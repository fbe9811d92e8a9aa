#pragma once

#include <functional>
#include <string>
#include <utility>

namespace kestrova {

// What a download progress dialog shows: its message, its progress bar and whether its timer
// runs (interval in milliseconds, 0 stopped). The dialog window draws it.
struct ProgressState {
    std::string message;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    int timerInterval = 0;
};

// The part that every download dialog's logic shares: its state, told to the window after each
// change, and the window's close handler.
class ProgressDialogModel {
public:
    const ProgressState& state() const { return m_state; }
    // Called after each change of the state.
    void setChangeHandler(std::function<void(const ProgressState&)> handler) {
        m_changed = std::move(handler);
    }
    void setCloseHandler(std::function<void()> handler) { m_close = std::move(handler); }

protected:
    void changed() {
        if (m_changed) m_changed(m_state);
    }
    void close() {
        if (m_close) m_close();
    }
    // Restores the normal pointer and logs the failure of a dialog procedure (call in a catch).
    static void DialogFailure(const char* label) noexcept;

    ProgressState m_state;

private:
    std::function<void(const ProgressState&)> m_changed;
    std::function<void()> m_close;
};

}  // namespace kestrova
