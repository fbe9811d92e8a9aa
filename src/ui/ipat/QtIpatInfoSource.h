#pragma once

#include "ipat/IpatDriver.h"
#include "racedata/IpatInfoSource.h"

namespace kestrova {

class QtWindowRegistry;

// Grid 50's IPAT information from a new IPAT browser window for each fetch. While an IPAT driver
// runs, a fetch is refused at once and the store keeps its grid.
class QtIpatInfoSource : public IpatInfoSource {
public:
    // `windows`: where the browser window is registered; null: the main windows' registry.
    explicit QtIpatInfoSource(QtWindowRegistry* windows = nullptr, IpatTimeouts timeouts = IpatTimeouts());
    bool Busy() const override;
    int GetIPATInfo(Grid& InGrid) override;

private:
    QtWindowRegistry* m_windows;
    IpatTimeouts m_timeouts;
};

}  // namespace kestrova
