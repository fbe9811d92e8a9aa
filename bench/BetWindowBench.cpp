// Setting the bet window up for a race from grids already loaded: the race labels, the horse
// table's fill of 18 runners with odds, the analysis of a full day (36 races) and the axis flags,
// and the column fit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bet/HorseTable.h"
#include "bet/RaceLabels.h"
#include "core/TextMeasurer.h"

namespace kestrova {
namespace {

// Ties the grids together: the analysis rows of race 11 and the single axis row carry this key,
// and FillRaceCard is given it.
constexpr const char* kKey = "2026032206020811";

class WidthPerByte : public TextMeasurer {
public:
    // Counts 45 units a byte, so "11" measures 90. The font arguments play no part.
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 90.0 * static_cast<double>(text.size()) / 2;
    }
};

// The input grids of one race, built once and only read afterwards. In card and odds, row 0 holds
// texts about the race and the runners follow from row 1.
struct Day {
    Grid card{1, 11, 0, 0};
    Grid odds{1, 7, 0, 0};
    Grid analysis{1, 171, 0, 0};
    Grid axis{0, 3, 0, 0};

    Day() {
        card.setText(0, 1, "11");
        card.setText(0, 5, "2026年3月22日(日)");
        card.setText(0, 6, "2回中山8日");
        card.setText(0, 8, "ダート 1200m");
        card.setText(0, 9, "千葉ステークス");
        card.setText(0, 10, "15:30");
        odds.setText(0, 6, "最終オッズ(馬番順)");
        for (int n = 1; n <= 18; ++n) {
            card.addRow({"", "", std::to_string((n + 1) / 2), std::to_string(n), "ホース" + std::to_string(n), "480(+2)",
                         "牡4", "57", "騎手" + std::to_string(n), "厩舎" + std::to_string(n)});
            std::vector<std::string> o(7);
            o[5] = std::to_string(n) + ".5";
            // The last digit goes round with the number: horse 9 gets 1.9, horse 10 gets 1.0 and
            // horse 18 gets 1.8.
            o[6] = "1." + std::to_string(n % 10);
            odds.addRow(o);
        }
        for (int race = 1; race <= 36; ++race) {
            // Adding 100 and dropping the first digit gives two digits, so race 7 ends in 07. All
            // 36 keys share one 14-character start and differ in the last two digits alone.
            const std::string key = race == 11 ? std::string(kKey) : "20260322060208" + std::to_string(race + 100).substr(1);
            // 36 x 16 = 576 rows, of which 16 belong to kKey. The card has 18 runners, so horses
            // 17 and 18 have no analysis row.
            for (int n = 1; n <= 16; ++n) {
                std::vector<std::string> row(171);
                row[1] = key;
                row[2] = std::to_string(n);
                row[3] = std::to_string(n * 3) + ".25";
                row[5] = "2.0";
                row[7] = n == 4 ? "激" : "";
                row[9] = n == 1 ? "◎" : "";
                row[161] = std::to_string(n % 5);
                row[164] = "2";
                row[165] = "20260301";
                row[167] = "ノーザンファーム天栄";
                row[168] = "A";
                row[169] = "ノーザンファーム天栄;2";
                analysis.addRow(row);
            }
        }
        // The axis grid starts with no rows, so this is its row 0, without a heading above it.
        axis.addRow({kKey, "03", "x]y|z"});
    }
};

void BM_RaceSetUpFromLoadedGrids(benchmark::State& state) {
    const Day day;
    WidthPerByte measurer;
    // Kept outside the loop, so from the second pass on the fills work on a table that already
    // holds the race.
    Grid table;
    for (auto _ : state) {
        const RaceLabels labels = MakeRaceLabels(day.card);
        const std::string state2 = OddsStateLabel(day.odds);
        // The card goes in first, as the later fills add to the runners it lays down. The column
        // fit comes last, when the texts it measures are in place.
        RunnerData runners = FillRaceCard(table, kKey, day.card);
        FillOdds(table, day.odds, true);
        FillAnalysis(table, day.analysis, {Currency::fromInt(80), 0}, true);
        FillAxis(table, day.axis);
        WhitenKeyColumns(table);
        FitHorseTable(table, measurer);
        // Results that nothing reads could be optimized away with the work behind them, and these
        // calls prevent that.
        benchmark::DoNotOptimize(labels);
        benchmark::DoNotOptimize(state2);
        benchmark::DoNotOptimize(runners);
    }
}
BENCHMARK(BM_RaceSetUpFromLoadedGrids)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
