#include "racedata/CsvRecords.h"

namespace kestrova {

namespace {
bool IsBlankLine(std::string_view text, size_t pos) {
    for (; pos < text.size() && text[pos] != '\n'; ++pos)
        if (text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r') return false;
    return true;
}
}  // namespace

std::vector<CsvRecord> ParseCsvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    size_t pos = 0;
    int line = 1;
    while (pos < text.size()) {
        if (IsBlankLine(text, pos)) {
            const size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) break;
            pos = nl + 1;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        std::string field;
        bool quoted = false;
        bool ended = false;
        while (pos < text.size() && !ended) {
            const char ch = text[pos];
            if (quoted) {
                if (ch == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    quoted = false;
                } else if (ch == '\n') {
                    ended = true;  // the line ends the record, quote or no quote
                    ++line;
                } else if (ch != '\r' || pos + 1 >= text.size() || text[pos + 1] != '\n') {
                    field += ch;
                }
                ++pos;
                continue;
            }
            if (ch == '"') {
                quoted = true;
            } else if (ch == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
            } else if (ch == '\n') {
                ended = true;
                ++line;
            } else if (ch != '\r') {
                field += ch;
            }
            ++pos;
        }
        record.complete = !quoted;
        record.fields.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace kestrova
