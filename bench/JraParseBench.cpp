/*
 * Times the reading of one large odds page in two stages: decoding and parsing alone, then the
 * whole way to a sorted grid. Both benchmarks take the same bytes from tan3Page and report
 * throughput against the page's size, so the difference between them is roughly the cost of the
 * steps after the parse.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"

namespace {

// The stand-in site's ３連単 page of 11R: 16 runners, 240 tables, CP932.
const std::string& tan3Page() {
    // Read on the first call and kept for the process. Both benchmarks call this before their
    // loop, so the file access is not timed.
    static const std::string page = [] {
        std::ifstream in(std::string(KESTROVA_SITES_DATA) + "/jra/gen_accessO_tan3_202603220611.html", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return page;
}

// The bare decode and HTML parse of the page.
void BM_JraTan3DecodeAndParse(benchmark::State& state) {
    const std::string& page = tan3Page();
    for (auto _ : state) {
        // A new document for each pass, so its construction and release count too, whereas the
        // handler benchmark reuses one.
        kestrova::HtmlDocument doc;
        benchmark::DoNotOptimize(doc.load(page, "Shift_JIS"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_JraTan3DecodeAndParse)->Unit(benchmark::kMillisecond);

// The whole handler: load, heading, 3,360 combination rows into grid 11, sort and ranks.
void BM_JraTan3Handler(benchmark::State& state) {
    const std::string& page = tan3Page();
    kestrova::HtmlDocument doc;
    kestrova::PersistStreamInit adapter;
    for (auto _ : state) {
        // Starts again with just the heading row, otherwise the rows of earlier passes would pile
        // up.
        kestrova::Grid grid(1, 7, 0, 0);
        int32_t curRow = 0;
        if (!kestrova::LoadOddsPage(adapter, doc, {page, "Shift_JIS"}, "bench")) state.SkipWithError("load failed");
        kestrova::ParseCombinationOdds(kestrova::CombinationKind::Tan3, doc, grid, curRow, "bench");
        // 16 x 15 x 14 = 3,360 ordered triples and the heading row make 3,361. A "1" in the first
        // data row shows that the sort and the ranks were done.
        if (grid.rows() != 3361 || grid.text(1, 4) != "1") state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(grid);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_JraTan3Handler)->Unit(benchmark::kMillisecond);

}  // namespace
