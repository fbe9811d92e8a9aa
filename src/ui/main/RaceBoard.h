#pragma once

#include <array>
#include <string>

#include "core/Grid.h"
#include "ui/main/LabelState.h"

namespace kestrova {

// The meeting calendar's race board without a window: for one day, up to three meetings side by
// side (columns A, B, C), each a header and up to twelve race rows. Built from the data store's
// meeting-day grid (1), timetable (2) and strongest-axis grid (82) and from the race files: the
// purchase lists (red marker), the saved unvoted combinations (light cyan lines), the horse
// ticks (green marker) and the day's axis-horse file ("My" mark). Also prepares the per-column
// TARGET frontier JV file names (TfScFileNm, TfUmFileNm, TfJyoCD).
class RaceBoard {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 12;

    struct Row {
        LabelState line1;          // the race title
        LabelState line2;          // post time, course, runners
        LabelState number;         // "01R"; red text when the race has strongest-axis data
        bool redMarker = false;    // a purchase list or its settled copy exists
        bool greenMarker = false;  // the race has ticked horses
        LabelState my;             // "My" when the race is in the day's axis-horse file
    };
    struct Column {
        LabelState header;
        std::array<Row, kRows> rows;
    };
    using State = std::array<Column, kColumns>;

    RaceBoard();

    const State& state() const { return m_state; }

    // Empties and hides every label.
    void ClearLabels();
    // Empties and hides every label and clears the three file-name entries.
    void Clear();
    // Clears the board and fills it for `day` (a DayKey). Stops with an exception at a run-time
    // failure (a thirteenth race in one column); what was filled up to there stays. A null grid
    // counts as empty.
    void Fill(const std::string& day, const Grid* kaisaiDay, const Grid* timeTable, const Grid* trq);

private:
    State m_state;
};

}  // namespace kestrova
