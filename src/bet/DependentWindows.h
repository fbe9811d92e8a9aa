#pragma once

namespace kestrova {

// wClose: closes the windows that belong to the bet window's race, in this order: the analysis
// user options frmUserOpt, the analysis window frmDataAls, the odds window frmODDS and the result
// window frmRaceRst; those not loaded are skipped.
void wClose();

}  // namespace kestrova
