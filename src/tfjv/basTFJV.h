#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "racefiles/TfjvFileNames.h"

namespace kestrova {

// The horse-mark export into TARGET frontier JV: per meeting slot (1..3, the calendar's columns
// A..C, see racefiles/TfjvFileNames.h) the meeting master read from the vendor and the marks of
// the day, written into the mark files MY_DATA/UmaMark2..8/UM*.DAT of TARGET frontier JV.
//
// A mark file is CP932 text of exactly 144 lines, each 42 bytes and CR LF: a 6-byte key field and
// one 2-byte mark per horse number 1..18. Line n belongs to position n of the meeting master.

constexpr int kTfPositions = 144;
constexpr int kTfLineBytes = 42;
constexpr int kTfDataRows = 1000;
constexpr int kTfDataFields = 147;

// One entry of a meeting master: the race's position (its line in the mark file; 0 = empty entry)
// and its 16-digit race key.
struct TfPosRec {
    int16_t Pos = 0;
    std::string RaceKey;
};

// The marks of one line. Pos is the position when the program has marks for it, else 0. Marks are
// UTF-8 text from the program; Sgn[1..18] by horse number (index 0 unused).
struct TfSgnRec {
    int16_t Pos = 0;
    std::string LineKey;
    std::array<std::string, 19> Sgn;
};

// Per slot (index 1..3; 0 unused), entries 1..144 (0 unused).
extern std::array<std::array<TfPosRec, kTfPositions + 1>, 4> TfPosArr;
extern std::array<std::array<TfSgnRec, kTfPositions + 1>, 4> TfSgnArr;

// The analysis rows of the day, one per horse: field 0 race key, 1 horse number, 2 激走 mark,
// 3 Tarsel cell, 4 system mark, 5 user mark, 100..146 the vendor items 010..470. The rows in use
// are those before the first row whose field 0 is empty.
using TfDataRow = std::array<std::string, kTfDataFields>;
extern std::vector<TfDataRow> TfDataArr;  // kTfDataRows rows

void Cls_TFJV_SGN_Arr();
void Cls_DATAals();

// Reads the meeting master page "/kestrova/data/<fileName>" of the vendor data server into
// TfPosArr(slot). The page has no header row: every row of every table is "position, race key".
// False, after a warning box "GetKaisaiMst<<…>>", when the page cannot be read, does not answer
// 200, has no table or a row that is not a position 1..144 with a 16-digit race key, or a table
// of more than 144 rows. `timeoutMs` bounds the request (0: the request's default).
bool GetKaisaiMst(const std::string& fileName, int16_t slot, long timeoutMs = 0);

// Reads the master of every slot that has a master page name, in slot order; at the first
// failure shows "開催日マスタの取得に失敗しました。" and returns false.
bool LoadKaisaiMasters(long timeoutMs = 0);

// The position of the race in the slot's master; 0 when absent or the slot is not 1..3.
int16_t RaceKeyToPos(const std::string& raceKey, int16_t slot);

// What one mark export did.
struct TfjvMarkOutcome {
    bool completed = false;                 // every used mark set was built (no bad code or row)
    std::vector<std::string> unwritten;     // mark files that could not be written
    std::vector<std::string> rowsWithoutMeeting;  // race keys of rows whose meeting has no slot
    bool ok() const { return completed && unwritten.empty() && rowsWithoutMeeting.empty(); }
};

// Builds and writes the mark files of mark sets 2..8 (codes[0..6] = TFJV_SGN2..8, "000" = not
// used) for every slot with a mark file name, under `tfjvPath`/MY_DATA/UmaMarkN. A set with a code
// that is not 001..004 or 010..470 (in tens), a row whose race is not in its master or whose
// horse number is not 1..18, ends the export at that set (earlier sets' files stay). A file that
// cannot be written is logged and named in the outcome; the other files are still written.
TfjvMarkOutcome TFJVOutUmaSgn(const std::string& tfjvPath, const std::array<std::string, 7>& codes);

// The closing box text of a mark export: "出力完了しました。" only when everything was written.
std::string MarkExportMessage(const TfjvMarkOutcome& outcome);

// Merges TfSgnArr(slot) into the mark file `fileName` of `folder` and replaces it whole. Lines the
// program has marks for are rewritten whole; every other line keeps its bytes with double quotes
// removed, "◯" as "○", control bytes as blanks, cut or padded to 42 bytes. False (logged, the old file
// untouched) when the old file has more than 144 lines or the file cannot be written.
bool UMfileIO(const std::string& folder, const std::string& fileName, int16_t slot);

// A mark as its two bytes of the file: a longer value keeps its first two bytes, a shorter one is
// padded with blanks; a double-byte character is never split; "◯" becomes "○"; a run of control
// characters (a line break or TAB from a vendor cell) is one blank, so no control byte is written.
std::string MarkField(const std::string& utf8);

}  // namespace kestrova
