/*
 * Times VarRank on the global RankLst, filled from a list of odds texts made with a fixed seed.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "core/TextHelpers.h"

namespace {

// Odds texts as a page shows them: one decimal, many ties, a few withdrawn ("---") entries.
std::vector<kestrova::RankRec> makeOdds(size_t n) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> tenths(11, 99999);
    // Entry 0 stays empty; the odds run from 1 to n.
    std::vector<kestrova::RankRec> list(n + 1);
    char buf[32];
    for (size_t i = 1; i <= n; ++i) {
        if (i % 97 == 0) {
            list[i].RankVal = "---";
            continue;
        }
        const int t = tenths(rng);
        // Splitting the integer gives one exact decimal: 1234 becomes 123.4, and the range runs
        // from 1.1 to 9999.9.
        std::snprintf(buf, sizeof(buf), "%d.%d", t / 10, t % 10);
        list[i].RankVal = buf;
    }
    return list;
}

void BM_VarRank(benchmark::State& state) {
    const auto base = makeOdds(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Restores the unranked input for each pass; the copy is part of the measured time.
        kestrova::RankLst = base;
        kestrova::VarRank();
        benchmark::DoNotOptimize(kestrova::RankLst.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VarRank)->Arg(153)->Arg(4896)->Unit(benchmark::kMicrosecond);

}  // namespace
