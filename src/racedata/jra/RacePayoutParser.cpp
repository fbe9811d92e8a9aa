/*
 * Reads the refunds of a result page into a flat list. Each li of the refund area that holds a dl
 * is one bet type, named by blockName, and its "line" elements become one record apiece. The
 * blocks run as separate parser steps, so a failure in one keeps the refunds already read and goes
 * on with the next.
 */
#include "racedata/jra/RacePayoutParser.h"

#include <array>
#include <utility>

#include "core/Currency.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"

namespace kestrova {

namespace {

// The bet types by their block's class and by the heading the page writes.
struct BetBlock {
    std::string_view cls;
    std::string_view heading;
    // The name stored in the records; for the two three-horse bets it has a full-width 3, while
    // `heading` has the half-width one.
    std::string_view name;
};
constexpr std::array<BetBlock, 8> kBlocks = {{
    {"win", "単勝", "単勝"},
    {"place", "複勝", "複勝"},
    {"wakuren", "枠連", "枠連"},
    {"wide", "ワイド", "ワイド"},
    {"umaren", "馬連", "馬連"},
    {"umatan", "馬単", "馬単"},
    {"trio", "3連複", "３連複"},
    {"tierce", "3連単", "３連単"},
}};

// The bet type of a block: by its heading (half- or full-width 3), else by its class.
std::string_view blockName(const HtmlElement& block) {
    std::string heading = CellText(FindByTag(block, "dt"));
    // A leading full-width 3 is made half-width so that both spellings match the table.
    if (heading.rfind("３", 0) == 0) heading.replace(0, std::string_view("３").size(), "3");
    for (const BetBlock& b : kBlocks)
        if (heading == b.heading) return b.name;
    for (const BetBlock& b : kBlocks)
        if (HasClassToken(block, b.cls)) return b.name;
    return {};
}

// Numbers joined by "-".
bool isCombination(const std::string& kumi) {
    if (kumi.empty()) return false;
    std::string digits;
    for (const char c : kumi)
        if (c != '-') digits += c;
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

// The leading part of a text before `unit` ("1,880円" gives "1,880").
std::string beforeUnit(std::string text, std::string_view unit) {
    const size_t p = text.find(unit);
    if (p != std::string::npos) text.erase(p);
    return Trim(text);
}

}  // namespace

std::vector<RaceRestDivRec> ReadRacePayouts(const HtmlElement& root, std::string_view label) {
    std::vector<RaceRestDivRec> out;
    const HtmlElement* area = FindByClass(root, "refund_area");
    if (!area) return out;
    for (const HtmlElement* block : area->getElementsByTagName("li")) {
        ParserStep(label, [&] {
            // Leaves the step for this li only.
            if (!FindByTag(*block, "dl")) return;
            const std::string_view name = blockName(*block);
            if (name.empty()) return;
            for (const HtmlElement* line : FindAllByClass(*block, "line")) {
                RaceRestDivRec rec;
                rec.SikiName = std::string(name);
                rec.Kumi = CellText(FindByClass(*line, "num"));
                if (!isCombination(rec.Kumi)) continue;
                const std::string yen = beforeUnit(CellText(FindByClass(*line, "yen")), "円");
                const std::string pop = beforeUnit(CellText(FindByClass(*line, "pop")), "番人気");
                // The unit is cut off and put back, which drops any text after it. An empty value
                // stays empty instead of becoming a bare unit.
                rec.Refund = yen.empty() ? std::string() : yen + "円";
                rec.Ninki = pop.empty() ? std::string() : pop + "番人気";
                out.push_back(std::move(rec));
            }
        });
    }
    return out;
}

}  // namespace kestrova
