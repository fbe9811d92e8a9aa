/*
 * Turns one day's grid rows and race files into label states for the board, without touching a
 * window. Fill clears everything first, then writes the headers from the meeting-day grid and the
 * race rows from the timetable, looking up files and marks race by race. Headers take their column
 * from the order of matching meeting rows, while races take theirs from the order in which new key
 * prefixes appear, so both grids must list the meetings in the same order to line up.
 */
#include "ui/main/RaceBoard.h"

#include <filesystem>
#include <stdexcept>

#include "core/Encoding.h"
#include "core/RaceCodes.h"
#include "racefiles/AxisHorseFile.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/TfjvFileNames.h"

namespace kestrova {
namespace {

std::string Left(const std::string& text, size_t count) {
    const std::u16string wide = Utf8ToUtf16(text);
    return Utf16ToUtf8(wide.substr(0, count));
}

bool FileExists(const std::string& path) {
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreachable path counts as a missing file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool HasTrq(const Grid* trq, const std::string& raceKey) {
    if (!trq) return false;
    for (int r = 0; r < trq->rows(); ++r)
        if (trq->text(r, 0) == raceKey) return true;
    return false;
}

}  // namespace

// Sets the colours once. ClearLabels does not reset them, so those that vary by race are written
// again by Fill for each row it shows.
RaceBoard::RaceBoard() {
    using namespace label_color;
    for (auto& column : m_state) {
        column.header.backColor = kBlue;
        column.header.foreColor = kYellow;
        for (auto& row : column.rows) {
            for (LabelState* l : {&row.line1, &row.line2, &row.number}) {
                l->backColor = kLightYellow;
                l->foreColor = kBlack;
                l->toolTip = kOpenRaceTip;
            }
            row.my.backColor = kBlue;
            row.my.foreColor = kYellow;
        }
    }
}

void RaceBoard::ClearLabels() {
    for (auto& column : m_state) {
        column.header.caption.clear();
        column.header.tag.clear();
        column.header.visible = false;
        for (auto& row : column.rows) {
            for (LabelState* l : {&row.line1, &row.line2, &row.number}) {
                l->caption.clear();
                l->tag.clear();
                l->visible = false;
                l->toolTip = kOpenRaceTip;
            }
            row.redMarker = false;
            row.greenMarker = false;
            row.my.visible = false;
            row.my.caption.clear();
        }
    }
}

void RaceBoard::Clear() {
    ClearLabels();
    // These global arrays are used from index 1 to 3, while m_state starts at 0; column c of the
    // board belongs to entry c + 1.
    for (int n = 1; n <= kColumns; ++n) {
        TfScFileNm[n].clear();
        TfUmFileNm[n].clear();
        TfJyoCD[n].clear();
    }
}

void RaceBoard::Fill(const std::string& day, const Grid* kaisaiDay, const Grid* timeTable, const Grid* trq) {
    using namespace label_color;
    Clear();
    const size_t dayLen = Utf8ToUtf16(day).size();

    if (kaisaiDay && dayLen > 0) {
        int k = 0;
        for (int r = 0; r < kaisaiDay->rows(); ++r) {
            if (Left(kaisaiDay->text(r, 0), 8) != day) continue;
            // Further meetings of the day are counted but get no header, as the board has three
            // columns.
            if (k < kColumns) {
                m_state[k].header.caption = kaisaiDay->text(r, 2);
                m_state[k].header.visible = true;
            }
            ++k;
        }
    }

    // Must run before the loop, where MyJArrSRH is asked about each shown race; it also runs when
    // there is no timetable.
    MyJCsvToArr(day);

    if (!timeTable) return;
    std::string prefix;
    int c = -1;
    int r = 0;
    for (int i = 0; i < timeTable->rows(); ++i) {
        const std::string& key = timeTable->text(i, 0);
        // The length test keeps an empty day from matching rows whose key is empty.
        if (Left(key, 8) != day || dayLen == 0) continue;
        // The first ten characters tell the meetings apart: 2024052605 followed by 2024052608
        // moves on to the next column and restarts at row 0. The rows of one meeting must
        // therefore be adjacent, or it would take a second column.
        if (Left(key, 10) != prefix) {
            prefix = Left(key, 10);
            ++c;
            r = 0;
        }
        const std::string number = timeTable->text(i, 1) + "R";
        const std::string line1 = " " + timeTable->text(i, 2);
        const std::string line2 =
            " " + timeTable->text(i, 3) + " " + timeTable->text(i, 4) + " " + timeTable->text(i, 5);
        // A 14-digit key with race number 01 gives the 16 digits that the check below requires.
        const std::string raceKey = key + timeTable->text(i, 1);
        // The race files are looked up only for a well-formed key (their names are built from it).
        const bool validKey = IsDigitKey(raceKey, 16);
        const bool red = validKey && (FileExists(RaceFilePaths::Settled(raceKey)) ||
                                      FileExists(RaceFilePaths::Vote(raceKey)));
        const uint32_t back =
            validKey && FileExists(RaceFilePaths::Combi(raceKey)) ? kLightCyan : kLightYellow;

        if (c >= 0 && c < kColumns) {
            // r is the zero-based row, so the thirteenth race arrives as 12 and throws before
            // anything of it is written. A fourth meeting never gets here, however many races it
            // has.
            if (r >= kRows)
                throw std::out_of_range("Subscript out of range: more than 12 races in column " +
                                        std::to_string(c + 1) + " (" + raceKey + ")");
            Row& row = m_state[c].rows[r];
            row.line1.caption = line1;
            row.line2.caption = line2;
            row.number.caption = number;
            for (LabelState* l : {&row.line1, &row.line2, &row.number}) {
                l->tag = raceKey;
                l->visible = true;
                l->backColor = back;
            }
            // Done at the first race of a column, and tried again at the next one for as long as
            // the entry is still empty.
            if (TfScFileNm[c + 1].empty()) {
                MakeScFN(raceKey, static_cast<int16_t>(c + 1));
                TfJyoCD[c + 1] = raceKey.size() >= 10 ? raceKey.substr(8, 2) : std::string();
            }
            if (MyJArrSRH(raceKey)) {
                row.my.caption = "My";
                row.my.visible = true;
            } else {
                row.my.caption.clear();
                row.my.visible = false;
            }
            row.number.foreColor = HasTrq(trq, raceKey) ? kRed : kBlack;
            row.redMarker = red;
            row.greenMarker = validKey && UmaChkCsvYN(raceKey);
        }
        // Counted for meetings beyond the third column too; the next change of prefix sets it back
        // to 0.
        ++r;
    }
}

}  // namespace kestrova
