// The IPAT journal's work in a vote over years of earlier passes (0, 1,000 and 10,000 passes of
// other races, bought and saved, as earlier votes leave them): the recovery before the vote, the
// question list of unknown passes, and the lock check of the 120 rows of a vote, once read for
// all rows (the vote) and read for each row (the simulated vote's check). And, for comparison,
// a read of every pass, and the one-time move of a journal that kept every pass into the archive.
// Last, the recovery of a bought pass not confirmed on a race whose purchase list holds 0 or 5,000
// rows: its rows written again, the list, the saved list and its record written whole, the pass
// retired.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat_web/VoteBets.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"
#include "support/JournalPasses.h"

namespace {

using namespace kestrova;
namespace fs = std::filesystem;

constexpr const char* kRace = "2026032206020811";

// A journal folder of its own, removed at the end.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("kestrova-journal-bench-" + std::to_string(getpid()))) {
        fs::remove_all(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

struct Row {
    std::string siki, kumi, stake;
};

std::vector<Row> voteRows() {
    std::vector<Row> rows;
    for (const auto& b : test::mixedBets())
        rows.push_back({std::to_string(b.siki), b.kumi, std::to_string(b.units * 100)});
    return rows;
}

// `earlier` retired passes and, as on most days, one pass of another race still unknown.
IpatJournal journalOf(const Folder& folder, int earlier) {
    IpatJournal journal(folder.path.string());
    test::WriteEarlierPasses(journal, earlier, test::EarlierLayout::Archived);
    JournalPass open = test::EarlierPass(earlier);
    open.id = "20261212103000-001";
    open.raceKey = "2026121206050811";
    open.state = JournalState::Unknown;
    open.saved = false;
    fs::create_directories(folder.path);
    std::ofstream(folder.path / (open.id + ".pass"), std::ios::binary) << JournalPassText(open);
    return journal;
}

const JournalSaver kNoSave = [](const JournalPass&, std::string&) { return true; };

void BM_JournalVoteChecks(benchmark::State& state) {
    Folder folder;
    IpatJournal journal = journalOf(folder, static_cast<int>(state.range(0)));
    const auto rows = voteRows();
    for (auto _ : state) {
        std::vector<std::string> errors;
        if (journal.recover(kNoSave, errors) != 0) state.SkipWithError("recovery failed");
        benchmark::DoNotOptimize(journal.unknown(kRace));
        const IpatJournal::Locks locks = journal.locks();
        int locked = 0;
        for (const Row& r : rows)
            locked += locks.lockOf(kRace, r.siki, r.kumi, r.stake) != IpatJournal::Lock::None;
        if (locked != 0) state.SkipWithError("a row is locked");
    }
}
BENCHMARK(BM_JournalVoteChecks)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_JournalRowByRowLocks(benchmark::State& state) {
    Folder folder;
    IpatJournal journal = journalOf(folder, static_cast<int>(state.range(0)));
    const auto rows = voteRows();
    for (auto _ : state) {
        int locked = 0;
        for (const Row& r : rows) locked += journal.isLocked(kRace, r.siki, r.kumi, r.stake);
        if (locked != 0) state.SkipWithError("a row is locked");
    }
}
BENCHMARK(BM_JournalRowByRowLocks)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every pass read, the archive included: what looking back costs, and what each row's lock check
// cost while every pass stayed in the journal's folder.
void BM_JournalAllPasses(benchmark::State& state) {
    Folder folder;
    IpatJournal journal = journalOf(folder, static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (journal.passes().size() != static_cast<size_t>(state.range(0)) + 1)
            state.SkipWithError("passes missing");
}
BENCHMARK(BM_JournalAllPasses)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first recovery of a journal that kept every pass: each one read and moved into the archive.
void BM_JournalConversion(benchmark::State& state) {
    Folder folder;
    IpatJournal journal(folder.path.string());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder.path);
        test::WriteEarlierPasses(journal, static_cast<int>(state.range(0)), test::EarlierLayout::Unretired);
        state.ResumeTiming();
        std::vector<std::string> errors;
        journal.recover(kNoSave, errors);
        if (journal.retired().size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("not converted");
    }
}
BENCHMARK(BM_JournalConversion)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One purchase-list row (or, unvoted, a saved line) of the race: a trifecta of `n`.
std::string listRow(int n, bool voted) {
    const std::string kumi = std::to_string(n % 16 + 1) + "→" + std::to_string((n / 16) % 16 + 1) + "→" +
                             std::to_string(n / 256 % 16 + 1);
    return std::string("\"20260322060208\",\"11\",\"") + (voted ? "2" : "0") +
           "\",\"7\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + std::to_string(n + 1) + "\",\"" +
           (voted ? "済" : "") + "\",\"３連単\",\"" + kumi +
           "\",\"\",\"125.5\",\"30\",\"100\",\"12550\",\"\",\"\",\"\",\"" + (voted ? "0" : "") + "\",\"" +
           (voted ? "0001" : "") + "\",\"" + (voted ? "2026/03/22 11:00:00" : "") + "\"\r\n";
}

// The recovery of a pass bought (10 bets) whose keeping the disk did not confirm, on a race whose
// purchase list holds `state.range(0)` earlier rows and whose saved list holds 200 lines, the
// pass's among them. The flushes reach the machine's disk.
void BM_JournalRecoveryRewrite(benchmark::State& state) {
    Folder folder;
    setenv("KESTROVA_HOME", folder.path.c_str(), 1);
    fs::create_directories(folder.path / "appdata/IpatLst");
    fs::create_directories(folder.path / "appdata/CombiLst");
    AppLog.setLogFilePath(folder.path.string());
    IpatJournal journal = IpatJournal::Default();
    fs::create_directories(journal.folder());
    std::string list, saved;
    for (int i = 0; i < state.range(0); ++i) list += listRow(1000 + i, true);
    for (int i = 0; i < 200; ++i) saved += listRow(i, false);
    JournalPass pass;
    pass.id = "20260322110500-001";
    pass.raceKey = kRace;
    pass.acctNo = "0";
    pass.state = JournalState::Bought;
    pass.receipt = "0002";
    pass.time = "2026/03/22 11:05:00";
    for (int i = 0; i < 10; ++i) {
        const std::string line = listRow(i, false);
        pass.bets.push_back({ListFile::SplitRecord(std::string_view(line).substr(0, line.size() - 2))});
        pass.totalYen += 100;
    }
    for (auto _ : state) {
        state.PauseTiming();
        WriteFileAtomic(RaceFilePaths::Vote(kRace), Utf8ToCp932(list));
        WriteFileAtomic(RaceFilePaths::Combi(kRace), Utf8ToCp932(saved));
        fs::remove(RaceFilePaths::Combi(kRace) + ".voted");
        fs::remove_all(fs::path(journal.folder()) / "archive");
        WriteFileAtomic(journal.folder() + "/" + pass.id + ".pass", JournalPassText(pass));
        state.ResumeTiming();
        std::vector<std::string> errors;
        if (journal.recover(&SaveJournalPass, errors) != 0 || journal.unconfirmed().size() != 0)
            state.SkipWithError("the pass is not kept");
    }
    unsetenv("KESTROVA_HOME");
}
BENCHMARK(BM_JournalRecoveryRewrite)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
