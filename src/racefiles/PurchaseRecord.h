#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Grid.h"
#include "racefiles/ListFile.h"

namespace kestrova {

// The 26 columns of the purchase-list grid, which are also the 26 fields of a line of the
// combination file, the purchase list and its settled copy.
namespace kaime {
constexpr int kRaceKey1 = 0, kRaceKey2 = 1, kVoteState = 2, kSikiCd = 3, kHit1 = 4, kHit7 = 10, kNo = 11,
              kVoteMark = 12, kSikiName = 13, kKumi = 14, kDelete = 15, kOdds = 16, kNinki = 17, kStake = 18,
              kExpected = 19, kFinalOdds = 20, kPayout = 21, kBalance = 22, kAccount = 23, kReceipt = 24,
              kVoteTime = 25;
constexpr int kColumns = 26;
constexpr int kHitCells = 7;
}  // namespace kaime

// A purchase-list row as a line and back.
class PurchaseRecord {
public:
    using Fields = std::vector<std::string>;

    // The row's 26 cells as one line of quoted values, commas removed.
    static std::string Line(const Grid& grid, int row);
    // The same from 26 texts.
    static std::string Line(const Fields& fields);

    // Which of the three files a record comes from: each holds the rows its writer writes.
    enum class Kind {
        Combination,  // unvoted rows: vote state 0, a stake of whole hundreds (0 allowed) or none
        Purchase,     // voted rows: vote state 2, a stake of whole hundreds above 0
        Settled,      // settled rows: vote state 3, a stake of whole hundreds above 0
    };

    // Reads a combination file, purchase list or settled copy. Every line that is exactly what
    // the writer writes (26 quoted values, see Check; with `raceKey`, a row of that race) is
    // returned in file order; every other line (cut short, run together, a field the writer never
    // writes, a row of another race) is left out and listed in `damaged`, and stays in the file.
    // `lineNumbers`, when given, receives the file line of each record. Missing without a file;
    // Failed (with `error`) only when the file cannot be read.
    static ListFile::Read Load(const std::string& path, Kind kind, std::vector<Fields>& records,
                               std::vector<ListFile::DamagedLine>& damaged, std::string& error,
                               std::vector<int>* lineNumbers = nullptr, std::string_view raceKey = {});
    // Load of the race's file `path` (rows of `raceKey` only), then ReportDamaged under `procName`
    // for the lines left out. A file of damaged lines alone is Failed (with `error`): nothing of
    // it could be read.
    static ListFile::Read LoadReporting(std::string_view procName, const std::string& path, Kind kind,
                                        std::string_view raceKey, std::vector<Fields>& records,
                                        std::string& error);

    // Why the line is not a record of that kind, or the empty text when it is one. With
    // `raceKey`, a record of any other race is not one either.
    static std::string Check(std::string_view line, Kind kind, std::string_view raceKey = {});

    // The vote state of a row: nothing for an empty cell; `error` set (and nothing returned)
    // for a text that is not a whole number.
    static std::optional<int64_t> VoteState(std::string_view cell, std::string& error);

    // An amount as the grid shows it, "#,##0"; a text that is not a number stays as it is.
    static std::string Money(std::string_view text);
    // The text colour of an odds cell: red below 10, black from 10, blue for a word.
    static uint32_t OddsColor(std::string_view odds);

    // Makes sure row `row` exists, adding empty rows at the end as needed.
    static void EnsureRow(Grid& grid, int row);
};

}  // namespace kestrova
