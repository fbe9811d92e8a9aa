#pragma once

#include "core/Grid.h"

namespace kestrova {

// What the data store asks of the IPAT automation for its grid 50. The application wires the
// IPAT browser window behind it.
class IpatInfoSource {
public:
    virtual ~IpatInfoSource() = default;
    // True while an IPAT run is in progress: the store then keeps grid 50 as it is and asks for
    // nothing.
    virtual bool Busy() const { return false; }
    // Logs in to the IPAT site and appends the meeting and sales information to `InGrid` (one
    // empty row of 15 columns when called) from its first row on; fills the balance in IpatInfo.
    // Closes its own window at the end, also after a failure. The result is not used.
    virtual int GetIPATInfo(Grid& InGrid) = 0;
};

}  // namespace kestrova
