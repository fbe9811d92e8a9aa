/*
 * Converts purchase-list rows to file lines and back, and decides which lines of a file count as
 * records. Loading runs each line through Check and splits only the accepted ones, while
 * LoadReporting adds the log report and treats a file with nothing but rejected lines as a
 * failure. The remaining helpers interpret or format single cells and size the grid. No state is
 * kept between calls.
 */
#include "racefiles/PurchaseRecord.h"

#include "core/Currency.h"
#include "racefiles/ListColors.h"

namespace kestrova {

std::string PurchaseRecord::Line(const Grid& grid, int row) {
    Fields fields(kaime::kColumns);
    for (int c = 0; c < kaime::kColumns; ++c) fields[c] = grid.text(row, c);
    return ListFile::ValuesLine(fields);
}

// linesOfRows in PurchaseList.cpp cuts the last two characters off a line as its line end, so this
// format must keep ending in exactly two.
std::string PurchaseRecord::Line(const Fields& fields) {
    return ListFile::ValuesLine(fields);
}

// The shape is tested first because the later tests index fields by column and need all 26
// present. The first failing test supplies the reason.
std::string PurchaseRecord::Check(std::string_view line, Kind kind, std::string_view raceKey) {
    if (!ListFile::IsValuesLine(line, kaime::kColumns)) {
        // Splitting here only picks the message: 25 fields gives "25 fields instead of 26", while
        // 26 fields means the quoting is wrong.
        const auto f = ListFile::SplitRecord(line);
        return f.size() == kaime::kColumns ? "not 26 quoted values (cut short?)"
                                           : std::to_string(f.size()) + " fields instead of 26";
    }
    const auto f = ListFile::SplitRecord(line);
    const int64_t state = kind == Kind::Combination ? 0 : kind == Kind::Purchase ? 2 : 3;
    const auto readState = ParseWholeNumber(f[kaime::kVoteState], -32768, 32767);
    if (!readState || *readState != state)
        return "vote state \"" + f[kaime::kVoteState] + "\" is not " + std::to_string(state);
    const std::string& stake = f[kaime::kStake];
    const bool stakeOk = kind == Kind::Combination
                             ? stake.empty() || stake == "0" || ListFile::IsStake(stake)
                             : ListFile::IsStake(stake);
    if (!stakeOk) return "stake \"" + stake + "\" is not a whole number of hundreds of yen";
    // A file copied or renamed to another race still holds the rows of its first race: voted or
    // settled from here they would be bets of a race the window does not show.
    if (!raceKey.empty() && f[kaime::kRaceKey1] + f[kaime::kRaceKey2] != raceKey)
        return "a row of race " + f[kaime::kRaceKey1] + f[kaime::kRaceKey2] + ", not " + std::string(raceKey);
    return {};
}

ListFile::Read PurchaseRecord::Load(const std::string& path, Kind kind, std::vector<Fields>& records,
                                    std::vector<ListFile::DamagedLine>& damaged, std::string& error,
                                    std::vector<int>* lineNumbers, std::string_view raceKey) {
    records.clear();
    damaged.clear();
    if (lineNumbers) lineNumbers->clear();
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(path, lines, error, ListFile::Tail::Keep);
    // The outputs were cleared above, so a missing or unreadable file leaves no rows from an
    // earlier load.
    if (read != ListFile::Read::Ok) return read;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string reason = Check(lines[i], kind, raceKey);
        if (!reason.empty()) {
            damaged.push_back({static_cast<int>(i) + 1, std::move(reason)});
            continue;
        }
        records.push_back(ListFile::SplitRecord(lines[i]));
        // Pushed together with the record, so entry k of both vectors describes the same line;
        // numbering starts at 1.
        if (lineNumbers) lineNumbers->push_back(static_cast<int>(i) + 1);
    }
    return ListFile::Read::Ok;
}

ListFile::Read PurchaseRecord::LoadReporting(std::string_view procName, const std::string& path, Kind kind,
                                             std::string_view raceKey, std::vector<Fields>& records,
                                             std::string& error) {
    std::vector<ListFile::DamagedLine> damaged;
    const auto read = Load(path, kind, records, damaged, error, nullptr, raceKey);
    ListFile::ReportDamaged(procName, path, damaged);
    // An empty file has no damaged lines either, so it stays Ok with zero records.
    if (read == ListFile::Read::Ok && records.empty() && !damaged.empty()) {
        error = "no line of " + path + " reads";
        return ListFile::Read::Failed;
    }
    return read;
}

// `error` is not cleared on success; rowsOfState tests it after each call, so it must be empty
// beforehand.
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
    // Row indexes start at 0: five records fill rows 1 to 5 and need six rows. A larger grid is
    // not shrunk.
    if (grid.rows() <= row) grid.setRows(row + 1);
}

}  // namespace kestrova
