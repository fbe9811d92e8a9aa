#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// One record of a CSV text.
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;          // 1-based line where the record starts
    bool complete = true;  // false when a quoted field is not closed before the end of its line
};

// Splits a CSV text into records, one per line: fields separated by commas, a field in double
// quotes may hold commas and doubled quotes (""); CR LF or LF always ends a record, so a stray
// quote never joins lines: it leaves its own line incomplete and nothing else. Lines that are
// empty or blank are skipped. Text after a closing quote up to the next comma is kept as part of
// the field.
std::vector<CsvRecord> ParseCsvRecords(std::string_view text);

}  // namespace kestrova
