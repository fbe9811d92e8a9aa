#pragma once

#include "racedata/IpatInfoSource.h"

namespace kestrova {

// The IPAT information of grid 50 while the program has no IPAT automation: no meeting and no
// balance. The grid stays as the store hands it over (one empty row), the error code is 0.
class IpatInfoStandIn : public IpatInfoSource {
public:
    int GetIPATInfo(Grid& InGrid) override;
};

}  // namespace kestrova
