#pragma once

#include <string>

#include "core/Grid.h"

namespace kestrova {

// The race heading of the bet window, from the race row (row 0) of the race card (store grid 3):
// info0 " 中山 １１Ｒ   千葉ステークス" (course, full-width race number, race name or its short
// form), title "2026年3月22日(日) 中山１１Ｒ" (the result window's caption), info1
// " 15:30 ダート 1200m      2026年3月22日(日)" (post time, distance, date).
struct RaceLabels {
    std::string info0;
    std::string title;
    std::string info1;
};
RaceLabels MakeRaceLabels(const Grid& raceCard);

// The race as the bet window's title names it, from its RaceKey alone: "2026年3月22日(日) 中山１０Ｒ"
// (the key itself when it is not a race key of a known course).
std::string RaceTitleOfKey(const std::string& raceKey);

// The odds state label: "オッズ未発表" when the odds grid (store grid 5) has no row beyond its
// heading row, else its state text (row 0, column 6) without the sort-order note, plus one blank.
std::string OddsStateLabel(const Grid& odds);

// The start of the odds window's caption: the trimmed race label up to and including its first
// "Ｒ"; "" when it holds none.
std::string OddsTitleOf(const std::string& raceLabel);

}  // namespace kestrova
