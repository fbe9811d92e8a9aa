#include "racedata/ProgressState.h"

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/StepTrap.h"

namespace kestrova {

void ProgressDialogModel::DialogFailure(const char* label) noexcept {
    const std::string description = CurrentErrorDescription();
    try {
        SetMousePointer(1);
    } catch (...) {
    }
    LogProcError(label, description);
}

}  // namespace kestrova
