/*
 * Turns a result page into grid rows: runners first, then refunds. ParseRaceResult reads the
 * meeting key and race number, collects the runners through ReadRaceRunners and the refunds
 * through ReadRacePayouts, and writes to the grid only once both lists are complete, since their
 * sizes tell how many rows to append. Most reads run in small parser steps, so one unreadable item
 * leaves a gap and not an empty result.
 */
#include "racedata/jra/RaceResultParser.h"

#include <stdexcept>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"
#include "racedata/jra/RacePayoutParser.h"

namespace kestrova {

namespace {

// The marks the page puts before an apprentice jockey's name.
constexpr std::array<std::string_view, 5> kApprenticeMarks = {"▲", "△", "☆", "★", "◇"};

// Compares whole UTF-8 sequences at the start of the text; gives "" when none of the marks leads.
std::string leadingMark(const std::string& text) {
    for (const std::string_view mark : kApprenticeMarks)
        if (text.rfind(mark, 0) == 0) return std::string(mark);
    return {};
}

// The jockey cell: the weight-reduction mark (an element titled or alt-texted "減量…", or a mark
// character before the name) and the name without it.
void readJockey(const HtmlElement& cell, std::string& mark, std::string& name) {
    const std::string text = CellText(&cell);
    // The first element whose title or alt mentions "減量" settles the search, even if it yields no
    // mark; the cell's own text is then tried.
    for (const HtmlElement* e : cell.getElementsByTagName("*")) {
        const std::string hint = e->getAttribute("title") + e->getAttribute("alt");
        if (hint.find("減量") == std::string::npos) continue;
        mark = leadingMark(CellText(e));
        if (mark.empty()) mark = leadingMark(Trim(e->getAttribute("alt")));
        break;
    }
    if (mark.empty()) mark = leadingMark(text);
    const HtmlElement* link = FindByTag(cell, "a");
    name = link ? CellText(link) : text;
    // Without a link the name is the whole cell text and may still begin with the mark, so it is
    // cut off here.
    if (!mark.empty() && name.rfind(mark, 0) == 0) name = Trim(std::string_view(name).substr(mark.size()));
}

// The horse name: its link's text, or the cell's text when it has no link.
std::string readHorse(const HtmlElement& cell) {
    const HtmlElement* link = FindByTag(cell, "a");
    return link ? CellText(link) : CellText(&cell);
}

// Keeps the three words for horses without a placing, and otherwise reduces the text to its
// leading one or two digits: "10着" gives "10", "3着" gives "3".
std::string readPlace(const std::string& text) {
    if (text == "取消" || text == "中止" || text == "除外") return text;
    // In UTF-16 the cuts below count characters; on UTF-8 bytes they could split a Japanese one.
    const std::u16string t = Utf8ToUtf16(text);
    const std::string two = Utf16ToUtf8(t.substr(0, 2));
    // The second test admits digits and blanks only, so "3." falls through to the one-character
    // cut.
    if (IsNumeric(Trim(two)) && two.find_first_not_of("0123456789 ") == std::string::npos) return Trim(two);
    return Trim(Utf16ToUtf8(t.substr(0, 1)));
}

// Cells are located by class first, then copied field by field, each in its own step, so a failure
// costs that field alone. Cell and field indexes differ: the jockey cell fills f[6] and f[7],
// which moves the time from cell 7 to f[8] and the trainer from cell 11 to f[13].
RaceRestUmaRec readRunner(const HtmlElement& tr, std::string_view label) {
    RaceRestUmaRec rec;
    auto& f = rec.fields;
    const HtmlElement* cellOf[16] = {};
    static constexpr std::array<std::string_view, 14> kClasses = {"place", "waku",   "num",    "horse",   "age",
                                                                  "weight", "jockey", "time",   "margin",  "f_time",
                                                                  "h_weight", "trainer", "pop", ""};
    const std::vector<HtmlElement*> cells = tr.cells();
    for (const HtmlElement* c : cells)
        for (size_t i = 0; i + 1 < kClasses.size(); ++i)
            if (!cellOf[i] && HasClassToken(*c, kClasses[i])) cellOf[i] = c;
    auto cell = [&](size_t i) -> const HtmlElement* { return cellOf[i]; };

    ParserStep(label, [&] { f[0] = readPlace(CellText(cell(0))); });
    // Tested on the finished place field, so f[0] has to be read first. Such a runner gets no
    // time, margin, last-stretch, body weight or popularity field, but its trainer is still read.
    const bool scratched = f[0] == "取消" || f[0] == "中止" || f[0] == "除外";
    ParserStep(label, [&] {
        if (cell(1)) f[1] = BracketFromMarkup(cell(1)->innerHTML());
    });
    ParserStep(label, [&] { f[2] = CellText(cell(2)); });
    ParserStep(label, [&] {
        if (cell(3)) f[3] = readHorse(*cell(3));
    });
    ParserStep(label, [&] { f[4] = CellText(cell(4)); });
    ParserStep(label, [&] { f[5] = CellText(cell(5)); });
    ParserStep(label, [&] {
        if (cell(6)) readJockey(*cell(6), f[6], f[7]);
    });
    if (!scratched) {
        ParserStep(label, [&] { f[8] = CellText(cell(7)); });
        // A winner has no margin to show, so f[9] is left alone for place "1", for both horses
        // when two share it.
        if (f[0] != "1") ParserStep(label, [&] { f[9] = CellText(cell(8)); });
        ParserStep(label, [&] { f[10] = CellText(cell(9)); });
        ParserStep(label, [&] { f[11] = CellText(cell(10)); });
        ParserStep(label, [&] { f[14] = CellText(cell(12)); });
    }
    ParserStep(label, [&] {
        if (cell(11)) f[13] = readHorse(*cell(11));
    });
    return rec;
}

}  // namespace

std::vector<RaceRestUmaRec> ReadRaceRunners(const HtmlDocument& page, std::string_view label) {
    std::vector<RaceRestUmaRec> runners;
    ParserStep(label, [&] {
        for (const HtmlElement* tr : page.getElementsByTagName("tr")) {
            // Caps the list at 100 runners.
            if (runners.size() >= 100) break;
            const std::vector<HtmlElement*> cells = tr->cells();
            // Runner rows are told from other tables' rows by a first cell that is a td of class
            // "place".
            if (cells.empty() || cells[0]->localName() != "td" || !HasClassToken(*cells[0], "place")) continue;
            runners.push_back(readRunner(*tr, label));
        }
    });
    return runners;
}

void ParseRaceResult(const std::string& InHTML, Grid& grid, int32_t& CurRow, std::string_view label) {
    AppLog.TraceLog(label);
    HtmlDocument page;
    if (!ParserStep(label, [&] {
            if (!page.load(InHTML, "UTF-8")) throw std::runtime_error("the page could not be parsed");
        }))
        return;

    std::string kaisaiKey, raceNo;
    ParserStep(label, [&] {
        std::string heading;
        for (const HtmlElement* div : page.getElementsByTagName("div"))
            if (div->className() == "cell date") {
                heading = CellText(div);
                break;
            }
        std::string datePart, meetingPart;
        SplitDateHeading(heading, datePart, meetingPart);
        kaisaiKey = MakeKeys(datePart + meetingPart);
    });
    ParserStep(label, [&] {
        const HtmlElement* root = page.documentElement();
        const HtmlElement* title = FindByClass(*root, "race_title");
        // Searching inside the title block keeps a race_number elsewhere on the page from being
        // used.
        const HtmlElement* number = title ? FindByClass(*title, "race_number") : nullptr;
        const HtmlElement* image = number ? FindByTag(*number, "img") : nullptr;
        std::string alt = image ? Trim(image->getAttribute("alt")) : std::string();
        const size_t p = alt.find("レース");
        if (p != std::string::npos) alt.replace(p, std::string_view("レース").size(), "R");
        raceNo = MakeRaceNo(alt, 0);
    });

    const std::vector<RaceRestUmaRec> runners = ReadRaceRunners(page, label);
    std::vector<RaceRestDivRec> payouts;
    ParserStep(label, [&] { payouts = ReadRacePayouts(*page.documentElement(), label); });

    grid.setRedraw(false);
    ParserStep(label, [&] {
        if (CurRow > 0) AppendRows(grid, 1);
        // All rows are added before any is written. With CurRow 0, 16 runners and 10 refunds,
        // records fill rows 1 to 26 and CurRow ends at 27.
        AppendRows(grid, static_cast<int>(runners.size() + payouts.size()));
        for (const RaceRestUmaRec& r : runners) {
            // Moving on before writing leaves the row at the starting CurRow without content; the
            // records begin one below it.
            ++CurRow;
            grid.setText(CurRow, 0, kaisaiKey);
            grid.setText(CurRow, 1, raceNo);
            for (size_t i = 0; i < r.fields.size(); ++i) grid.setText(CurRow, static_cast<int>(i + 2), r.fields[i]);
        }
        for (const RaceRestDivRec& d : payouts) {
            ++CurRow;
            grid.setText(CurRow, 0, kaisaiKey);
            grid.setText(CurRow, 1, raceNo);
            // Refunds share the runners' columns: the bet type stands in column 2, where a runner
            // has its place.
            grid.setText(CurRow, 2, d.SikiName);
            grid.setText(CurRow, 3, d.Kumi);
            grid.setText(CurRow, 4, d.Refund);
            grid.setText(CurRow, 5, d.Ninki);
        }
    });
    // Outside the step, so CurRow moves on even when writing failed.
    ++CurRow;
    grid.setRedraw(true);
}

}  // namespace kestrova
