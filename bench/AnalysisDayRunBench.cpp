#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "analysis/AnalysisBoard.h"
#include "analysis/DayRun.h"
#include "analysis/MarkActions.h"
#include "analysis/StoreDayRunHost.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "core/TextMeasurer.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"

namespace {

using namespace kestrova;

// This must equal a key MemorySunday builds, here date 20260322 + 06 + 0208 + race 11, or
// raceCard(kHome) returns null.
constexpr const char* kHome = "2026032206020811";

class ByteWidth : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        // Ten units a byte whatever the font or size, so "11" measures 20 and no font is needed.
        return 10.0 * static_cast<double>(text.size());
    }
};

class IdleBetWindow : public BetWindowLink {
public:
    bool loaded() override { return true; }
    std::string shownRaceKey() override { return kHome; }
    const Grid* horseTable() override { return nullptr; }
    bool SetCHAKUK(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    bool SetRaceOZ() override { return true; }
};

// Keeps the leading zero by way of a three-digit number: 7 becomes "107", then "07". It holds for
// 0 to 99.
std::string Two(int n) {
    return std::to_string(n + 100).substr(1);
}

// The sample Sunday in memory: three meetings of twelve races of 14 runners (504), 47 items of
// which 40 are offered.
class MemorySunday : public DayRunHost {
public:
    MemorySunday() {
        // Row 0 carries the item headings, one every three columns from 11. The last, n = 46, sits
        // in column 149, so its three columns end at 151 and just fill the 152. The first heading
        // reads 項目0_1_010.
        pre = Grid(1, 152, 0, 0);
        for (int n = 0; n < 47; ++n)
            pre.setText(0, 11 + 3 * n,
                        "項目" + std::to_string(n) + (n < 40 ? "_1_" : "_0_") + Two(n + 1) + "0");
        for (const char* jyo : {"06", "07", "09"})
            for (int r = 1; r <= 12; ++r) {
                // The full 16 characters are the key of the card map and of the preData rows,
                // while the timetable and the card hold the first 14 and keep the race number in a
                // column of its own.
                const std::string key = std::string("20260322") + jyo + "0208" + Two(r);
                tt.addRow({key.substr(0, 14), Two(r)});
                Grid card(1, 11, 0, 0);
                card.setText(0, 0, key.substr(0, 14));
                card.setText(0, 1, Two(r));
                card.setText(0, 3, "0");
                for (int h = 1; h <= 14; ++h) {
                    // Two runners share each number in column 2: 1 and 2 get 1, 13 and 14 get 7.
                    // Name and rider stand in columns 4 and 8, the ones RunOnce gives to
                    // RunnerSource.
                    card.addRow({key.substr(0, 14), Two(r), std::to_string((h + 1) / 2), Two(h),
                                 "馬" + Two(h), "", "", "", "騎手"});
                    std::vector<std::string> row(152);
                    row[1] = key;
                    row[2] = Two(h);
                    row[7] = h == 3 ? "激1" : "";
                    row[9] = h == 1 ? "◎" : "";
                    for (int n = 0; n < 47; ++n) {
                        // A fixed formula rather than random numbers, so that each run of the
                        // benchmark works on the same values, from 0.5 to 99.5. Runner 1 of race 1
                        // has 38.5 for item 0.
                        row[11 + 3 * n] = std::to_string((h * 37 + n * 11 + r) % 100) + ".5";
                        row[12 + 3 * n] = "A";
                    }
                    pre.addRow(row);
                }
                cards.emplace(key, std::move(card));
            }
    }
    const Grid* timetable() override { return &tt; }
    // The pointer stays good as long as the host lives, because the map is not changed after the
    // constructor. An unknown key gives null.
    const Grid* raceCard(const std::string& key) override {
        const auto it = cards.find(key);
        return it == cards.end() ? nullptr : &it->second;
    }
    const Grid* preData() override { return &pre; }
    const Grid* trq() override { return nullptr; }
    bool windowAlive() override { return true; }
    BetWindowLink& bet() override { return betWindow; }

