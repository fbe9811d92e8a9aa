#pragma once

#include <string>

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

}  // namespace kestrova
