#include "racefiles/PurchaseRecord.h"

#include "core/Currency.h"
#include "racefiles/ListColors.h"

namespace kestrova {

std::string PurchaseRecord::Line(const Grid& grid, int row) {
    Fields fields(kaime::kColumns);
    for (int c = 0; c < kaime::kColumns; ++c) fields[c] = grid.text(row, c);
    return ListFile::ValuesLine(fields);
}

std::string PurchaseRecord::Line(const Fields& fields) {
    return ListFile::ValuesLine(fields);
}

ListFile::Read PurchaseRecord::Load(const std::string& path, std::vector<Fields>& records,
                                    std::string& error) {
    records.clear();
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(path, lines, error);
    if (read != ListFile::Read::Ok) return read;
    std::vector<Fields> out;
    out.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = ListFile::SplitRecord(lines[i]);
        if (f.size() != kaime::kColumns) {
            error = "line " + std::to_string(i + 1) + " of " + path + " has " + std::to_string(f.size()) +
                    " fields instead of 26";
            return ListFile::Read::Failed;
        }
        out.push_back(std::move(f));
    }
    records = std::move(out);
    return ListFile::Read::Ok;
}

std::optional<int64_t> PurchaseRecord::VoteState(std::string_view cell, std::string& error) {
    if (cell.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    const auto n = ParseWholeNumber(cell, -32768, 32767);
    if (!n) error = "vote state \"" + std::string(cell) + "\" is not a whole number";
    return n;
}

std::string PurchaseRecord::Money(std::string_view text) {
    const auto v = ParseCurrency(text);
    return v ? FormatThousands(*v) : std::string(text);
}

uint32_t PurchaseRecord::OddsColor(std::string_view odds) {
    const auto v = ParseCurrency(odds);
    if (!v) return listcolors::kBlue;
    return *v < Currency::fromInt(10) ? listcolors::kRed : listcolors::kBlack;
}

void PurchaseRecord::EnsureRow(Grid& grid, int row) {
    if (grid.rows() <= row) grid.setRows(row + 1);
}

}  // namespace kestrova
