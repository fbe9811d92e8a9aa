/*
 * Turns race-card and meeting pages into grid rows. ParseRaceCardPage first collects races and
 * horses into RaceRec and HorseRec, walking the page twice, and then writes those that match the
 * race key. ParseMeetingDayPage reads the heading of the race table first, because both of its
 * output modes need the meeting key, and then writes either one meeting row or one row per race.
 * Both advance the caller's CurRow, so successive pages can fill the same grid.
 */
#include "racedata/jra/RaceCardParser.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "core/Currency.h"
#include "core/Globals.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"

namespace kestrova {

namespace {

constexpr const char* kFullWidthSpace = "　";

// The grade of a race from the grade images in the markup; the last one found wins.
std::string gradeOf(std::string_view markup) {
    // The flat and jump names cannot match each other: "icon_jg1" does not contain "icon_g1".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kGrades = {{
        {"icon_g1", "(G1)"},
        {"icon_g2", "(G2)"},
        {"icon_g3", "(G3)"},
        {"icon_jg1", "(J･G1)"},
        {"icon_jg2", "(J･G2)"},
        {"icon_jg3", "(J･G3)"},
    }};
    std::string grade;
    // There is no early exit, so with several images the later table entry wins, wherever they
    // stand in the markup: "icon_g1" and "icon_g3" together give "(G3)".
    for (const auto& [image, text] : kGrades)
        if (markup.find(image) != std::string_view::npos) grade = text;
    return grade;
}

std::string firstLine(const std::string& text) {
    const size_t p = text.find("\r\n");
    return Trim(p == std::string::npos ? text : text.substr(0, p));
}

std::string withoutText(std::string text, std::string_view what) {
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) text.erase(p, what.size());
    return Trim(text);
}

// The number of a race image's alt text "11レース" ("11").
std::string raceLabel(const HtmlElement* holder) {
    // A null holder or a missing image gives an empty label.
    const HtmlElement* img = holder ? FindByTag(*holder, "img") : nullptr;
    std::string alt = img ? img->getAttribute("alt") : std::string();
    const size_t p = alt.find("レース");
    return Trim(p == std::string::npos ? alt : alt.substr(0, p));
}

// A false from load becomes an exception, so that ParserStep logs it and reports false to the
// caller.
bool loadText(HtmlDocument& page, const std::string& text, std::string_view label) {
    return ParserStep(label, [&] {
        if (!page.load(text, "UTF-8")) throw std::runtime_error("the page could not be parsed");
    });
}

// The order of f is the order of the grid columns: f[0] goes to column 2 and f[7] to column 9.
struct HorseRec {
    std::array<std::string, 8> f;  // bracket, number, name, body weight, sex-age, carried, jockey, trainer
};

struct RaceRec {
    std::string label, name, course, classLine, conditions;
    std::vector<HorseRec> horses;
};

// Cells are found by class, not by position, so a missing cell leaves its own field empty without
// shifting the others.
HorseRec readHorse(const HtmlElement& tr) {
    HorseRec h;
    // Gives the first cell holding the class, or null, which CellText turns into an empty string.
    auto cellText = [&](std::string_view cls) -> const HtmlElement* {
        for (const HtmlElement* c : tr.cells())
            if (HasClassToken(*c, cls)) return c;
        return nullptr;
    };
    const HtmlElement* waku = cellText("waku");
    h.f[0] = waku ? BracketFromMarkup(waku->innerHTML()) : std::string();
    if (h.f[0].empty()) {
        // Without a bracket image, bracket and number both become a full-width space, and the
        // number cell is not looked at.
        h.f[0] = h.f[1] = kFullWidthSpace;
    } else {
        const std::string number = CellText(cellText("num"));
        // A number cell that is empty or holds anything but digits marks the horse as "取消"
        // (withdrawn).
        h.f[1] = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos ? number : "取消";
    }
    const HtmlElement* horse = cellText("horse");
    const HtmlElement* link = horse ? FindByTag(*horse, "a") : nullptr;
    h.f[2] = link ? CellText(link) : CellText(horse);
    h.f[3] = CellText(cellText("h_weight"));
    h.f[4] = CellText(cellText("age"));
    h.f[5] = CellText(cellText("weight"));
    h.f[6] = CellText(cellText("jockey"));
    h.f[7] = CellText(cellText("trainer"));
    return h;
}

}  // namespace

