/*
 * Builds two HTML pages in memory, serves them from a loopback SiteServer and times
 * frmDG::GetGridData(3) loading them. The server's address goes into the ini file under a
 * temporary KESTROVA_HOME, and the day and race selection into globals, so all of that is set
 * before the store is used. Page building, server start and clean-up stay outside the timed loop.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextMeasurer.h"
#include "racedata/frmDG.h"
#include "sites/SiteServer.h"

namespace {

using namespace kestrova;

class ByteMeasurer : public TextMeasurer {
public:
    // Ten units per UTF-8 byte whatever the font arguments, so widths need no font and a
    // three-byte kanji counts as 30.
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

// A day of two meetings of 12 races of 18 runners: the race list and the runners pages.
std::string RaceListPage() {
    std::string page = "<html><body><table><tr><th>h</th></tr>";
    for (int m = 0; m < 2; ++m)
        for (int r = 1; r <= 12; ++r) {
            char key[17];
            // Sixteen digits plus the terminator fill key exactly: the second meeting's race 3
            // gives 2026032209010803. RunnersPage builds the same keys, so its rows belong to
            // these races.
            std::snprintf(key, sizeof key, "202603220%d01%02d%02d", m == 0 ? 6 : 9, 8, r);
            page +=
                "<tr><td>20260322</td><td>" + std::to_string(r) + "R</td><td>" + key +
                "</td><td>2回中山8日</td><td>定量</td><td>特別</td><td>4歳以上2勝クラス</td><td>15:30</td>"
                "<td>ダート</td><td>1200m</td><td>2026年3月22日(日)</td></tr>";
        }
    return page + "</table></body></html>";
}

std::string RunnersPage() {
    std::string page = "<html><body><table><tr><th>h</th></tr>";
    for (int m = 0; m < 2; ++m)
        for (int r = 1; r <= 12; ++r)
            for (int h = 1; h <= 18; ++h) {
                char key[17];
                std::snprintf(key, sizeof key, "202603220%d01%02d%02d", m == 0 ? 6 : 9, 8, r);
                // The fourth cell pairs the runners and caps at 8: runners 1 and 2 give 1, runner
                // 14 gives 7, and 15 to 18 all give 8.
                page +=
                    "<tr><td>20260322</td><td>" + std::to_string(r) + "R</td><td>" + key + "</td><td>" +
                    std::to_string((h + 1) / 2 > 8 ? 8 : (h + 1) / 2) + "</td><td>" + (h < 10 ? "0" : "") +
                    std::to_string(h) + "</td><td>ドラゴンウェルズ" + std::to_string(h) +
                    "</td><td>牡4</td><td>56.0</td><td>482(+4)</td><td>戸崎 圭太</td><td>藤原 英昭</td></tr>";
            }
    return page + "</table></body></html>";
}

// Loading the race cards of a day (24 races of 18 runners) into grid 3 from a loopback server.
void BM_RaceCardsIntoGrid3(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / ("kestrova-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("KESTROVA_HOME", home.c_str(), 1);
    AppLog.setEnabled(false);

    sites::SiteServer server("vendor-bench");
    const std::string races = RaceListPage(), runners = RunnersPage();
    server.http().Get("/kestrova/bgmdata/SCB20260322.html",
                      [&](const httplib::Request&, httplib::Response& res) {
                          res.set_content(races, "text/html; charset=UTF-8");
                      });
    server.http().Get("/kestrova/bgmdata/SYB20260322.html",
                      [&](const httplib::Request&, httplib::Response& res) {
                          res.set_content(runners, "text/html; charset=UTF-8");
                      });
    if (!server.start()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", server.baseUrl());
    // The day has to match the date in the two page paths registered above.
    ThisWeekDays = {"20260322"};
    WeekMode = "0";
    CurRaceKey = kAllRacesKey;

    ByteMeasurer measurer;
    frmDG store([](JraEvents&) { return std::unique_ptr<JraClientApi>(); }, measurer);
    Grid* grid = nullptr;
    store.SetGridData(3, grid);
    for (auto _ : state) {
        store.GetGridData(3);
        benchmark::DoNotOptimize(grid->rows());
    }
    // Each race must take 19 rows, one more than its 18 runners, so 456 in all; any other total
    // marks the run as failed.
    if (grid->rows() != 24 * 19) state.SkipWithError("grid 3 does not hold 24 races of 18 runners");
    state.counters["rows"] = grid->rows();

    // The handlers hold both page strings by reference, and those are destroyed before the server
    // object, so serving has to end here.
    server.stop();
    AppLog.setEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_RaceCardsIntoGrid3)->Unit(benchmark::kMillisecond);

}  // namespace
