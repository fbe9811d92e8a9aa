#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// Separators of the combination text: "－" (U+FF0D) for the unordered types, "→" (U+2192) for the
// ordered ones.
inline constexpr const char* kKumiDash = "\xEF\xBC\x8D";
inline constexpr const char* kKumiArrow = "\xE2\x86\x92";

// The generation driver `EDIT_CHK`: runs the generator of the bet type over the ticks of the three
// rows, normalises, sorts and de-duplicates the combinations as the bet type requires, and writes
// them into `TxtKUMI` (one per line, CR LF) with their number in `lblTensu`. Also the token functions
// and the append and row-copy helpers that every generator uses.
class GenerationDriver {
public:
    explicit GenerationDriver(SelectionEngine& engine);

    // showMsg 1 lets the generators show their refusal messages; 0 keeps them silent. A generator or
    // a step that fails leaves `TxtKUMI` empty and `lblTensu` "0" (the failure is logged).
    void EDIT_CHK(int16_t showMsg);
    // The hidden verification button: `EDIT_CHK` with messages on.
    void cmdKENSYO_Click();

    // Horse number line + 1 as two digits ("01".."18"); bracket number line + 1 as one digit.
    static std::string MkUban(int line);
    static std::string MkWban(int line);

    // --- helpers of the generators
    // Appends one combination and its comma to `KumiStr` and counts it.
    void append(const std::string& a, const char* sep, const std::string& b);
    void append(const std::string& a, const char* sep, const std::string& b, const std::string& c);
    // The ticked lines of a row, lines 0 to last, ascending.
    std::vector<int> tickedLines(int row, int last) const;
    // Gives every box 0..last of row `to` the value of the same box of row `from`, with `ChkGuard`
    // raised for each line so that no box handler runs; the guard gets back its earlier value.
    void copyRow(int from, int to, int last);

private:
    void postProcess(int16_t siki);
    void directOutput();
    void listOutput(std::vector<std::string> elements, bool dedupe);
    // The elements of `KumiStr` with their members sorted ascending and joined again; with
    // dropRepeats an element holding the same member twice is dropped.
    std::vector<std::string> normalisedElements(bool dropRepeats) const;
    std::vector<std::string> rawElements() const;

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
