#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class Grid;
class HtmlDocument;
class PersistStreamInit;

// The race heading of a JRA odds page: the meeting key and race number read from the page (never
// from the current race key) and the odds status.
struct OddsHeading {
    std::string KaisaiKey;
    std::string RaceNo;
    std::string Status;
};

// Loads an odds page's response into the document through the stream adapter (binding the
// document first). False, logged as "label<<description>>", when the page cannot be loaded; the
// handler then writes nothing.
bool LoadOddsPage(PersistStreamInit& adapter, HtmlDocument& document, const ResponseStream& stream,
                  std::string_view label);

// Reads the heading from the page's div elements in document order: "race_number" (the alt text of
// its last child, "レース" read as "R"), "cell date" (date and meeting), and the first "cell time"
// that is not the post time (the status; "オッズ" removed unless it is exactly "最終オッズ").
OddsHeading ReadOddsHeading(const HtmlDocument& document, std::string_view label);

// Writes the heading row at CurRow (appending a row first when CurRow is above 0): meeting key,
// race number, "0", "0", "", "", status.
void WriteOddsHeadingRow(Grid& grid, int32_t& CurRow, const OddsHeading& heading);

}  // namespace kestrova
