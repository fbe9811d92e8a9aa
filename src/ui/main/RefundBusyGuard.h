#pragma once

#include "core/Globals.h"

namespace kestrova {

// Holds RefundBusy at 1 for one refund fetch and always gives it back, however the fetch ends.
class RefundBusyGuard {
public:
    RefundBusyGuard() { RefundBusy = true; }
    ~RefundBusyGuard() { RefundBusy = false; }
    RefundBusyGuard(const RefundBusyGuard&) = delete;
    RefundBusyGuard& operator=(const RefundBusyGuard&) = delete;
};

// Sets a flag for the life of the guard (a loop marks itself running).
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace kestrova
