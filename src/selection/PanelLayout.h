#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// Choosing a bet type or a mode: clears the panel and lays it out (row titles, rows shown and
// enabled by the runner data, all-boxes, wheel options, the マルチ box).
class PanelLayout {
public:
    explicit PanelLayout(SelectionEngine& engine);

    // A bet type was chosen: 単勝 and 複勝 open in normal mode, the other six in formation mode.
    void OptSiki_Click(int16_t index);
    // A mode was chosen; does nothing (HosCD included) until the race's runner data is present.
    void OptHos_Click(int16_t index);
    // Clears the panel: outputs, ticks, all-boxes, the マルチ box, titles; every row hidden.
    void SikiCls();
    // Shows (visible -1) or hides (0) the horse (horse 1) or bracket (horse 0) lines of a row and
    // enables each by the runner data. Box values are not touched.
    void Chk_Use(int16_t row, int16_t horse, int16_t visible);
    // The race's runner data is present (`Uma1`(0) and `Waku1`(0) are numeric).
    bool UW_Chk();
    // The race has at least one runner.
    bool UWA_ALL_Chk();
    // Back to 単勝 normal.
    void Kumi_Ini();
    void ChkMLT_Click();

private:
    void layOut(int16_t mode);
    void titles(const char* row1, const char* row2, const char* row3);
    void showAll(int row);

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
