/*
 * Passes four window names to FormLdChk in a fixed order to close them.
 */
#include "bet/DependentWindows.h"

#include "core/UserInterface.h"

namespace kestrova {

void wClose() {
    for (const char* name : {"frmUserOpt", "frmDataAls", "frmODDS", "frmRaceRst"}) FormLdChk(name, 1);
}

}  // namespace kestrova
