#pragma once

#include <cstdint>
#include <string>

#include "core/Grid.h"

namespace kestrova {

// The contest entries of the rows written by the last VoteGridToCsv: per row
// RaceKey1 RaceKey2 "_" n "_" SikiCD "_" KumiCode "_" stake "|", n counting from 1.
extern std::string ContestVoteList;

// The purchase-list grid (26 columns, see PurchaseRecord.h) and its files. Each returns True when
// it completed and False (logged) after a failure; a failed write leaves the file as it was.

// Mode 2 deletes the race's unvoted file. Otherwise writes the rows of vote state 0, replacing
// the file (mode 0; no such row deletes it; damaged lines of the old file are kept after the rows) or
// appending to it (any other mode; no such row leaves it as it is). Rows with an empty vote state are not
// purchase rows and are passed over.
bool CombiGridToCsv(const std::string& raceKey, Grid& grid, int16_t mode);

// Loads the race's unvoted file into the grid from row 1 (rows added as needed): Ｎｏ renumbered,
// the delete tick red, odds coloured, amounts "#,##0". `count` = rows loaded, 0 without a file.
// Damaged lines are left out and reported (they stay in the file); the whole ones load. False
// when the file cannot be read or holds damaged lines alone.
bool CombiCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count);

// Shown, with the file and why, when a vote's rows are in the purchase list and the race's unvoted
// file still holds them.
inline constexpr const char* kUnvotedNotUpdatedMessage =
    "投票した買い目は購入リストに書き込みましたが、保存した買い目のファイルを更新できませんでした。\r\n"
    "投票した買い目は、保存した買い目としては表示されません。";

// Appends the rows of vote state 1 to the race's purchase list with one write and rebuilds
// ContestVoteList from them. Rows the list holds already as the same IPAT purchase (BoughtRows.h)
// are not written again. Only once the lines are on disk are those rows set to "2"; after a
// failed write they stay "1", ContestVoteList stays empty and the result is False.
// Each row written also leaves the race's unvoted file: one saved line of the same bet type,
// combination and stake goes (a file left empty is deleted); the other saved lines stay. The
// change is crash-safe (see FinishUnvotedUpdate) and never keeps the rows from the purchase list:
// when the unvoted file or its update cannot be read or written, the rows are appended all the
// same, the failure is logged and shown once, and the update is finished by the file's next reader.
// `error`, when given, receives what failed (the file and why).
bool VoteGridToCsv(const std::string& raceKey, Grid& grid, std::string* error = nullptr);

// Finishes an update of the race's unvoted file that a vote's write left (cut short by a crash or
// a failed write): the voted rows leave the unvoted file when they reached the purchase list, and
// it stays as it was when they did not. Every reader and writer of the unvoted file calls it
// first. False (with `error`: the file and why) when it could not be finished; CombiCsvToGrid
// then loads the file as the update leaves it, without writing.
bool FinishUnvotedUpdate(const std::string& raceKey, std::string& error);

// Mode 1: `count` -1 when the race has a settled copy or a purchase list, else 0; the grid is
// left alone. Other modes load the race's rows into the grid from row 1: Ｎｏ renumbered, the vote
// mark light cyan, the delete tick dropped, odds coloured, amounts "#,##0"; `count` = rows loaded,
// 0 without a file. Once the race has a settled copy, its rows are those of SettledPurchaseRows
// (VoteSettlement.h): the copy with every row written to the purchase list after it settled (the
// race's refunds are loaded for them when needed); False when that fails, with what could be read
// loaded. Otherwise the purchase list: damaged lines are left out and reported (they stay in the
// file); the whole ones load; False (count 0) when the file cannot be read or holds damaged lines
// alone.
bool VoteCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count, int16_t mode);

}  // namespace kestrova