// The first walk gathers the race headings, the second hangs the horse rows under them, and the
// grid is touched only after both. A page that cannot be parsed leaves the grid and CurRow as they
// were.
void ParseRaceCardPage(const std::string& InHTML, Grid& GridRaceList, int32_t& CurRow, const std::string& raceKey,
                       std::string_view label) {
    AppLog.TraceLog(label);
    HtmlDocument page;
    if (!loadText(page, InHTML, label)) return;

    std::string datePart, meetingPart;
    std::vector<RaceRec> races;
    ParserStep(label, [&] {
        for (const HtmlElement* e : page.getElementsByTagName("*")) {
            const std::string cls = e->className();
            if (cls.empty()) continue;
            // The first date heading that yields text is kept; its meeting applies to all races of
            // the page.
            if (cls == "cell date" && datePart.empty() && meetingPart.empty()) {
                SplitDateHeading(CellText(e), datePart, meetingPart);
            } else if (cls == "race_number") {
                // A thirteenth race heading ends the walk, so at most 12 races are collected.
                if (races.size() >= 12) break;
                races.push_back({raceLabel(e), {}, {}, {}, {}, {}});
            } else if (races.empty()) {
                continue;
            } else if (cls == "race_name") {
                RaceRec& race = races.back();
                race.name = CellText(e);
                // The grade image is looked for two levels above the name, since it may stand
                // beside the name element; without such an ancestor the name element itself is
                // searched.
                const HtmlElement* heading = e->parent() && e->parent()->parent() ? e->parent()->parent() : e;
                race.name += gradeOf(heading->innerHTML());
            } else if (cls == "cell category" || cls == "cell class") {
                // Both classes are appended in page order with no separator, as are the two
                // classes of the conditions line below.
                races.back().classLine += CellText(e);
            } else if (cls == "cell rule" || cls == "cell weight") {
                races.back().conditions += CellText(e);
            } else if (cls == "cell course") {
                races.back().course = CellText(e);
            }
        }
    });
    // The horse rows: table rows whose first cell is a bracket cell, each under the last race seen.
    ParserStep(label, [&] {
        // `numbers` repeats the race_number elements in the same document order as the first walk,
        // so a position in it is also the index into `races`.
        size_t race = 0;
        const HtmlElement* lastNumber = nullptr;
        std::vector<const HtmlElement*> numbers;
        for (const HtmlElement* e : page.getElementsByTagName("*")) {
            if (e->className() == "race_number") {
                numbers.push_back(e);
            } else if (e->localName() == "tr" && !numbers.empty()) {
                const auto cells = e->cells();
                // A row counts as a horse only when its first cell is a td of class "waku"; header
                // rows built from th are passed over.
                if (cells.empty() || cells[0]->localName() != "td" || !HasClassToken(*cells[0], "waku")) continue;
                if (numbers.back() != lastNumber) {
                    lastNumber = numbers.back();
                    race = numbers.size() - 1;
                }
                // The size test drops horses of races beyond the 12 collected, and a race takes at
                // most 18 horses.
                if (race < races.size() && races[race].horses.size() < 18)
                    races[race].horses.push_back(readHorse(*e));
            }
        }
    });

    const std::string kaisaiKey = MakeKeys(datePart + meetingPart);
    // Redrawing stays off while rows are added. Failures while writing end inside ParserStep, so
    // the switch back on below is reached.
    GridRaceList.setRedraw(false);
    for (const RaceRec& race : races) {
        const std::string raceNo = MakeRaceNo(race.label, 0);
        if (kaisaiKey + raceNo != raceKey && raceKey != kAllRacesKey) continue;
        ParserStep(label, [&] {
            // A race with 16 horses starting at CurRow 0 fills rows 0 to 16 and leaves CurRow at
            // 17, which is where the next race appends its row.
            if (CurRow > 0) AppendRows(GridRaceList, 1);
            const std::array<std::string, 11> raceRow = {kaisaiKey,   raceNo,        MakeRaceNo(race.label, 1),
                                                         "0",         "0",           datePart,
                                                         meetingPart, race.course,   race.classLine,
                                                         race.name,   race.conditions};
            for (size_t c = 0; c < raceRow.size(); ++c) GridRaceList.setText(CurRow, static_cast<int>(c), raceRow[c]);
            AppendRows(GridRaceList, static_cast<int>(race.horses.size()));
            for (const HorseRec& h : race.horses) {
                // CurRow moves before the horse is written, because it still points at the race
                // row.
                ++CurRow;
                GridRaceList.setText(CurRow, 0, kaisaiKey);
                GridRaceList.setText(CurRow, 1, raceNo);
                for (size_t c = 0; c < h.f.size(); ++c) GridRaceList.setText(CurRow, static_cast<int>(c + 2), h.f[c]);
            }
            ++CurRow;
        });
    }
    GridRaceList.setRedraw(true);
}

