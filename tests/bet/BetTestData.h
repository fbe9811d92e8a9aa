#pragma once

#include <string>
#include <vector>

#include "bet/HorseTable.h"
#include "core/Grid.h"
#include "core/TextMeasurer.h"

namespace kestrova::test {

inline constexpr const char* kRaceKey = "2026032206020811";

// Every character 100 twips: enough to tell widths apart.
class FixedMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 100.0 * static_cast<double>(text.size());
    }
};

// A race card (store grid 3) of `runners` horses: the race row, then horse n in bracket
// (n + 1) / 2.
inline Grid RaceCard(int runners) {
    Grid g(1, 11, 0, 0);
    g.setText(0, 1, "11");
    g.setText(0, 5, "2026年3月22日(日)");
    g.setText(0, 6, "2回中山8日");
    g.setText(0, 7, "千葉Ｓ");
    g.setText(0, 8, "ダート 1200m");
    g.setText(0, 9, "千葉ステークス");
    g.setText(0, 10, "15:30");
    for (int n = 1; n <= runners; ++n) {
        g.addRow({"", "", std::to_string((n + 1) / 2), std::to_string(n), "ホース" + std::to_string(n), "480",
                  "牡4", "57", "騎手" + std::to_string(n), "厩舎"});
    }
    return g;
}

// Win and place odds (store grid 5): heading row, then one row per horse.
inline Grid OddsGrid(const std::vector<std::string>& win, const std::vector<std::string>& place) {
    Grid g(1, 7, 0, 0);
    g.setText(0, 6, "最終オッズ(馬番順)");
    for (size_t i = 0; i < win.size(); ++i) {
        std::vector<std::string> row(7);
        row[5] = win[i];
        row[6] = i < place.size() ? place[i] : "";
        g.addRow(row);
    }
    return g;
}

// An analysis grid (store grid 80) with 171 columns and no rows yet.
inline Grid AnalysisGrid() {
    return Grid(1, 171, 0, 0);
}

// Adds the analysis row of one horse.
inline int AddAnalysis(Grid& g, const std::string& raceKey, const std::string& horse, const std::string& baseWin,
                       const std::string& basePlace) {
    std::vector<std::string> row(171);
    row[1] = raceKey;
    row[2] = horse;
    row[3] = baseWin;
    row[5] = basePlace;
    g.addRow(row);
    return g.rows() - 1;
}

}  // namespace kestrova::test
