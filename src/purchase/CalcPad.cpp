/*
 * Keeps the digits typed on a keypad as text and exchanges start value, result and window position
 * with its callers through the Calc globals. A caller sets CalcMode before load(), which picks the
 * unit, the length limit and the start text; digit() and clear() then edit that text. confirm() or
 * cancel() ends the entry, and the caller reads CalcValue afterwards to learn which of the two
 * happened.
 */
#include "purchase/CalcPad.h"

#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

void CalcPad::load() {
    AppLog.InfoLog("frmCalc:Form_Load");
    clear();
    // An unknown mode is treated as 0 here and in confirm(), which keeps the CalcValue index
    // inside its three slots.
    const int mode = CalcMode >= 0 && CalcMode <= 2 ? CalcMode : 0;
    m_unit = mode == 2 ? "倍" : "00円";
    m_limit = mode == 2 ? 6 : 4;
    const int32_t start = CalcValue[static_cast<size_t>(mode)];
    const std::string text = std::to_string(start);
    // In mode 0 a start of 9999 is kept, while 12345 has five digits against a limit of 4 and
    // becomes "1".
    m_display = start >= 1 && static_cast<int>(text.size()) <= m_limit ? text : "1";
}

void CalcPad::clear() {
    m_display.assign(1, '0');
}

void CalcPad::digit(int d) {
    if (d < 0 || d > 9) return;
    // Replacing a lone zero keeps leading zeros out, so confirm() can recognise zero by comparing
    // with "0" alone.
    if (m_display == "0") {
        m_display = std::to_string(d);
        return;
    }
    if (static_cast<int>(m_display.size()) >= m_limit) return;
    m_display += static_cast<char>('0' + d);
}

void CalcPad::storePosition(int32_t top, int32_t left) {
    const size_t slot = CalcPosIndex >= 0 && CalcPosIndex <= 2 ? static_cast<size_t>(CalcPosIndex) : 0;
    CalcTop[slot] = top;
    CalcLeft[slot] = left;
}

CalcPad::Outcome CalcPad::confirm(int32_t top, int32_t left) {
    if (m_display == "0") {
        MsgInfo("０は設定できません。");
        return Outcome::Open;
    }
    const int mode = CalcMode >= 0 && CalcMode <= 2 ? CalcMode : 0;
    // The display holds digits only, at most six of them, so std::stoi can neither fail nor
    // overflow.
    CalcValue[static_cast<size_t>(mode)] = std::stoi(m_display);
    storePosition(top, left);
    return Outcome::Confirmed;
}

CalcPad::Outcome CalcPad::cancel(int32_t top, int32_t left) {
    // The signal goes to slot 2 whatever the mode is. A confirmed value is at least 1, so -1
    // cannot be mistaken for an entry; the callers set the slot back to 1 after seeing it.
    CalcValue[2] = -1;
    storePosition(top, left);
    return Outcome::Cancelled;
}

}  // namespace kestrova
