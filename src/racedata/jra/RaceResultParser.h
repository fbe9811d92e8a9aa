#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class Grid;
class HtmlDocument;

// One runner of a race result page; field n goes to grid column n + 2: 0 place (or 取消, 中止,
// 除外), 1 bracket, 2 horse number, 3 horse name, 4 sex and age, 5 carried weight, 6 apprentice
// mark, 7 jockey, 8 time, 9 margin, 10 last 3 furlongs, 11 body weight, 12 empty, 13 trainer,
// 14 popularity.
struct RaceRestUmaRec {
    std::array<std::string, 15> fields;
};

// The runners of the result table in page order (at most 100), each read from the cells of its own
// row by their classes. Time, margin, last 3 furlongs, body weight and popularity stay empty for a
// runner placed 取消, 中止 or 除外; the margin also for a winner.
std::vector<RaceRestUmaRec> ReadRaceRunners(const HtmlDocument& page, std::string_view label);

// Parses one race result page (the decoded text the client hands over) into a 17-column result
// grid: after a separator row when CurRow is above 0, one row per runner, then one row per refund
// (columns 2 to 5: bet type, combination, "…円", "…番人気"), every row starting with the meeting
// key and race number read from the page. Row 0 of a fresh grid stays empty; afterwards CurRow
// equals the grid's row count. Failures are logged as "label<<description>>" and parsing goes on.
void ParseRaceResult(const std::string& InHTML, Grid& grid, int32_t& CurRow, std::string_view label);

}  // namespace kestrova
