#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;
class GenerationDriver;

// The generators of the three-horse types: ３連複 (members joined by "－") and ３連単 (in finishing
// order, joined by "→"). Same contract as PairGenerators: append to `KumiStr`/`KumiCnt`, messages
// only with showMsg 1, false after a failure (logged).
class TripleGenerators {
public:
    explicit TripleGenerators(SelectionEngine& engine);

    bool KUMI_SANFUKU(int16_t showMsg);
    bool KUMI_SANTAN(int16_t showMsg);

private:
    void sanfukuWheel(int16_t showMsg);
    void santanWheel();

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
    GenerationDriver& m_driver;
};

}  // namespace kestrova
