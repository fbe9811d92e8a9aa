/*
 * Moves the bet window's remembered values between one INI section and two places: the caption
 * struct passed in and the globals CalcValue, CalcTop and CalcLeft. SetIniInfo pulls each key
 * through readNumber, which turns an unreadable, blank or malformed value into an empty optional,
 * so that the calling line decides the default. PutIniInfo writes the same keys back as text, so a
 * key added to one belongs in the other.
 */
#include "bet/BetSettings.h"

#include <cstdint>
#include <limits>

#include "bet/BetGlobals.h"
#include "core/Currency.h"
#include "core/IniFile.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova {

namespace {

constexpr const char* kSection = "USE_ENV";
constexpr const char* kPositionKeys[3][2] = {{"CALC1_Top", "CALC1_Left"},
                                              {"CALC2_Top", "CALC2_Left"},
                                              {"CALC3_Top", "CALC3_Left"}};

// The key's value as a 32-bit whole number; nothing when blank or when it is not one (logged).
std::optional<int32_t> readNumber(const std::string& path, const char* key) {
    std::string text;
    if (!GetIniSetting(path, kSection, key, "", text)) {
        AppLog.ErrorLog(std::string("frmKaime:SetIniInfo<<") + key + " could not be read>>");
        return std::nullopt;
    }
    const std::string trimmed = Trim(text);
    // A blank key is a normal state, so it returns empty without a log entry.
    if (trimmed.empty()) return std::nullopt;
    // These limits keep the parsed value inside int32_t, so the cast at the end loses nothing.
    const auto n = ParseWholeNumber(trimmed, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!n) {
        AppLog.ErrorLog(std::string("frmKaime:SetIniInfo<<") + key + " \"" + trimmed +
                        "\" is not a number; its default is used>>");
        return std::nullopt;
    }
    return static_cast<int32_t>(*n);
}

}  // namespace

void SetIniInfo(const std::string& path, OddsFilterCaptions& captions) {
    const char* boundKeys[2] = {"OZFF", "OZFT"};
    for (int i = 0; i < 2; ++i) {
        // The caption is rebuilt from the parsed number, so "2.5" is shown as "2"; without a
        // number the old text stays.
        if (const auto n = readNumber(path, boundKeys[i])) captions.bound[i] = std::to_string(*n);
    }
    // Unlike the positions below, an amount is overwritten even when its key gives no number.
    CalcValue[0] = readNumber(path, "CALC_DEFT").value_or(1);
    CalcValue[1] = readNumber(path, "CALC_DEFM").value_or(1);
    for (int slot = 0; slot < 3; ++slot) {
        if (const auto top = readNumber(path, kPositionKeys[slot][0])) CalcTop[slot] = *top;
        if (const auto left = readNumber(path, kPositionKeys[slot][1])) CalcLeft[slot] = *left;
    }
}

bool PutIniInfo(const std::string& path, const OddsFilterCaptions& captions) {
    bool ok = true;
    const auto write = [&](const char* key, const std::string& value) {
        if (!WriteIniSetting(path, kSection, key, value)) {
            AppLog.ErrorLog(std::string("frmKaime:PutIniInfo<<") + key + " could not be written>>");
            // Never set back to true, so one failed key decides the result while later keys are
            // still written.
            ok = false;
        }
    };
    write("OZFF", captions.bound[0]);
    write("OZFT", captions.bound[1]);
    write("CALC_DEFT", std::to_string(CalcValue[0]));
    write("CALC_DEFM", std::to_string(CalcValue[1]));
    for (int slot = 0; slot < 3; ++slot) {
        write(kPositionKeys[slot][0], std::to_string(CalcTop[slot]));
        write(kPositionKeys[slot][1], std::to_string(CalcLeft[slot]));
    }
    return ok;
}

}  // namespace kestrova
