#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// The click handler of row 1 and its rules by bet type and mode: the limits of the normal modes,
// the same-bracket (ゾロ目) rules, the bracket-wheel axis, the hand-over to the one-per-row, wheel
// and two-axis rules, and the release of the row's all-box.
class RowOneRules {
public:
    explicit RowOneRules(SelectionEngine& engine);

    // Guard, rule of the bet type, then the regeneration (unless `EditSkip` is 1).
    void chk1_Click(int16_t line);

    void Chk1Chk_TANFUKU(int16_t line);
    void Chk1Chk_WAKUREN(int16_t line);
    void Chk1Chk_UMAREN_WIDE(int16_t line);
    void Chk1Chk_UMATAN(int16_t line);
    void Chk1Chk_SANRENFUKU(int16_t line);
    void Chk1Chk_SANRENTAN(int16_t line);

    // Unticks box `line` of row 1 with "これ以上選択できません！" when the row holds `limit` or more
    // ticks (the box just ticked counted). Leaves `ChkGuard` as it is.
    void Chk1Chk(int16_t line, int16_t limit);
    // flag 1: box `line` becomes the only ticked box of lines 0..last; any other flag: every enabled
    // box but `line` is ticked. Disabled boxes end unticked. Raises `ChkGuard` while it works.
    void Chk1Chk_On_Off(int16_t line, int16_t last, int16_t flag);

private:
    // Runs a rule body with `ChkGuard` raised, cleared on every way out.
    template <class Body>
    void guardedRule(const char* name, Body&& body);
    // Modes 2 and 3: when "全通り" is ticked and box `line` was just unticked, the all-box goes off
    // and every other enabled line of the row is ticked again.
    void releaseAllBox(int16_t line, int16_t last);

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
