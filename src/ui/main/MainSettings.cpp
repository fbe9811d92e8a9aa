/*
 * Moves the main window's settings between the ini file and the globals, with the window placement
 * passed as a result or as arguments. In SetIniInfo a failed read leaves the target alone, a blank
 * value sets a default and other text is converted; the first conversion that throws ends the
 * reading. PutIniInfo writes the same keys back. Both catch standard exceptions and log them.
 */
#include "ui/main/MainSettings.h"

#include <stdexcept>
#include <string>

#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {
namespace {

// Reads one key as text: nothing when the read failed, else the trimmed value.
std::optional<std::string> ReadKey(const std::string& ini, const char* section, const std::string& key) {
    std::string value;
    if (!GetIniSetting(ini, section, key, "", value)) return std::nullopt;
    return Trim(value);
}

// Throws on text that does not parse, which takes SetIniInfo straight to its catch block. Callers
// pass the limits of the type they cast the result to.
int64_t ToWhole(const std::string& key, const std::string& text, int64_t min, int64_t max) {
    const auto v = ParseWholeNumber(text, min, max);
    if (!v) throw std::runtime_error("Type mismatch (" + key + ")");
    return *v;
}

}  // namespace

MainPlacement MainSettings::SetIniInfo() {
    constexpr const char* kLabel = "frmMain:SetIniInfo";
    AppLog.TraceLog(kLabel);
    MainPlacement placement;
    try {
        const std::string ini = IniFilePath();
        // A blank value leaves the target unset, so the designed value applies; M_Top alone also
        // asks for a maximised window.
        const auto longKey = [&](const char* key, std::optional<int32_t>& target, bool maximiseWhenBlank) {
            const auto text = ReadKey(ini, "SYS_ENV", key);
            if (!text) return;
            if (text->empty()) {
                if (maximiseWhenBlank) placement.maximise = true;
                return;
            }
            target = static_cast<int32_t>(ToWhole(key, *text, INT32_MIN, INT32_MAX));
        };
        // A failed read returns before the assignment and keeps the global, whereas a blank value
        // overwrites it with 0.
        const auto intKey = [&](const char* section, const char* key, int16_t& target) {
            const auto text = ReadKey(ini, section, key);
            if (!text) return;
            target = text->empty() ? 0 : static_cast<int16_t>(ToWhole(key, *text, INT16_MIN, INT16_MAX));
        };
        const auto textKey = [&](const std::string& key, std::string& target, const char* blank) {
            const auto text = ReadKey(ini, "USE_OPT5", key);
            if (!text) return;
            target = text->empty() ? blank : *text;
        };

        longKey("M_Top", placement.top, true);
        longKey("M_Left", placement.left, false);
        longKey("M_Width", placement.width, false);
        longKey("M_Height", placement.height, false);
        intKey("SYS_ENV", "MOS", MosFlag);
        // Follows the same three cases as intKey, but with a Currency value.
        if (const auto text = ReadKey(ini, "USE_ENV", "OZCHK")) {
            if (text->empty()) {
                OZCHK = Currency();
            } else {
                const auto v = ParseCurrency(*text);
                if (!v) throw std::runtime_error("Type mismatch (OZCHK)");
                OZCHK = *v;
            }
        }
        intKey("USE_ENV", "KJN_MODE", KJN_MODE);
        intKey("USE_ENV", "SNDTIM", SNDTIM);
        textKey("TFJV_Path", TFJV_Path, "");
        // Index 0 belongs to TFJV_SGN2 and index 6 to TFJV_SGN8; PutIniInfo uses the same offset.
        for (int i = 0; i < 7; ++i) textKey("TFJV_SGN" + std::to_string(i + 2), TFJV_SGN[i], "000");
    } catch (const std::exception& e) {
        // What was read before the exception stays. A bad MOS, for example, keeps the four
        // placement values but leaves OZCHK and the later keys unread.
        LogProcError(kLabel, e.what());
    }
    return placement;
}

// Only the placement comes from the caller, so the globals must already hold the values to be
// saved.
void MainSettings::PutIniInfo(int32_t top, int32_t left, int32_t width, int32_t height) {
    constexpr const char* kLabel = "frmMain:PutIniInfo";
    AppLog.TraceLog(kLabel);
    try {
        const std::string ini = IniFilePath();
        WriteIniSetting(ini, "SYS_ENV", "M_Top", std::to_string(top));
        WriteIniSetting(ini, "SYS_ENV", "M_Left", std::to_string(left));
        WriteIniSetting(ini, "SYS_ENV", "M_Width", std::to_string(width));
        WriteIniSetting(ini, "SYS_ENV", "M_Height", std::to_string(height));
        WriteIniSetting(ini, "SYS_ENV", "MOS", std::to_string(MosFlag));
        WriteIniSetting(ini, "USE_ENV", "OZCHK", OZCHK.toString());
        WriteIniSetting(ini, "USE_ENV", "KJN_MODE", std::to_string(KJN_MODE));
        WriteIniSetting(ini, "USE_ENV", "SNDTIM", std::to_string(SNDTIM));
        WriteIniSetting(ini, "USE_OPT5", "TFJV_Path", TFJV_Path);
        for (int i = 0; i < 7; ++i)
            WriteIniSetting(ini, "USE_OPT5", "TFJV_SGN" + std::to_string(i + 2), TFJV_SGN[i]);
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

}  // namespace kestrova
