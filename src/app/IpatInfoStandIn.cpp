#include "app/IpatInfoStandIn.h"

#include "ui/main/MainGlobals.h"

namespace kestrova {

int IpatInfoStandIn::GetIPATInfo(Grid& /*InGrid*/) {
    IpatErrCode = 0;
    return 0;
}

}  // namespace kestrova
