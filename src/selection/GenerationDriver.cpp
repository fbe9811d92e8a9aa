/*
 * Turns the ticks of the three rows into the combination text on the panel. EDIT_CHK empties
 * KumiStr and KumiCnt, the generator of the bet type fills them through append, and postProcess
 * decides how they reach TxtKUMI and lblTensu. One path copies the buffer as generated and shows
 * KumiCnt; the other splits it into elements, may normalise them, sorts them and counts what is
 * left. The buffer lives in the panel, so it has to be emptied before a generator runs.
 */
#include "selection/GenerationDriver.h"

#include <algorithm>

#include "core/KumiText.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "selection/PairGenerators.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "selection/TripleGenerators.h"

namespace kestrova {

namespace {

// Keeps empty parts: "a,b," gives "a", "b" and "", which is why rawElements removes empties
// afterwards. sep must not be empty, because start would then never advance and the loop would not
// end.
std::vector<std::string> splitText(const std::string& text, std::string_view sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(sep, start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + sep.size();
    }
}

// Restores a saved flag value when it leaves scope, also on an exception.
class FlagRestore {
public:
    // m_saved takes the old value in the initialiser list, before the body overwrites the flag.
    // The flag is held by reference and must outlive this object.
    FlagRestore(int16_t& flag, int16_t value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~FlagRestore() { m_flag = m_saved; }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;

private:
    int16_t& m_flag;
    int16_t m_saved;
};

}  // namespace

GenerationDriver::GenerationDriver(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

std::string GenerationDriver::MkUban(int line) {
    const int n = line + 1;
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + (n / 10) % 10);
    s[1] = static_cast<char>('0' + n % 10);
    return s;
}

std::string GenerationDriver::MkWban(int line) {
    return std::to_string(line + 1);
}

// The comma ends an element rather than separating two: "01" and "02" with the dash add "01－02,".
// The output steps split on it, so the parts must hold no comma.
void GenerationDriver::append(const std::string& a, const char* sep, const std::string& b) {
    std::string& s = m_panel.KumiStr;
    s += a;
    s += sep;
    s += b;
    s += ',';
    ++m_panel.KumiCnt;
}

void GenerationDriver::append(const std::string& a, const char* sep, const std::string& b,
                              const std::string& c) {
    std::string& s = m_panel.KumiStr;
    s += a;
    s += sep;
    s += b;
    s += sep;
    s += c;
    s += ',';
    ++m_panel.KumiCnt;
}

std::vector<int> GenerationDriver::tickedLines(int row, int last) const {
    std::vector<int> lines;
    for (int i = 0; i <= last; ++i) {
        if (m_panel.ticked(row, i)) lines.push_back(i);
    }
    return lines;
}

void GenerationDriver::copyRow(int from, int to, int last) {
    for (int i = 0; i <= last; ++i) {
        FlagRestore guard(m_panel.ChkGuard, 1);
        m_panel.setChk(to, i, m_panel.chk(from, i));
    }
}

void GenerationDriver::cmdKENSYO_Click() {
    EDIT_CHK(1);
}

void GenerationDriver::EDIT_CHK(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    const auto clearOutputs = [&p] {
        p.KumiStr.clear();
        p.KumiCnt = 0;
        p.TxtKUMI.clear();
        p.lblTensu = "0";
    };
    RunProcedure(
        "EDIT_CHK",
        [&] {
            p.KumiCnt = 0;
            p.KumiStr.clear();

            // Without a tick the run stops before a generator is called. Ticks past lastHorseLine
            // do not count.
            int tickCount = 0;
            for (int row = 1; row <= 3; ++row) {
                for (int i = 0; i <= p.lastHorseLine(); ++i) {
                    if (p.ticked(row, i)) ++tickCount;
                }
            }
            if (tickCount == 0) {
                p.TxtKUMI.clear();
                p.lblTensu = "0";
                return;
            }

            bool generated = true;
            // SikiCD picks the generator, while postProcess goes by the selected option, so both
            // have to name the same bet type. A code with no case generates nothing and ends as
            // empty text with "0".
            switch (p.SikiCD) {
                case siki::kTansho:
                case siki::kFukusho:
                    generated = m_engine.pairGenerators().KUMI_TAN_FUKU(showMsg);
                    break;
                case siki::kWakuren:
                    generated = m_engine.pairGenerators().KUMI_WAKUREN(showMsg);
                    break;
                case siki::kUmaren:
                case siki::kWide:
                    generated = m_engine.pairGenerators().KUMI_UMAREN_WAIDO(showMsg);
                    break;
                case siki::kUmatan:
                    generated = m_engine.pairGenerators().KUMI_UMATAN(showMsg);
                    break;
                case siki::kSanrenpuku:
                    generated = m_engine.tripleGenerators().KUMI_SANFUKU(showMsg);
                    break;
                case siki::kSanrentan:
                    generated = m_engine.tripleGenerators().KUMI_SANTAN(showMsg);
                    break;
                default:
                    break;
            }
            if (!generated) {
                // The generator logged its failure; what it appended is incomplete and is not shown.
                clearOutputs();
                SetMousePointer(1);
                return;
            }
            postProcess(static_cast<int16_t>(p.optSiki().selectedIndex()));
            SetMousePointer(1);
        },
        clearOutputs);
}

// Unordered types are normalised, so that the same members in another order read alike. Bracket
// pairs keep a repeated member and repeated lines; the other unordered types lose both. For
// ordered types the member order is part of the bet, so their elements stay raw and are sorted as
// whole texts, and that only when chkMlt is 1.
void GenerationDriver::postProcess(int16_t siki) {
    SelectionPanel& p = m_panel;
    const bool hasComma = p.KumiStr.find(',') != std::string::npos;
    switch (siki) {
        case siki::kWakuren:
            if (!hasComma) return directOutput();
            return listOutput(normalisedElements(false), false);
        case siki::kUmaren:
        case siki::kWide:
        case siki::kSanrenpuku:
            SetMousePointer(0);
            if (!hasComma) return directOutput();
            return listOutput(normalisedElements(true), true);
        case siki::kUmatan:
        case siki::kSanrentan:
            if (p.chkMlt() != 1 || !hasComma) return directOutput();
            return listOutput(rawElements(), false);
        default:
            return directOutput();
    }
}

void GenerationDriver::directOutput() {
    SelectionPanel& p = m_panel;
    std::string text;
    text.reserve(p.KumiStr.size() + static_cast<size_t>(p.KumiCnt) + 2);
    for (const char c : p.KumiStr) {
        if (c == ',') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    p.TxtKUMI = std::move(text);
    p.lblTensu = std::to_string(p.KumiCnt);
}

std::vector<std::string> GenerationDriver::rawElements() const {
    std::vector<std::string> elements = splitText(m_panel.KumiStr, ",");
    std::erase_if(elements, [](const std::string& e) { return e.empty(); });
    return elements;
}

std::vector<std::string> GenerationDriver::normalisedElements(bool dropRepeats) const {
    std::vector<std::string> out;
    for (const std::string& element : rawElements()) {
        std::vector<std::string> members = splitText(element, kKumiDash);
        // Sorting brings equal members together for adjacent_find: "01－02－01" becomes 01, 01, 02
        // and is dropped when dropRepeats is set. "03－01" becomes the code "0103" for mKumiW.
        ShellSrtChar(members);
        if (dropRepeats && std::adjacent_find(members.begin(), members.end()) != members.end()) continue;
        std::string code;
        for (const std::string& m : members) code += m;
        out.push_back(mKumiW(code));
    }
    return out;
}

void GenerationDriver::listOutput(std::vector<std::string> elements, bool dedupe) {
    SelectionPanel& p = m_panel;
    // The sorted list: every non-empty element in text order; with dedupe each text once.
    std::erase_if(elements, [](const std::string& e) { return e.empty(); });
    std::sort(elements.begin(), elements.end());
    // unique removes neighbours alone, so it needs the sort above. "03－01" and "01－03" arrive here
    // as the same text and become one line.
    if (dedupe) elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    std::string text;
    for (const std::string& e : elements) {
        text += e;
        text += "\r\n";
    }
    p.TxtKUMI = std::move(text);
    // Counted from the list, because KumiCnt still includes the dropped and merged elements.
    p.lblTensu = std::to_string(elements.size());
}

}  // namespace kestrova
