#pragma once

#include <cstdint>
#include <memory>

#include "selection/SelectionEvents.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

class PanelLayout;
class WheelKinds;
class GenerationDriver;
class PairGenerators;
class TripleGenerators;
class RowOneRules;
class RowTwoThreeRules;
class OrderedRowRules;
class WheelRules;
class TrifectaAxisRules;
class UserMarkExpansion;
class UserMarkHost;

// The selection panel of the bet window without its widgets: the panel state, the rules that keep
// the rows consistent and the combination generators. The window forwards the user's clicks to the
// click* functions and redraws from panel(); the generated text is panel().TxtKUMI, the count
// panel().lblTensu. Messages go through MsgInfo. Not copyable; one engine per bet window.
class SelectionEngine : public SelectionEvents {
public:
    SelectionEngine();
    ~SelectionEngine() override;
    SelectionEngine(const SelectionEngine&) = delete;
    SelectionEngine& operator=(const SelectionEngine&) = delete;

    SelectionPanel& panel() { return m_panel; }
    const SelectionPanel& panel() const { return m_panel; }

    // The race set-up's runner data of the current race.
    void setRunnerData(const RunnerData& data) { m_panel.setRunnerData(data); }
    // The horse table and purchase list behind the user-mark expansion; nullptr detaches them.
    void setUserMarkHost(UserMarkHost* host);

    // --- user actions. A click on a disabled (or hidden) control does nothing, as with the widgets.
    void clickOptSiki(int16_t index);
    void clickOptHos(int16_t index);
    // A wheel option by its wheel code (`OptNagas`(i): i, `OptNagasJ`(i): i + 3, `OptNagasC`(i): i + 5).
    void clickOptNagas(int16_t code);
    void clickOptUser(int16_t index);
    // Toggles box `line` of row 1..3 and runs its handler.
    void clickChk(int row, int16_t line);
    void clickChkAll(int row);
    void clickChkMlt();
    void clickChkUtMlt();

    // --- procedures the window runs
    void Kumi_Ini();
    void cmdKENSYO_Click();
    void cmdUSER_Click(int16_t index);

    // --- the parts, for each other and for tests
    PanelLayout& layout() { return *m_layout; }
    WheelKinds& wheelKinds() { return *m_wheelKinds; }
    GenerationDriver& generationDriver() { return *m_driver; }
    PairGenerators& pairGenerators() { return *m_pairs; }
    TripleGenerators& tripleGenerators() { return *m_triples; }
    RowOneRules& rowOneRules() { return *m_rowOne; }
    RowTwoThreeRules& rowTwoThreeRules() { return *m_rowTwoThree; }
    OrderedRowRules& orderedRowRules() { return *m_ordered; }
    WheelRules& wheelRules() { return *m_wheel; }
    TrifectaAxisRules& trifectaAxisRules() { return *m_trifecta; }
    UserMarkExpansion& userMarkExpansion() { return *m_userMarks; }

    // --- SelectionEvents: the click handlers, run by the panel
    void chkClick(int row, int16_t line) override;
    void chkAllClick(int row) override;
    void chkMltClick() override;
    void optSikiClick(int16_t index) override;
    void optHosClick(int16_t index) override;
    void optNagasClick(int16_t code) override;
    void optUserClick(int16_t index) override;

private:
    SelectionPanel m_panel;
    std::unique_ptr<GenerationDriver> m_driver;
    std::unique_ptr<PairGenerators> m_pairs;
    std::unique_ptr<TripleGenerators> m_triples;
    std::unique_ptr<PanelLayout> m_layout;
    std::unique_ptr<WheelKinds> m_wheelKinds;
    std::unique_ptr<OrderedRowRules> m_ordered;
    std::unique_ptr<WheelRules> m_wheel;
    std::unique_ptr<TrifectaAxisRules> m_trifecta;
    std::unique_ptr<RowOneRules> m_rowOne;
    std::unique_ptr<RowTwoThreeRules> m_rowTwoThree;
    std::unique_ptr<UserMarkExpansion> m_userMarks;
};

}  // namespace kestrova
