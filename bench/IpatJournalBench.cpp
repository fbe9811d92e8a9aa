// The IPAT journal's work in a vote over years of earlier passes (0, 1,000 and 10,000 passes of
// other races, bought and saved, as earlier votes leave them): the recovery before the vote, the
// question list of unknown passes, and the lock check of the 120 rows of a vote, once read for
// all rows (the vote) and read for each row (the simulated vote's check). And, for comparison,
// a read of every pass, and the one-time move of a journal that kept every pass into the archive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ipat/IpatJournal.h"
#include "ipat_web/VoteBets.h"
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

}  // namespace
