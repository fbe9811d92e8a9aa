/*
 * Loads an odds page, reads its heading and writes it as one grid row. LoadOddsPage must succeed
 * before ReadOddsHeading has elements to read, and the OddsHeading it returns is what
 * WriteOddsHeadingRow puts into the grid. Failures stay inside parser steps, so a heading may come
 * back with empty fields.
 */
#include "racedata/jra/OddsPageHeading.h"

#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "core/RaceCodes.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"

namespace kestrova {

namespace {

// The search resumes behind the inserted text, so a replacement is not scanned again. `from` must
// not be empty, or the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
}

}  // namespace

bool LoadOddsPage(PersistStreamInit& adapter, HtmlDocument& document, const ResponseStream& stream,
                  std::string_view label) {
    return ParserStep(label, [&] {
        adapter.setObject(&document);
        adapter.Load(stream.body, stream.charset);
        // Throwing turns an incomplete load into a logged failure and a false result.
        if (document.readyState() != "complete") throw std::runtime_error("the page could not be loaded");
    });
}

OddsHeading ReadOddsHeading(const HtmlDocument& document, std::string_view label) {
    OddsHeading heading;
    std::string raceLabel, dateText;
    ParserStep(label, [&] {
        for (const HtmlElement* div : document.getElementsByTagName("div")) {
            const std::string cls = div->className();
            if (cls == "race_number") {
                const HtmlElement* last = div->lastElementChild();
                raceLabel = Trim(last ? last->getAttribute("alt") : std::string());
                replaceAll(raceLabel, "レース", "R");
                raceLabel = Trim(raceLabel);
            } else if (cls == "cell date") {
                dateText = CellText(div);
            } else if (cls == "cell time") {
                const std::string text = div->innerText();
                if (text.find("発走時刻：") != std::string::npos) continue;
                heading.Status = Trim(text);
                // The status ends the scan, so race number and date count only when they stand
                // before it in the page.
                break;
            }
        }
    });
    // A step of its own: the keys are still built from what was read when the scan above fails.
    ParserStep(label, [&] {
        std::string datePart, meetingPart;
        SplitDateHeading(dateText, datePart, meetingPart);
        heading.KaisaiKey = MakeKeys(datePart + meetingPart);
        heading.RaceNo = MakeRaceNo(raceLabel, 0);
    });
    if (heading.Status != "最終オッズ") replaceAll(heading.Status, "オッズ", "");
    return heading;
}

// CurRow is left unchanged; moving on is up to the caller. Above 0 it must equal the grid's row
// count, so that the appended row is the one written.
void WriteOddsHeadingRow(Grid& grid, int32_t& CurRow, const OddsHeading& heading) {
    if (CurRow > 0) AppendRows(grid, 1);
    grid.setText(CurRow, 0, heading.KaisaiKey);
    grid.setText(CurRow, 1, heading.RaceNo);
    grid.setText(CurRow, 2, "0");
    grid.setText(CurRow, 3, "0");
    grid.setText(CurRow, 4, "");
    grid.setText(CurRow, 5, "");
    grid.setText(CurRow, 6, heading.Status);
}

}  // namespace kestrova
