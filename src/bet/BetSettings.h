#pragma once

#include <array>
#include <string>

namespace kestrova {

// The bet window's own keys of the settings file (section USE_ENV): the odds filter bounds as
// their labels show them (OZFF, OZFT), the keypad's last amounts (CALC_DEFT, CALC_DEFM into
// CalcValue(0..1)) and its three remembered positions (CALC1_Top..CALC3_Left into CalcTop and
// CalcLeft).
struct OddsFilterCaptions {
    std::array<std::string, 2> bound{"9999", "999999"};  // lblOZF(0), lblOZF(1)
};

// Reads the ten keys. A blank key keeps the label's text or the position, and sets an amount to 1.
// A value that is not a 32-bit number (decimals round half to even) gets that key's default and
// is logged by key name; the keys after it are still read.
void SetIniInfo(const std::string& iniPath, OddsFilterCaptions& captions);

// Writes the ten keys (the captions as they stand, the numbers as decimal text). Every key is
// attempted; false when any write failed (each failure logged).
bool PutIniInfo(const std::string& iniPath, const OddsFilterCaptions& captions);

}  // namespace kestrova
