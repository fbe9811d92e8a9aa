#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// The ３連単 wheels with two axes (wheel codes 5 "１・２着", 6 "１・３着", 7 "２・３着"): two axis rows
// of one horse each and a partner row whose all-box stands for every runner but the axes.
class TrifectaAxisRules {
public:
    explicit TrifectaAxisRules(SelectionEngine& engine);

    void Chk1Chk_SANTAN12(int16_t line);
    void Chk2Chk_SANTAN12(int16_t line);
    void Chk3Chk_SANTAN12(int16_t line);
    void Chk1Chk_SANTAN13(int16_t line);
    void Chk2Chk_SANTAN13(int16_t line);
    void Chk3Chk_SANTAN13(int16_t line);
    void Chk1Chk_SANTAN23(int16_t line);
    void Chk2Chk_SANTAN23(int16_t line);
    void Chk3Chk_SANTAN23(int16_t line);

    // A click in axis row `own`: it holds exactly the clicked line, which is excluded from the other
    // axis row and from the partner row.
    void axisRowRule(const char* name, int own, int other, int partner, int16_t line);
    // A click in partner row `partner`, with axis rows a and b.
    void partnerRowRule(const char* name, int partner, int axisA, int axisB, int16_t line);

private:
    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
