#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bet/BetGlobals.h"

namespace kestrova {

// What the keypad edits and where it stood are the bet window's keypad globals (bet/BetGlobals.h):
// CalcMode 0 the amount box, 1 one row's stake, 2 an odds bound; CalcValue per mode, [2] = -1
// signalling a cancel; CalcTop/CalcLeft the position slots (twips), CalcPosIndex the slot in use.

// The keypad's display and keys, without a window. Loading reads the mode and its start value from
// the globals; confirm and cancel write the globals back as the keypad window does when it closes.
class CalcPad {
public:
    enum class Outcome { Open, Confirmed, Cancelled };

    // Form_Load: display, unit ("00円" or "倍") and length limit of the current CalcMode. A start
    // value that the display cannot hold (below 1 or too long) starts at 1.
    void load();

    const std::string& display() const { return m_display; }
    const std::string& unit() const { return m_unit; }
    int limit() const { return m_limit; }

    // cmdNum_Click: the digit replaces a lone "0" or is appended; past the limit it is dropped.
    void digit(int d);
    // cmdCLS_Click.
    void clear();
    // CmdOK_Click: "0" shows "０は設定できません。" and stays open; otherwise the value goes to
    // CalcValue[CalcMode], the position (top, left in twips) to the current slot, and it closes.
    Outcome confirm(int32_t top, int32_t left);
    // CmdCan_Click, and any close by the system: CalcValue[2] = -1 and the position is stored.
    Outcome cancel(int32_t top, int32_t left);

private:
    void storePosition(int32_t top, int32_t left);

    std::string m_display = "0";
    std::string m_unit;
    int m_limit = 4;
};

}  // namespace kestrova
