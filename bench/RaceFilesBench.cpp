/*
 * Writes a temporary install folder of CP932 purchase lists and refund lists, then times
 * VoteCsvHist reading them into a grid. HistoryFolder owns the folder and points KESTROVA_HOME at
 * it for its lifetime, so it has to be built before the loop and outlive it. Writing the files is
 * not timed; creating an empty grid and filling it is.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/SsLogging.h"
#include "racefiles/PurchaseHistory.h"

namespace {

namespace fs = std::filesystem;

// An install folder holding `races` purchase lists of 10 bets each (five bet types, hits and
// misses) and the refund list file of every race.
class HistoryFolder {
public:
    explicit HistoryFolder(int races) {
        m_dir = fs::temp_directory_path() / ("kestrova-bench-history-" + std::to_string(getpid()));
        // The process id keeps concurrent runs apart; clearing first drops files that an earlier
        // folder of the same name may have left, which would mix with the lists written here.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "appdata/IpatLst");
        setenv("KESTROVA_HOME", m_dir.c_str(), 1);
        kestrova::AppLog.setLogFilePath(m_dir.string());
        using namespace std::chrono;
        const sys_days first = year{2023} / January / 7;
        for (int i = 0; i < races; ++i) {
            // Twelve races a day on consecutive dates: i = 13 is race 2 of 8 January, key
            // 2023010805030502. A thousand races end with race 4 of 31 March, so the refunds
            // spread over three month folders.
            const year_month_day ymd{first + days{i / 12}};
            char key[32];
            std::snprintf(key, sizeof key, "%04d%02u%02u050305%02d", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), i % 12 + 1);
            const std::string race(key);
            const std::string k1 = race.substr(0, 14), k2 = race.substr(14, 2);
            std::string list;
            for (int b = 0; b < 10; ++b) {
                // The bet types cycle through 0, 1, 3, 4 and 7, so each occurs twice in the ten
                // bets, and the type decides whether the combination is one number, a pair or
                // three numbers.
                const int siki = b % 5 == 0 ? 0 : b % 5 == 1 ? 1 : b % 5 == 2 ? 3 : b % 5 == 3 ? 4 : 7;
                const std::string kumi = siki <= 1 ? "07" : siki == 7 ? "07→03→12" : "03－07";
                list += "\"" + k1 + "\",\"" + k2 + "\",\"2\",\"" + std::to_string(siki) +
                        "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + std::to_string(b + 1) +
                        "\",\"済\",\"馬連\",\"" + kumi + "\",\"\",\"12.5\",\"3\",\"" +
                        std::to_string(100 * (b + 1)) + "\",\"1250\",\"\",\"\",\"\",\"0\",\"" +
                        (b % 2 ? "0000" : "123456") + "\",\"2023/01/07 10:00:00\"\r\n";
            }
            kestrova::WriteFileAtomic((m_dir / "appdata/IpatLst" / (race + ".lst")).string(),
                                      kestrova::Utf8ToCp932(list));
            const fs::path month = m_dir / "appdata/DividendLst" / race.substr(0, 6);
            fs::create_directories(month);
            // Refund combinations are bare digits: the pair 03－07 of the purchase list stands here
            // as 0307, and 07→03→12 as 070312.
            std::string refunds;
            const char* rows[][4] = {{"0", "単勝", "07", "460"},        {"1", "複勝", "07", "150"},
                                     {"1", "複勝", "03", "130"},        {"1", "複勝", "12", "240"},
                                     {"2", "枠連", "24", "1020"},       {"3", "馬連", "0307", "1230"},
                                     {"4", "ワイド", "0307", "400"},    {"4", "ワイド", "0712", "620"},
                                     {"4", "ワイド", "0312", "510"},    {"5", "馬単", "0703", "2560"},
                                     {"6", "３連複", "030712", "3350"}, {"7", "３連単", "070312", "15020"}};
            for (const auto& r : rows)
                refunds += "\"" + k1 + "\",\"" + k2 + "\",\"" + r[0] + "\",\"" + r[1] + "\",\"" + r[2] +
                           "\",\"" + r[3] + "\",\"1\"\r\n";
            kestrova::WriteFileAtomic((month / (race + ".lst")).string(), kestrova::Utf8ToCp932(refunds));
        }
    }
    ~HistoryFolder() {
        unsetenv("KESTROVA_HOME");
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

private:
    fs::path m_dir;
};

// The purchase history of 1,000 purchase lists (10,000 bets) settled against their refunds.
void BM_VoteCsvHist1000Lists(benchmark::State& state) {
    HistoryFolder folder(static_cast<int>(state.range(0)));
    int32_t count = 0;
    for (auto _ : state) {
        kestrova::Grid grid(2, 30, 1, 0);
        if (!kestrova::VoteCsvHist(grid, "", "", "", "----", count))
            state.SkipWithError("VoteCsvHist failed");
        benchmark::DoNotOptimize(grid);
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_VoteCsvHist1000Lists)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
