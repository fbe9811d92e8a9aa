#include "ipat/IpatGlobals.h"

namespace kestrova {

std::string IpatErrMsg;
int16_t IpatVoteOK = 0;
std::string IpatRcptText;

}  // namespace kestrova
