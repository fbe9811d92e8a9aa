#include "ipat/IpatBusy.h"

namespace kestrova {

namespace {
// Interface thread only.
bool g_driver = false;  // a driver runs
bool g_vote = false;    // a vote holds the mark
}  // namespace

bool IpatBusy::active() { return g_driver || g_vote; }

IpatBusyScope::IpatBusyScope(bool ofVote) {
    if (g_driver || (g_vote && !ofVote)) return;
    g_driver = true;
    m_acquired = true;
}

IpatBusyScope::~IpatBusyScope() {
    if (m_acquired) g_driver = false;
}

IpatVoteHold::IpatVoteHold() {
    if (g_driver || g_vote) return;
    g_vote = true;
    m_acquired = true;
}

IpatVoteHold::~IpatVoteHold() {
    if (m_acquired) g_vote = false;
}

}  // namespace kestrova
