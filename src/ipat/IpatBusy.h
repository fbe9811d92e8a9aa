#pragma once

namespace kestrova {

// The one process-wide mark that an IPAT driver is running. Only one driver runs at a time: a
// second one, or an information fetch asked for meanwhile, is refused at once.
class IpatBusy {
public:
    static bool active();
};

// Takes the mark for its life when it is free; `acquired()` tells whether it did.
class IpatBusyScope {
public:
    IpatBusyScope();
    ~IpatBusyScope();
    IpatBusyScope(const IpatBusyScope&) = delete;
    IpatBusyScope& operator=(const IpatBusyScope&) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired = false;
};

}  // namespace kestrova
