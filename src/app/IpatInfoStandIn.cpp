#include "app/IpatInfoStandIn.h"

#include "core/Globals.h"

namespace kestrova {

int IpatInfoStandIn::GetIPATInfo(Grid& /*InGrid*/) {
    IpatErrCode = 0;
    return 0;
}

}  // namespace kestrova