    Grid tt{1, 7, 0, 0}, pre;
    std::map<std::string, Grid> cards;
    IdleBetWindow betWindow;
};

// The install folder of a run: on a memory file system where there is one, so that the figure is
// the run's own work and not the disk's flush of each saved file.
std::filesystem::path BenchHome(const char* name) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // The process id keeps two benchmark processes running at once out of each other's folder.
    const auto home = base / ("kestrova-bench-" + std::string(name) + std::to_string(getpid()));
    for (const char* d : {"appdata/UserLst", "appdata/CchkLst", "ZaREroz", "temp"})
        std::filesystem::create_directories(home / d);
    setenv("KESTROVA_HOME", home.c_str(), 1);
    AppLog.setEnabled(false);
    return home;
}

// Call after BenchHome, so that the settings go to this run's own folder. RunOnce passes the same
// ini path to ReadWeightSlots and RunAllRaces.
void SetCandidateKeys() {
    const std::string ini = IniFilePath();
    WriteIniSetting(ini, "USE_OPT2", "CK1", "1,0,0,0,0,0,0,0,0,0,0");
    WriteIniSetting(ini, "USE_OPT2", "CK2", "1,1,0,0,0,0,0,0,0,0,0");
    WriteIniSetting(ini, "USE_OPT2", "CK3", "1,1,1,0,0,0,0,1,0,0,0");
    WriteIniSetting(ini, "USE_OPT2", "JD1", "020");
    WriteIniSetting(ini, "USE_OPT2", "JK1", "1.4");
}

// One run answering Yes/Yes, with three chosen columns (one weighted) on the home race's board.
void RunOnce(DayRunHost& host, benchmark::State& state) {
    // A new board for each pass, so no chosen column carries over from the pass before. Its layout
    // and the reading of the weights are part of the measured time.
    AnalysisBoard board;
    board.weights = ReadWeightSlots(IniFilePath());
    const Grid* card = host.raceCard(kHome);
    LayOutBoard(board, host.preData(), RunnerSource{card, 4, 8}, host.trq(), {});
    for (int c : {10, 11, 13}) HeaderClick(board, c);
    ScriptedMessageBox boxes;
    // The boxes object is not handed to RunAllRaces, so both answers have to be queued before the
    // run starts.
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultYes);
    CurRaceKey = kHome;
    const DayRunResult result = RunAllRaces(board, host, IniFilePath(), {});
    // 3 meetings x 12 races x 14 runners = 504 lines. A run that stopped early or lost a race
    // would look fast, so it is reported as an error instead of a time.
    if (result.lines.size() != 504 || !result.failedRaces.empty())
        state.SkipWithError("the run did not cover the day");
}

// The all-races run over the sample Sunday with every grid in memory (files to a temp folder).
void BM_AllRacesRunSunday(benchmark::State& state) {
    const auto home = BenchHome("dayrun");
    SetCandidateKeys();
    // Built once outside the loop: filling the grids is not timed, and the passes share the same
    // host.
    MemorySunday day;
    for (auto _ : state) RunOnce(day, state);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_AllRacesRunSunday)->Unit(benchmark::kMillisecond);

// The same run end to end: the store reads the stand-in vendor site, each race card refreshed.
void BM_AllRacesRunSundayLoopback(benchmark::State& state) {
    const auto home = BenchHome("dayrun-loopback");
    SetCandidateKeys();
    sites::StandInSites sites;
    // The sites have to be up before writeSysHost writes to the ini file, and both steps come
    // before the store is created.
    if (!sites.start({sites::Site::VendorData, sites::Site::Jra}) ||
        !sites.writeSysHost(IniFilePath(), false)) {
        state.SkipWithError("the stand-in sites did not start");
        return;
    }
    ThisWeekDays = {"20260321", "20260322"};
    WeekMode = "0";
    Revniw = "9";
    ByteWidth measurer;
    frmDG store(cJRA::Factory(), measurer);
    CurRaceKey = kAllRacesKey;
    // The store is loaded ahead of the loop, under kAllRacesKey, so these calls are not in the
    // figure.
    store.Form_Load();
    store.GetGridData(81);
    store.GetGridData(80);
    store.GetGridData(82);
    IdleBetWindow bet;
    for (auto _ : state) {
        // Replaces kAllRacesKey, left from the loading, before the host is built. The host is new
        // for each pass, while the store and the bet window link stay.
        CurRaceKey = kHome;
        StoreDayRunHost host(store, bet, {});
        RunOnce(host, state);
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_AllRacesRunSundayLoopback)->Unit(benchmark::kMillisecond);

}  // namespace
