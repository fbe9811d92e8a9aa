#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "selection/OptionGroup.h"

namespace kestrova {

class SelectionEvents;

// Bet-type codes (`SikiCD`): the index of the selected bet-type option.
namespace siki {
constexpr int16_t kTansho = 0, kFukusho = 1, kWakuren = 2, kUmaren = 3, kWide = 4, kUmatan = 5,
                  kSanrenpuku = 6, kSanrentan = 7;
}
// Mode codes (`HosCD`): the index of the selected mode option.
namespace hos {
constexpr int16_t kNormal = 0, kWheel = 1, kBox = 2, kFormation = 3;
}

// Number of lines of a selection row, of bracket lines, and the line number that stands for "none".
inline constexpr int kRowLines = 18;
inline constexpr int kBracketLines = 8;
inline constexpr int16_t kNoLine = 99;

// One selection box: its value (1 ticked, 0 not), enabled and visible state.
struct SelectionBox {
    int16_t value = 0;
    bool enabled = true;
    bool visible = true;
};

// The label beside a selection box; its caption is the line number and never changes.
struct SelectionLabel {
    bool enabled = true;
    bool visible = true;
};

// An all-box ("全通り", or "ゾロ目" in bracket-quinella normal mode).
struct AllBox {
    int16_t value = 0;
    bool enabled = true;
    bool visible = true;
    std::string caption = "全通り";
};

// The runner data of the current race, as the race set-up writes it: `Uma1`(i) "1" when line i holds
// a runner, else "0"; `Waku1`(i) the number of runners in bracket i + 1 as decimal text; `UmaMaxIdx`
// the index of the last horse line (-1 to 17). Every test reads the texts as text.
struct RunnerData {
    std::array<std::string, kRowLines> Uma1{};
    std::array<std::string, kBracketLines> Waku1{};
    int16_t UmaMaxIdx = -1;
};

// The state of the selection panel of the bet window: the option groups, the three rows of 18
// boxes with their labels, titles and all-boxes, the マルチ boxes, the runner data, the flags and the
// generation outputs. Changing a box or an all-box through the setters runs its click handler at
// once, nested, when (and only when) the value changes; selecting an option runs its handler only
// when it was not selected before. Rows are numbered 1 to 3, lines 0 to 17; an index outside these
// ranges throws std::out_of_range (the procedures' traps catch it).
class SelectionPanel {
public:
    SelectionPanel();
    SelectionPanel(const SelectionPanel&) = delete;
    SelectionPanel& operator=(const SelectionPanel&) = delete;

    // The handlers to run; nullptr runs none. The panel does not own them.
    void setEvents(SelectionEvents* events) { m_events = events; }

    // --- codes and flags (Integers; the flags hold 1 or 0 and are tested for "= 1")
    int16_t SikiCD = 0;
    int16_t HosCD = 0;
    int16_t NagasCD = 0;
    int16_t ChkGuard = 0;
    int16_t NagasGuard = 0;
    int16_t EditSkip = 0;

    // --- generation buffer and outputs
    int32_t KumiCnt = 0;
    std::string KumiStr;
    std::string TxtKUMI;
    std::string lblTensu = "0";

    // --- the three rows
    int16_t chk(int row, int line) const { return box(row, line).value; }
    bool ticked(int row, int line) const { return box(row, line).value == 1; }
    void setChk(int row, int line, int16_t value);
    bool chkEnabled(int row, int line) const { return box(row, line).enabled; }
    void setChkEnabled(int row, int line, bool enabled) { box(row, line).enabled = enabled; }
    bool chkVisible(int row, int line) const { return box(row, line).visible; }
    void setChkVisible(int row, int line, bool visible) { box(row, line).visible = visible; }
    const SelectionLabel& label(int row, int line) const;
    void setLabelVisible(int row, int line, bool visible);
    void setLabelEnabled(int row, int line, bool enabled);
    const std::string& rowTitle(int row) const;
    void setRowTitle(int row, std::string title);

    // --- the all-boxes `ChkALL1` to `ChkALL3`
    int16_t chkAll(int row) const { return allBox(row).value; }
    void setChkAll(int row, int16_t value);
    const AllBox& allBox(int row) const;
    void setAllVisible(int row, bool visible);
    void setAllEnabled(int row, bool enabled);
    void setAllCaption(int row, std::string caption);

    // --- `ChkMLT` ("マルチ" of the mode frame)
    int16_t chkMlt() const { return m_mlt.value; }
    void setChkMlt(int16_t value);
    bool chkMltVisible() const { return m_mlt.visible; }
    void setChkMltVisible(bool visible) { m_mlt.visible = visible; }

    // --- option groups: `OptSiki` (8), `OptHos` (4), the wheel options (8, indexed by their wheel
    // code: `OptNagas`(i) is i, `OptNagasJ`(i) is i + 3, `OptNagasC`(i) is i + 5), `OptUSER` (5)
    const OptionGroup& optSiki() const { return m_optSiki; }
    const OptionGroup& optHos() const { return m_optHos; }
    const OptionGroup& optNagas() const { return m_optNagas; }
    const OptionGroup& optUser() const { return m_optUser; }
    void selectOptSiki(int16_t index);
    void selectOptHos(int16_t index);
    void unselectOptHos(int16_t index) { m_optHos.unselect(index); }
    void selectOptNagas(int16_t code);
    void selectOptUser(int16_t index);
    void setOptSikiEnabled(int16_t index, bool enabled) { m_optSiki.setEnabled(index, enabled); }
    void setOptHosEnabled(int16_t index, bool enabled) { m_optHos.setEnabled(index, enabled); }
    void setOptNagasEnabled(int16_t code, bool enabled) { m_optNagas.setEnabled(code, enabled); }

    // --- `ChkUTMLT` ("マルチ" of the user-mark frame); it has no click handler of its own
    int16_t chkUtMlt() const { return m_utMlt.value; }
    void setChkUtMlt(int16_t value) { m_utMlt.value = value; }
    bool chkUtMltEnabled() const { return m_utMlt.enabled; }
    void setChkUtMltEnabled(bool enabled) { m_utMlt.enabled = enabled; }

    // --- runner data
    const RunnerData& runners() const { return m_runners; }
    // Stores the runner data. A `UmaMaxIdx` outside -1..17 is limited to that range (logged), so
    // that no loop reaches past the 18 lines.
    void setRunnerData(const RunnerData& data);
    // The last horse line of every horse loop: `UmaMaxIdx`.
    int lastHorseLine() const { return m_runners.UmaMaxIdx; }
    // The numeric value of `Uma1`(line) / `Waku1`(line) is not 0 (a text that is not a number is 0).
    bool horseLineHasRunner(int line) const;
    bool bracketHasRunner(int line) const;
    // The numeric value of `Waku1`(line).
    double bracketRunnerCount(int line) const;

private:
    SelectionBox& box(int row, int line);
    const SelectionBox& box(int row, int line) const;
    AllBox& allBoxRef(int row);

    SelectionEvents* m_events = nullptr;
    std::array<std::array<SelectionBox, kRowLines>, 3> m_rows{};
    std::array<std::array<SelectionLabel, kRowLines>, 3> m_labels{};
    std::array<std::string, 3> m_titles{"馬１", "馬２", "馬３"};
    std::array<AllBox, 3> m_all{};
    SelectionBox m_mlt{};
    SelectionBox m_utMlt{0, false, true};
    OptionGroup m_optSiki{8};
    OptionGroup m_optHos{4};
    OptionGroup m_optNagas{8};
    OptionGroup m_optUser{5};
    RunnerData m_runners{};
};

}  // namespace kestrova
