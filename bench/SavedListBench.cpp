#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRace = "2026032206020811";

// One purchase-list row (or, unvoted, a saved line) of the race: a trifecta of `n`.
std::string row(int n, bool voted) {
    const std::string kumi = std::to_string(n % 16 + 1) + "→" + std::to_string((n / 16) % 16 + 1) + "→" +
                             std::to_string(n / 256 % 16 + 1);
    return std::string("\"20260322060208\",\"11\",\"") + (voted ? "2" : "0") +
           "\",\"7\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + std::to_string(n + 1) + "\",\"" +
           (voted ? "済" : "") + "\",\"３連単\",\"" + kumi +
           "\",\"\",\"125.5\",\"30\",\"100\",\"12550\",\"\",\"\",\"\",\"" +
           (voted ? "0/20260322/k7Qm2" : "") + "\",\"" + (voted ? "0001" : "") + "\",\"" +
           (voted ? "2026/03/22 11:00:00" : "") + "\"\r\n";
}

// An install folder whose race has a saved list of 200 lines and a purchase list of `bought` rows
// of other bets; with `tidied` the saved list was tidied after
// the vote (its record accounts for the whole list), else its record accounts for none of it.
class SavedListFolder {
public:
    SavedListFolder(int bought, bool tidied) {
        m_dir = fs::temp_directory_path() / ("kestrova-bench-saved-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "appdata/IpatLst");
        fs::create_directories(m_dir / "appdata/CombiLst");
        setenv("KESTROVA_HOME", m_dir.c_str(), 1);
        kestrova::AppLog.setLogFilePath(m_dir.string());
        std::string saved, list;
        for (int i = 0; i < 200; ++i) saved += row(i, false);
        kestrova::WriteFileAtomic(kestrova::RaceFilePaths::Combi(kRace), kestrova::Utf8ToCp932(saved));
        // The record first accounts for an empty purchase list, then every row is bought.
        kestrova::UnvotedFile::View view;
        std::string error;
        kestrova::UnvotedFile::Read(kRace, view, error);
        for (int i = 0; i < bought; ++i) list += row(200 + i, true);
        kestrova::WriteFileAtomic(kestrova::RaceFilePaths::Vote(kRace), kestrova::Utf8ToCp932(list));
        if (tidied) kestrova::UnvotedFile::Replace(kRace, view.lines, error);
    }
    ~SavedListFolder() {
        unsetenv("KESTROVA_HOME");
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

private:
    fs::path m_dir;
};

// Reading the race's saved list as the bet window does at every opening: the record's check of
// the purchase list it accounts for (a hash of the list), and the saved lines its later rows take
// (second argument 0: every row is later than the record, as when the list was replaced).
void BM_SavedListRead(benchmark::State& state) {
    SavedListFolder folder(static_cast<int>(state.range(0)), state.range(1) != 0);
    size_t shown = 0;
    for (auto _ : state) {
        kestrova::UnvotedFile::View view;
        std::string error;
        if (!kestrova::UnvotedFile::Read(kRace, view, error)) state.SkipWithError(error.c_str());
        shown = view.lines.size();
        benchmark::DoNotOptimize(view);
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_SavedListRead)->ArgsProduct({{0, 100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