void ParseMeetingDayPage(const std::string& InHTML, Grid& GridKaisaiDay, Grid& GridTimeTable, int32_t& CurRow,
                         int16_t TimeTableMode, std::string& AnalysisDaysText, std::string_view label) {
    AppLog.TraceLog(label);
    HtmlDocument page;
    if (!loadText(page, InHTML, label)) return;

    const HtmlElement* list = nullptr;
    for (const HtmlElement* table : page.getElementsByTagName("table"))
        if (table->id() == "race_list") {
            list = table;
            break;
        }
    std::string datePart, meetingPart;
    const bool headed = ParserStep(label, [&] {
        const HtmlElement* caption = list ? list->caption() : nullptr;
        const HtmlElement* heading = caption ? FindByTag(*caption, "h2") : nullptr;
        // This also guards the code below: a missing table leaves no heading, so past the return
        // `list` is known not to be null.
        if (!heading) throw std::runtime_error("the meeting heading is missing");
        SplitDateHeading(CellText(heading), datePart, meetingPart);
    });
    if (!headed) return;
    const std::string kaisaiKey = MakeKeys(datePart + meetingPart);
    // An empty date part counts as already found, so a heading without a date adds no line.
    if (AnalysisDaysText.find(datePart) == std::string::npos) AnalysisDaysText += datePart + "\r\n";

    if (TimeTableMode == 0) {
        ParserStep(label, [&] {
            if (CurRow > 0) AppendRows(GridKaisaiDay, 1);
            GridKaisaiDay.setText(CurRow, 0, kaisaiKey);
            GridKaisaiDay.setText(CurRow, 1, datePart);
            GridKaisaiDay.setText(CurRow, 2, meetingPart);
            ++CurRow;
        });
        return;
    }

    GridTimeTable.setRedraw(false);
    for (const HtmlElement* tr : list->rows()) {
        // Rows outside a tbody, such as the column headings, are skipped.
        if (!tr->parent() || tr->parent()->localName() != "tbody") continue;
        ParserStep(label, [&] {
            const HtmlElement* number = FindByClass(*tr, "race_num");
            const std::string raceNumber = MakeRaceNo(raceLabel(number), 0);
            // This leaves the step, not the function: a row without a race number is skipped and
            // CurRow stays.
            if (raceNumber.empty()) return;
            const HtmlElement* nameCell = FindByClass(*tr, "race_name");
            // The name is cut to its first line before the grade is added, so the grade lands
            // behind the name and not behind further lines of the cell.
            std::string name = firstLine(nameCell ? nameCell->innerText() : std::string());
            if (nameCell) name += gradeOf(nameCell->innerHTML());
            std::string track = CellText(FindByClass(*tr, "course"));
            // The track is shortened to one character for dirt and jump races; other texts pass
            // unchanged.
            if (track == "ダート") track = "ダ";
            if (track == "障害") track = "障";
            const HtmlElement* dist = FindByClass(*tr, "dist");
            // The runner count is the "num" element inside the distance cell; "16頭" is stored as
            // "16".
            const HtmlElement* runners = dist ? FindByClass(*dist, "num") : nullptr;
            const std::array<std::string, 7> row = {kaisaiKey, raceNumber, name, track,
                                                    CellText(FindByClass(*tr, "time")),
                                                    withoutText(CellText(runners), "頭"), ""};
            if (CurRow > 0) AppendRows(GridTimeTable, 1);
            for (size_t c = 0; c < row.size(); ++c) GridTimeTable.setText(CurRow, static_cast<int>(c), row[c]);
            ++CurRow;
        });
    }
    GridTimeTable.setRedraw(true);
}

}  // namespace kestrova
