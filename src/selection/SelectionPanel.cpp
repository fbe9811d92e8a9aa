/*
 * Holds the panel's values and turns changes of them into click events. A setter for a box,
 * all-box or mode-frame box compares first, stores the new value and then calls the attached
 * handler before it returns, so a caller must expect other panel state to have changed afterwards.
 * Visibility, enabled state and texts are stored without an event. Row and line numbers are
 * checked on access, and the runner texts are read as numbers at each query.
 */
#include "selection/SelectionPanel.h"

#include <stdexcept>

#include "core/Currency.h"
#include "core/SsLogging.h"
#include "selection/SelectionEvents.h"

namespace kestrova {

namespace {

// Maps rows 1 to 3 to array indexes 0 to 2. The check comes before the cast, since row 0 would
// otherwise wrap to a huge size_t.
size_t rowIndex(int row) {
    if (row < 1 || row > 3) throw std::out_of_range("selection row out of range");
    return static_cast<size_t>(row - 1);
}

size_t lineIndex(int line) {
    if (line < 0 || line >= kRowLines) throw std::out_of_range("selection line out of range");
    return static_cast<size_t>(line);
}

// The numeric value of a runner text; a text that is not a number counts 0.
double numericValue(const std::string& text) {
    const auto value = ParseCurrency(text);
    return value ? value->toDouble() : 0.0;
}

}  // namespace

SelectionPanel::SelectionPanel() = default;

SelectionBox& SelectionPanel::box(int row, int line) {
    return m_rows[rowIndex(row)][lineIndex(line)];
}

const SelectionBox& SelectionPanel::box(int row, int line) const {
    return m_rows[rowIndex(row)][lineIndex(line)];
}

void SelectionPanel::setChk(int row, int line, int16_t value) {
    SelectionBox& b = box(row, line);
    // Setting the same value runs no handler; this is what ends the recursion when handlers set
    // boxes of their own row.
    if (b.value == value) return;
    // Stored before the event, because handlers read the new value back, as releaseAllBox does to
    // see whether the box was unticked.
    b.value = value;
    if (m_events) m_events->chkClick(row, static_cast<int16_t>(line));
}

const SelectionLabel& SelectionPanel::label(int row, int line) const {
    return m_labels[rowIndex(row)][lineIndex(line)];
}

void SelectionPanel::setLabelVisible(int row, int line, bool visible) {
    m_labels[rowIndex(row)][lineIndex(line)].visible = visible;
}

void SelectionPanel::setLabelEnabled(int row, int line, bool enabled) {
    m_labels[rowIndex(row)][lineIndex(line)].enabled = enabled;
}

const std::string& SelectionPanel::rowTitle(int row) const {
    return m_titles[rowIndex(row)];
}

void SelectionPanel::setRowTitle(int row, std::string title) {
    m_titles[rowIndex(row)] = std::move(title);
}

// Gives write access without an event, so a change of `value` belongs in setChkAll.
AllBox& SelectionPanel::allBoxRef(int row) {
    return m_all[rowIndex(row)];
}

const AllBox& SelectionPanel::allBox(int row) const {
    return m_all[rowIndex(row)];
}

void SelectionPanel::setChkAll(int row, int16_t value) {
    AllBox& b = allBoxRef(row);
    // Lets zorome and releaseAllBox reset the all-box from within its own handler chain: the
    // nested run finds 0 and a second reset does nothing.
    if (b.value == value) return;
    b.value = value;
    if (m_events) m_events->chkAllClick(row);
}

void SelectionPanel::setAllVisible(int row, bool visible) {
    allBoxRef(row).visible = visible;
}

void SelectionPanel::setAllEnabled(int row, bool enabled) {
    allBoxRef(row).enabled = enabled;
}

void SelectionPanel::setAllCaption(int row, std::string caption) {
    allBoxRef(row).caption = std::move(caption);
}

void SelectionPanel::setChkMlt(int16_t value) {
    if (m_mlt.value == value) return;
    m_mlt.value = value;
    if (m_events) m_events->chkMltClick();
}

void SelectionPanel::selectOptSiki(int16_t index) {
    // The selection is the left operand, so it takes effect even with no handlers attached; the
    // event follows only when select reports true.
    if (m_optSiki.select(index) && m_events) m_events->optSikiClick(index);
}

void SelectionPanel::selectOptHos(int16_t index) {
    if (m_optHos.select(index) && m_events) m_events->optHosClick(index);
}

void SelectionPanel::selectOptNagas(int16_t code) {
    if (m_optNagas.select(code) && m_events) m_events->optNagasClick(code);
}

void SelectionPanel::selectOptUser(int16_t index) {
    if (m_optUser.select(index) && m_events) m_events->optUserClick(index);
}

// Limits the stored copy, not the caller's data: 25 becomes 17 and -5 becomes -1, which makes the
// horse loops run zero times. No event is raised, so boxes and combinations stay as they are until
// something else updates them.
void SelectionPanel::setRunnerData(const RunnerData& data) {
    m_runners = data;
    if (data.UmaMaxIdx < -1 || data.UmaMaxIdx >= kRowLines) {
        AppLog.ErrorLog("frmKaime:UmaMaxIdx<<out of range: " + std::to_string(data.UmaMaxIdx) + ">>");
        m_runners.UmaMaxIdx = static_cast<int16_t>(data.UmaMaxIdx < -1 ? -1 : kRowLines - 1);
    }
}

// Compares the number, not the text, so "0" and a text that is not a number both mean no runner.
bool SelectionPanel::horseLineHasRunner(int line) const {
    return numericValue(m_runners.Uma1.at(lineIndex(line))) != 0.0;
}

bool SelectionPanel::bracketHasRunner(int line) const {
    return bracketRunnerCount(line) != 0.0;
}

double SelectionPanel::bracketRunnerCount(int line) const {
    return numericValue(m_runners.Waku1.at(static_cast<size_t>(line)));
}

}  // namespace kestrova
