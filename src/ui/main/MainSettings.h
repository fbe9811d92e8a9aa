#pragma once

#include <cstdint>
#include <optional>

namespace kestrova {

// The main window's placement in twips as the settings keys hold it.
struct MainPlacement {
    bool maximise = false;  // M_Top blank: open maximised instead of placing the window
    std::optional<int32_t> top, left, width, height;  // nothing: keep the designed value
};

// The main window's settings keys (SYS_ENV M_Top, M_Left, M_Width, M_Height, MOS; USE_ENV OZCHK,
// KJN_MODE, SNDTIM; USE_OPT5 TFJV_Path, TFJV_SGN2..8) and their globals (MainGlobals.h).
class MainSettings {
public:
    // Reads the keys in that order. A key that cannot be read keeps its global; a blank value
    // takes its default (M_Top: maximise); a value that is not a number where one is expected is
    // logged as "frmMain:SetIniInfo<<…>>" and ends the reading at that key.
    static MainPlacement SetIniInfo();
    // Writes all sixteen keys in that order from the globals and the given placement (the window's
    // normal placement in twips); failures are ignored.
    static void PutIniInfo(int32_t top, int32_t left, int32_t width, int32_t height);
};

}  // namespace kestrova
