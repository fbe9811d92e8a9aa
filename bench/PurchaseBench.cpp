// The purchase list at its largest: the 4,896 lines of a ３連単 box of 18 set into an empty list,
// each priced from a 4,896-row odds grid, then the totals; and an equal payout over those rows.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "purchase/PurchaseArea.h"

namespace {

using namespace kestrova;

constexpr const char* kKey1 = "20241222060511";

std::string two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

class NoMeasure : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 90.0 * static_cast<double>(text.size());
    }
};

class Host : public PurchaseHost {
public:
    std::string raceKey() const override { return std::string(kKey1) + "11"; }
    void compactHorseTable() override {}
    void drawBuyInsButton(bool) override {}
    void showKeypad() override {}
};

// Grid 11 with every ordered triple of 18 horses, and the set command's text of the same lines.
class Trifecta : public OddsGridSource {
public:
    Trifecta() : m_grid(1, 5, 1, 0) {
        int n = 0;
        for (int a = 1; a <= 18; ++a)
            for (int b = 1; b <= 18; ++b)
                for (int c = 1; c <= 18; ++c) {
                    if (a == b || b == c || a == c) continue;
                    ++n;
                    m_grid.addRow({kKey1, "11", two(a) + two(b) + two(c),
                                   std::to_string(10 + n % 9000) + ".5", std::to_string(n)});
                    text += two(a) + "→" + two(b) + "→" + two(c) + "\r\n";
                }
    }
    const Grid* oddsGrid(int16_t id) override { return id == 11 ? &m_grid : nullptr; }
    std::string text;

private:
    Grid m_grid;
};

void BM_PurchaseListAdd4896(benchmark::State& state) {
    Trifecta odds;
    NoMeasure measurer;
    Host host;
    for (auto _ : state) {
        Grid grid(2, 26, 1, 0);
        PurchaseArea area(host, grid, odds, measurer);
        area.cmdFIX_Click({odds.text, 7, -1, false});
        area.CalcKONYUKEI();
        benchmark::DoNotOptimize(area.captions().lblGOSEIO);
        if (area.GridKaimeLst().rows() != 4897) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_PurchaseListAdd4896)->Unit(benchmark::kMillisecond);

void BM_EqualPayout4896(benchmark::State& state) {
    Trifecta odds;
    NoMeasure measurer;
    Host host;
    Grid grid(2, 26, 1, 0);
    PurchaseArea area(host, grid, odds, measurer);
    area.cmdFIX_Click({odds.text, 7, -1, false});
    area.OptKIN = 1;
    area.txtKIN = "100";
    for (auto _ : state) {
        area.cmdKIN_Click();
        benchmark::DoNotOptimize(area.captions().lblKONYUKEI);
    }
}
BENCHMARK(BM_EqualPayout4896)->Unit(benchmark::kMillisecond);

}  // namespace
