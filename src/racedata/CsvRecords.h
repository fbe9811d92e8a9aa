#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// One record of a CSV text.
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;          // 1-based line where the record starts
    bool complete = true;  // false when a quoted field is not closed before the end of the text
};

// Splits a CSV text into records: fields separated by commas, a field in double quotes may hold
// commas, line breaks and doubled quotes (""), CR LF or LF ends a record. Lines that are empty or
// blank are skipped. Text after a closing quote up to the next comma is kept as part of the field.
std::vector<CsvRecord> ParseCsvRecords(std::string_view text);

}  // namespace kestrova
