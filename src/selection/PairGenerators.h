#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;
class GenerationDriver;

// The generators of the bet types with one or two members: 単勝/複勝, 枠連, 馬連/ワイド and 馬単. Each
// reads the rows in the current mode, appends its combinations to `KumiStr` and counts them in
// `KumiCnt` (the normal modes of the two-member types set their single combination without a comma
// instead). showMsg 1 shows the refusal of an incomplete normal-mode selection. Each returns false
// after a failure (logged), in which case what it appended is incomplete.
class PairGenerators {
public:
    explicit PairGenerators(SelectionEngine& engine);

    bool KUMI_TAN_FUKU(int16_t showMsg);
    bool KUMI_WAKUREN(int16_t showMsg);
    bool KUMI_UMAREN_WAIDO(int16_t showMsg);
    bool KUMI_UMATAN(int16_t showMsg);

private:
    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
    GenerationDriver& m_driver;
};

}  // namespace kestrova
