/*
 * Defines the shared values with their start-up state and rebuilds the race list from the
 * race-card grid.
 */
#include "ui/main/MainGlobals.h"

namespace kestrova {

int32_t PnlTop = 0;
int32_t PnlLeft = 0;
int32_t PnlWidth = 0;
int32_t PnlHeight = 0;
std::string PnlRaceDate;
std::string NextRaceA;
std::string NextRaceB;
std::string NextRaceC;
std::string SelKaisaiDate;
std::string AlarmDone;
std::vector<KaisaiRec> KaisaiLst;

int16_t MosFlag = 0;
Currency OZCHK;
int16_t KJN_MODE = 0;
int16_t SNDTIM = 0;
std::string TFJV_Path;
std::array<std::string, 7> TFJV_SGN{"000", "000", "000", "000", "000", "000", "000"};


void RebuildKaisaiLst(const Grid& raceCards) {
    KaisaiLst.clear();
    // The row count is tested first, so the current cell is read only when the grid has rows.
    if (raceCards.rows() == 0 || raceCards.text(raceCards.row(), raceCards.col()).empty()) return;
    const int cols = raceCards.cols();
    for (int r = 0; r < raceCards.rows(); ++r) {
        if (cols < 3 || !IsNumeric(raceCards.text(r, 0)) || !IsNumeric(raceCards.text(r, 1)) ||
            !IsNumeric(raceCards.text(r, 2)))
            continue;
        KaisaiRec rec;
        // With only three or four columns, the remaining fields stay empty strings.
        for (int c = 0; c < 5 && c < cols; ++c) rec.fields[c] = raceCards.text(r, c);
        KaisaiLst.push_back(std::move(rec));
    }
}

}  // namespace kestrova
