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
// purchase rows and are passed over. The file changes through UnvotedFile (its record says how much
// of the purchase list it accounts for); saved lines kept from view because the record cannot be
// read stay in the file.
bool CombiGridToCsv(const std::string& raceKey, Grid& grid, int16_t mode);

// Loads the race's unvoted file into the grid from row 1 (rows added as needed): Ｎｏ renumbered,
// the delete tick red, odds coloured, amounts "#,##0". `count` = rows loaded, 0 without a file.
// Damaged lines are left out and reported (they stay in the file); the whole ones load. False
// when the file cannot be read or holds damaged lines alone.
// `heldBack`, when given (a caller that tells the user), receives how many saved lines are kept
// from view as bought that the user has not been told of: those newly kept because the purchase
// list is not the one the file's record was written for, and those an earlier writer of the record
// (a vote, a recovery) kept from view so; the record is then written for the list as it is,
// holding them as told, so they are told once.
bool CombiCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count, int32_t* heldBack = nullptr);

// What the user is told when `count` saved lines are held back as bought (CombiCsvToGrid's
// `heldBack`): how many, why and how to buy them again.
std::string HeldBackMessage(int32_t count);

// Shown, with the file and why, when a vote's rows are in the purchase list and the race's unvoted
// file could not be rewritten without them: the file's record keeps them from view.
inline constexpr const char* kUnvotedNotUpdatedMessage =
    "投票した買い目は購入リストに書き込みましたが、保存した買い目のファイルを更新できませんでした。\r\n"
    "投票した買い目は、保存した買い目としては表示されません。";
// Shown, with the file and why, when neither the unvoted file nor its record could be written at a
// vote of a list saved before the record was kept: the bought rows are still among the saved ones.
inline constexpr const char* kUnvotedStillSavedMessage =
    "投票した買い目は購入リストに書き込みましたが、保存した買い目のファイルを更新できませんでした。\r\n"
    "投票した買い目は、保存した買い目にも残っています。次に表示したときは削除してください。";

// Appends the rows of vote state 1 to the race's purchase list with one write and rebuilds
// ContestVoteList from them. Rows the list holds already as the same IPAT purchase (BoughtRows.h)
// are not written again. Only once the lines are on disk are those rows set to "2"; after a
// failed write they stay "1", ContestVoteList stays empty and the result is False.
// Each row written also leaves the race's unvoted file: one saved line of the same bet type,
// combination and stake (UnvotedFile.h: the file's record makes that hold from the moment the row
// is in the list); the file is then rewritten without them (a file left empty is deleted). Nothing
// of this keeps the rows from the purchase list: when the unvoted file cannot be rewritten the
// failure is logged and shown once, saying whether the rows still show as saved.
// `error`, when given, receives what failed (the file and why).
bool VoteGridToCsv(const std::string& raceKey, Grid& grid, std::string* error = nullptr);

// As VoteGridToCsv, for rows a vote of an earlier run bought and the purchase list may have lost
// since (a recovery writes them again): the saved list may by now hold a line saved again after
// that vote, to be bought later. The saved lines the rows take are those the unvoted file's record
// tells they stand for (UnvotedFile::MarkBeforeRewrite, with the list as it is to be): none once
// the record was written with the rows in the list; where that cannot be told, a line they may take
// is kept from view and told of, never removed from the file.
bool SaveRecoveredRows(const std::string& raceKey, Grid& grid, std::string* error = nullptr);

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
