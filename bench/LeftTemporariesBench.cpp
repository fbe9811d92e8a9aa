// The start-up's search for temporary files a cut-short write left: one pass over a folder's
// names (the program makes it over the install folder, its folders and every month folder of the
// race lists, so its cost grows with all the files of the user's years). Beside it, the bare
// floor: the same folder listed by name alone. Two temporaries are in the folder at each pass: one
// of a process that is gone (removed) and one of this process (kept).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/FileIO.h"
#include "core/SsLogging.h"

namespace {

namespace fs = std::filesystem;

// A month folder of race lists: `files` files named as the program names them.
class ListFolder {
public:
    explicit ListFolder(int files) {
        m_dir = fs::temp_directory_path() / ("kestrova-bench-temporaries-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        kestrova::AppLog.setEnabled(false);
        for (int i = 0; i < files; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "2023%02d%02d05030%03d.%s", i / 3000 % 12 + 1, i / 100 % 28 + 1,
                          i % 100, i % 3 == 0 ? "lst" : i % 3 == 1 ? "dat" : "chk");
            std::ofstream(m_dir / name) << "x";
        }
    }
    ~ListFolder() { fs::remove_all(m_dir); }
    // The two temporaries of each pass.
    void leaveTemporaries() const {
        std::ofstream(m_dir / "20230107050305.lst.tmp999999999_1") << "x";
        std::ofstream(m_dir / ("20230107050306.lst.tmp" + std::to_string(getpid()) + "_1")) << "x";
    }
    std::string path() const { return m_dir.string(); }

private:
    fs::path m_dir;
};

void BM_RemoveLeftTemporaries(benchmark::State& state) {
    ListFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        folder.leaveTemporaries();
        state.ResumeTiming();
        const auto removed = kestrova::RemoveLeftTemporaries(folder.path());
        if (removed.size() != 1) state.SkipWithError("the gone process's temporary was not removed");
        benchmark::DoNotOptimize(removed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveLeftTemporaries)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The floor: the folder's names listed, nothing else.
void BM_ListFolderNames(benchmark::State& state) {
    ListFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t names = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder.path(), ec)) names += !e.path().filename().empty();
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListFolderNames)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
