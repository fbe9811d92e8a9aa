/*
 * Connects the panel state with the rule and generator parts. A user action enters through a click
 * function, which checks the control's state where needed and changes the panel; the panel then
 * calls back into the handlers below, and these pass the event to the part responsible. Code that
 * sets a box directly on the panel takes the same way back, so user clicks and changes made by
 * rules share one path. The parts hold no copy of the panel but work on the engine's own, so the
 * order of construction and teardown matters.
 */
#include "selection/SelectionEngine.h"

#include "selection/GenerationDriver.h"
#include "selection/OrderedRowRules.h"
#include "selection/PairGenerators.h"
#include "selection/PanelLayout.h"
#include "selection/ProcedureTrap.h"
#include "selection/RowOneRules.h"
#include "selection/RowTwoThreeRules.h"
#include "selection/TrifectaAxisRules.h"
#include "selection/TripleGenerators.h"
#include "selection/UserMarkExpansion.h"
#include "selection/WheelKinds.h"
#include "selection/WheelRules.h"

namespace kestrova {

// Each part receives the engine while it is still incomplete, so a part's constructor may use
// panel(), a member already constructed, but not parts created further down.
SelectionEngine::SelectionEngine() {
    m_driver = std::make_unique<GenerationDriver>(*this);
    m_pairs = std::make_unique<PairGenerators>(*this);
    m_triples = std::make_unique<TripleGenerators>(*this);
    m_layout = std::make_unique<PanelLayout>(*this);
    m_wheelKinds = std::make_unique<WheelKinds>(*this);
    m_ordered = std::make_unique<OrderedRowRules>(*this);
    m_wheel = std::make_unique<WheelRules>(*this);
    m_trifecta = std::make_unique<TrifectaAxisRules>(*this);
    m_rowOne = std::make_unique<RowOneRules>(*this);
    m_rowTwoThree = std::make_unique<RowTwoThreeRules>(*this);
    m_userMarks = std::make_unique<UserMarkExpansion>(*this);
    // Connected last: a handler run earlier could dereference a part that does not exist yet.
    m_panel.setEvents(this);
}

// Members are destroyed in reverse order, so the parts go before the panel; detaching first keeps
// a late panel change from calling into a destroyed part. The definition belongs in this source
// file because unique_ptr needs the complete part types to delete them.
SelectionEngine::~SelectionEngine() {
    m_panel.setEvents(nullptr);
}

void SelectionEngine::setUserMarkHost(UserMarkHost* host) {
    m_userMarks->setHost(host);
}

// --- user actions

void SelectionEngine::clickOptSiki(int16_t index) {
    RunProcedure("clickOptSiki", [&] {
        // The enabled test is made here because the panel's select functions do not make it; rules
        // may therefore select an option that a user cannot.
        if (m_panel.optSiki().isEnabled(index)) m_panel.selectOptSiki(index);
    });
}

void SelectionEngine::clickOptHos(int16_t index) {
    RunProcedure("clickOptHos", [&] {
        if (m_panel.optHos().isEnabled(index)) m_panel.selectOptHos(index);
    });
}

void SelectionEngine::clickOptNagas(int16_t code) {
    RunProcedure("clickOptNagas", [&] {
        if (m_panel.optNagas().isEnabled(code)) m_panel.selectOptNagas(code);
    });
}

void SelectionEngine::clickOptUser(int16_t index) {
    RunProcedure("clickOptUser", [&] { m_panel.selectOptUser(index); });
}

// The toggle always changes the value, so an accepted click always runs the box's handler. A row
// or line out of range throws inside the procedure and is left to its trap.
void SelectionEngine::clickChk(int row, int16_t line) {
    RunProcedure("clickChk", [&] {
        if (!m_panel.chkEnabled(row, line) || !m_panel.chkVisible(row, line)) return;
        m_panel.setChk(row, line, m_panel.chk(row, line) == 1 ? 0 : 1);
    });
}

void SelectionEngine::clickChkAll(int row) {
    RunProcedure("clickChkAll", [&] {
        const AllBox& box = m_panel.allBox(row);
        if (!box.enabled || !box.visible) return;
        m_panel.setChkAll(row, box.value == 1 ? 0 : 1);
    });
}

// Takes no index that could throw, hence no trap around it; the handler still runs nested in
// setChkMlt.
void SelectionEngine::clickChkMlt() {
    if (!m_panel.chkMltVisible()) return;
    m_panel.setChkMlt(m_panel.chkMlt() == 1 ? 0 : 1);
}

// This setter runs no handler, so the toggle only stores the value and starts no regeneration.
void SelectionEngine::clickChkUtMlt() {
    if (!m_panel.chkUtMltEnabled()) return;
    m_panel.setChkUtMlt(m_panel.chkUtMlt() == 1 ? 0 : 1);
}

void SelectionEngine::Kumi_Ini() {
    m_layout->Kumi_Ini();
}

void SelectionEngine::cmdKENSYO_Click() {
    m_driver->cmdKENSYO_Click();
}

void SelectionEngine::cmdUSER_Click(int16_t index) {
    m_userMarks->cmdUSER_Click(index);
}

// --- click handlers

void SelectionEngine::chkClick(int row, int16_t line) {
    switch (row) {
        case 1:
            m_rowOne->chk1_Click(line);
            break;
        case 2:
            m_rowTwoThree->chk2_Click(line);
            break;
        case 3:
            m_rowTwoThree->chk3_Click(line);
            break;
        default:
            break;
    }
}

void SelectionEngine::chkAllClick(int row) {
    switch (row) {
        case 1:
            m_rowTwoThree->ChkALL1_Click();
            break;
        case 2:
            m_rowTwoThree->ChkALL2_Click();
            break;
        case 3:
            m_rowTwoThree->ChkALL3_Click();
            break;
        default:
            break;
    }
}

void SelectionEngine::chkMltClick() {
    m_layout->ChkMLT_Click();
}

void SelectionEngine::optSikiClick(int16_t index) {
    m_layout->OptSiki_Click(index);
}

void SelectionEngine::optHosClick(int16_t index) {
    m_layout->OptHos_Click(index);
}

// Turns the common wheel code back into the index within its option array: codes 0 to 2 pass
// unchanged, 4 becomes index 1 of OptNagasJ, and 7 becomes index 2 of OptNagasC.
void SelectionEngine::optNagasClick(int16_t code) {
    if (code <= 2) {
        m_wheelKinds->OptNagas_Click(code);
    } else if (code <= 4) {
        m_wheelKinds->OptNagasJ_Click(static_cast<int16_t>(code - 3));
    } else {
        m_wheelKinds->OptNagasC_Click(static_cast<int16_t>(code - 5));
    }
}

void SelectionEngine::optUserClick(int16_t index) {
    m_userMarks->OptUSER_Click(index);
}

}  // namespace kestrova
