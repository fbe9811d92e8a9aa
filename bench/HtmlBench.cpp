#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(KESTROVA_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The body content of a page (between <body ...> and </body>).
std::string bodyOf(const std::string& page) {
    const size_t open = page.find("<body");
    const size_t start = open == std::string::npos ? 0 : page.find('>', open) + 1;
    const size_t end = page.rfind("</body>");
    return page.substr(start, (end == std::string::npos ? page.size() : end) - start);
}

// A CP932 page of about 700 KB with many tables: the head of the real race result page, then the
// bodies of the result page and the win/place odds page repeated.
const std::string& bigPage() {
    static const std::string page = [] {
        const std::string result = readFixture("jra/jradb_accessS_race_202603220611.html");
        const std::string odds = readFixture("jra/jradb_accessO_race_202603220611.html");
        const size_t bodyStart = result.find("<body");
        std::string out = result.substr(0, result.find('>', bodyStart) + 1);
        const std::string a = bodyOf(result), b = bodyOf(odds);
        for (int i = 0; out.size() < 700 * 1024; ++i) out += i % 2 ? b : a;
        out += "</body></html>";
        return out;
    }();
    return page;
}

void BM_HtmlLoad(benchmark::State& state) {
    const std::string& page = bigPage();
    kestrova::HtmlDocument doc;
    kestrova::PersistStreamInit stream;
    stream.setObject(&doc);
    for (auto _ : state) {
        stream.Load(page);
        benchmark::DoNotOptimize(doc.readyState());
    }
    if (!doc.builtQuickly()) state.SkipWithError("the page did not take the quick way");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(BM_HtmlLoad)->Unit(benchmark::kMillisecond);

// The same page the full way (the converter's decoding, the full HTML5 parser): what a page the
// quick builder declines costs, and the reference BM_HtmlLoad is compared with.
void BM_HtmlLoadFullParser(benchmark::State& state) {
    const std::string& page = bigPage();
    kestrova::HtmlDocument doc;
    for (auto _ : state) {
        doc.loadWithFullParser(page);
        benchmark::DoNotOptimize(doc.readyState());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(BM_HtmlLoadFullParser)->Unit(benchmark::kMillisecond);

// Load and the page-reading walk: every table, every row, every cell's text.
void BM_HtmlLoadAndWalkTables(benchmark::State& state) {
    const std::string& page = bigPage();
    kestrova::HtmlDocument doc;
    kestrova::PersistStreamInit stream;
    stream.setObject(&doc);
    size_t tables = 0, cells = 0;
    for (auto _ : state) {
        stream.Load(page);
        tables = 0;
        cells = 0;
        size_t textBytes = 0;
        for (const kestrova::HtmlElement* table : doc.getElementsByTagName("table")) {
            ++tables;
            for (const kestrova::HtmlElement* row : table->rows())
                for (const kestrova::HtmlElement* cell : row->cells()) {
                    textBytes += cell->innerText().size();
                    ++cells;
                }
        }
        benchmark::DoNotOptimize(textBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
    state.counters["tables"] = static_cast<double>(tables);
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_HtmlLoadAndWalkTables)->Unit(benchmark::kMillisecond);

// A page of nested <div> elements (400 KB, 80,000 deep by default): refused before parsing. The
// parser itself would take seconds on it (its time grows with the square of the depth).
void BM_HtmlRefuseDeeplyNestedPage(benchmark::State& state) {
    std::string page;
    while (page.size() < static_cast<size_t>(state.range(0)) * 1024) page += "<div>";
    kestrova::HtmlDocument doc;
    for (auto _ : state) {
        const bool loaded = doc.load(page);
        if (loaded) state.SkipWithError("the deep page was not refused");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_HtmlRefuseDeeplyNestedPage)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The depth count alone on the large real page (the part of every load that the check adds).
void BM_HtmlNestingDepthOfRealPage(benchmark::State& state) {
    const std::string& page = bigPage();
    size_t depth = 0;
    for (auto _ : state) {
        depth = kestrova::HtmlDocument::NestingDepth(page, kestrova::HtmlDocument::kMaxNestingDepth);
        benchmark::DoNotOptimize(depth);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["depth"] = static_cast<double>(depth);
}
BENCHMARK(BM_HtmlNestingDepthOfRealPage)->Unit(benchmark::kMillisecond);

}  // namespace
