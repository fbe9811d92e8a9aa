#pragma once

#include "core/UserInterface.h"

namespace kestrova {

// The application-wide pointer: the wait cursor while busy, the normal pointer otherwise. Setting
// the same state twice changes nothing (no stacked override cursors).
class QtPointerService : public PointerService {
public:
    ~QtPointerService() override;
    void setBusy(bool busy) override;
    void processEvents() override;
    bool busy() const { return m_busy; }

private:
    bool m_busy = false;
};

}  // namespace kestrova
