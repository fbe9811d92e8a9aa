#include "ipat/IpatBusy.h"

namespace kestrova {

namespace {
bool g_busy = false;  // interface thread only
}

bool IpatBusy::active() { return g_busy; }

IpatBusyScope::IpatBusyScope() {
    if (g_busy) return;
    g_busy = true;
    m_acquired = true;
}

IpatBusyScope::~IpatBusyScope() {
    if (m_acquired) g_busy = false;
}

}  // namespace kestrova
