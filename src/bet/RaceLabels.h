#pragma once

#include <string>
#include <vector>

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

// The odds state label: the state text of the odds grid (store grid 5, row 0 column 6) without
// its sort-order note, plus one blank, when the grid has a row beyond its heading row; otherwise
// kOddsNotFetchedLabel when the download failed (fetchFailed: the store's JraFetchFailed), else
// "オッズ未発表" (the site listed no odds for the race).
inline constexpr const char* kOddsNotFetchedLabel = "オッズ取得失敗";
std::string OddsStateLabel(const Grid& odds, bool fetchFailed = false);
// The same label naming the combination bet types whose odds could not be fetched (`failedTypes`:
// SikiCD 2 to 7, in order): "11時05分現在 馬連・ワイドオッズ取得失敗". When the win and place odds
// failed too, the names begin with 単勝・複勝; when every type failed it is kOddsNotFetchedLabel.
std::string OddsStateLabel(const Grid& odds, bool fetchFailed, const std::vector<int>& failedTypes);

// The message of the odds button when the race's win and place odds could not be fetched (the
// one of odds not announced is "オッズは未発表です。").
inline constexpr const char* kOddsNotFetchedMessage = "オッズの取得に失敗しました。";

// The start of the odds window's caption: the trimmed race label up to and including its first
// "Ｒ"; "" when it holds none.
std::string OddsTitleOf(const std::string& raceLabel);

}  // namespace kestrova
