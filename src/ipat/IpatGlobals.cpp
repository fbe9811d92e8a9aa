#include "ipat/IpatGlobals.h"

namespace kestrova {

std::string IpatErrMsg;
int16_t IpatVoteOK = 0;

}  // namespace kestrova
