// Combination generation at its largest sizes: every ３連単 combination of 18 runners, by formation
// 18/18/18 and by box, with the output text; the ３連複 formation whose 5,508 elements are normalised,
// sorted and de-duplicated to 816 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "selection/GenerationDriver.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace {

using namespace kestrova;

RunnerData eighteenRunners() {
    RunnerData r;
    r.Uma1.fill("1");
    r.Waku1 = {"2", "2", "2", "2", "2", "2", "3", "3"};
    r.UmaMaxIdx = 17;
    return r;
}

// An engine in the given bet type and mode with every line of the first `rows` rows ticked.
void prepare(SelectionEngine& engine, int16_t siki, int16_t mode, int rows) {
    engine.setRunnerData(eighteenRunners());
    engine.Kumi_Ini();
    engine.clickOptSiki(siki);
    engine.clickOptHos(mode);
    SelectionPanel& p = engine.panel();
    p.ChkGuard = 1;
    for (int r = 1; r <= rows; ++r)
        for (int i = 0; i < kRowLines; ++i) p.setChk(r, i, 1);
    p.ChkGuard = 0;
}

void runGeneration(benchmark::State& state, int16_t siki, int16_t mode, int rows, const char* expected) {
    SelectionEngine engine;
    prepare(engine, siki, mode, rows);
    for (auto _ : state) {
        engine.generationDriver().EDIT_CHK(0);
        benchmark::DoNotOptimize(engine.panel().TxtKUMI.data());
    }
    if (engine.panel().lblTensu != expected) state.SkipWithError("unexpected count");
    state.counters["lines"] = std::stod(engine.panel().lblTensu);
    state.counters["text_bytes"] = static_cast<double>(engine.panel().TxtKUMI.size());
}

void BM_SanrentanFormation18x18x18(benchmark::State& state) {
    runGeneration(state, siki::kSanrentan, hos::kFormation, 3, "4896");
}
BENCHMARK(BM_SanrentanFormation18x18x18)->Unit(benchmark::kMillisecond);

void BM_SanrentanBox18(benchmark::State& state) {
    runGeneration(state, siki::kSanrentan, hos::kBox, 1, "4896");
}
BENCHMARK(BM_SanrentanBox18)->Unit(benchmark::kMillisecond);

void BM_SanrenpukuFormation18x18x18(benchmark::State& state) {
    runGeneration(state, siki::kSanrenpuku, hos::kFormation, 3, "816");
}
BENCHMARK(BM_SanrenpukuFormation18x18x18)->Unit(benchmark::kMillisecond);

// The user's path: the all-box of row 3 ticked with rows 1 and 2 full (bulk setting, one regeneration).
void BM_SanrentanFormationAllBoxClick(benchmark::State& state) {
    SelectionEngine engine;
    prepare(engine, siki::kSanrentan, hos::kFormation, 2);
    for (auto _ : state) {
        engine.clickChkAll(3);  // on: 4,896 lines
        engine.clickChkAll(3);  // off: empty
    }
    state.counters["clicks"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SanrentanFormationAllBoxClick)->Unit(benchmark::kMillisecond);

}  // namespace
