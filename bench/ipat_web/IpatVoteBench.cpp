// The automatic vote of a 120-bet purchase list on the loopback stand-in IPAT site in Qt
// WebEngine, page loads included: log-in, three passes of 50, 50 and 20 bets, each bought and its
// receipt read, the rows written back and saved; with an empty IPAT journal and with 10,000
// earlier passes (other races, bought and saved, as years of votes leave them), side by side.
// Beside it, the vote at its floor: the same vote by a bare browser page (VoteFloor), alternated
// with the program's, each timed by the site from its first answer to its last receipt, and the
// program's time reported as a ratio of the floor's. Every run must leave the site's ledger holding
// exactly the bets of the list. Run under an X server: xvfb-run -a.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "VoteFloor.h"

#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "core/TextMeasurer.h"
#include "ipat/IpatGlobals.h"
#include "ipat_web/VoteBets.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/RaceFilePaths.h"
#include "sites/IpatStandIn.h"
#include "sites/SiteServer.h"
#include "support/JournalPasses.h"
#include "support/RaceDayClock.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/QtIpatVoteRunner.h"

namespace kestrova {
namespace {

constexpr const char* kRace = "2026032206020811";

class Host : public PurchaseHost {
public:
    std::string raceKey() const override { return kRace; }
    void compactHorseTable() override {}
    void drawBuyInsButton(bool) override {}
    void showKeypad() override {}
};
class NoOdds : public OddsGridSource {
public:
    const Grid* oddsGrid(int16_t) override { return nullptr; }
};
class Measure : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 100.0 * static_cast<double>(text.size());
    }
};
// Yes to the vote question, OK to the rest.
class YesBoxes : public ScriptedMessageBox {
public:
    int show(const std::string& text, const std::string& title, int style) override {
        ScriptedMessageBox::show(text, title, style);
        return text.find("IPAT投票してよろしいですか？") != std::string::npos ? mb::kResultYes : mb::kResultOk;
    }
};

std::shared_ptr<sites::IpatStandIn> g_site;
std::string g_origin;

// When the site finished each answer, and to which path: the vote's time as the site saw it.
class SiteClock {
public:
    void answered(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({std::chrono::steady_clock::now(), path});
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.clear();
    }
    // Milliseconds from the first answer to the last receipt; -1 without a receipt.
    double votePhaseMs() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_answers.rbegin(); it != m_answers.rend(); ++it)
            if (it->second == "/pw_070_i.cgi")
                return std::chrono::duration<double, std::milli>(it->first - m_answers.front().first).count();
        return -1;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> m_answers;
};
SiteClock g_clock;

// The ledger holds exactly the bets of the list, in list order.
bool LedgerHoldsTheList(const std::vector<test::Bet>& bets) { return g_site->ledger().bets() == test::ledgerOf(bets); }

// The program's vote through the bet window's purchase list and the real vote runner.
struct ProgramVote {
    struct Registered {
        explicit Registered(QtWindowRegistry& r) { SetWindowRegistry(&r); }
        ~Registered() { SetWindowRegistry(nullptr); }
    };
    QtWindowRegistry registry;
    Registered registered{registry};
    YesBoxes boxes;
    Host host;
    NoOdds odds;
    Measure measurer;
    Grid grid{2, kaime::kColumns, 1, 0};
    PurchaseArea area{host, grid, odds, measurer};
    QtIpatVoteRunner runner{&registry, &grid, {}, IpatTimeouts{10000, 5000}};

    ProgramVote() { IpatVoteMode = 0; }
    ~ProgramVote() {
        for (QWidget* w : registry.windows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An empty saved list folder and the bets as the unvoted rows of the purchase list.
    void prepare(const std::vector<test::Bet>& bets) {
        std::error_code ec;
        std::filesystem::remove_all(RaceFilePaths::AppDataFolder("IpatLst"), ec);
        std::filesystem::create_directories(RaceFilePaths::AppDataFolder("IpatLst"));
        test::FillVoteGrid(grid, kRace, bets);
    }
    void vote() {
        area.cmdIpatGo_Click(runner);
        QCoreApplication::processEvents();
    }
};

void BM_IpatAutomaticVote120(benchmark::State& state) {
    ProgramVote program;
    const auto bets = test::mixedBets();
    const int earlier = static_cast<int>(state.range(0));
    const bool upgrade = state.range(1) != 0;
    const std::string folder = RaceFilePaths::AppDataFolder("IpatJournal");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!upgrade && !test::WriteEarlierPasses(IpatJournal::Default(), earlier, test::EarlierLayout::Archived))
        state.SkipWithError("the earlier passes could not be written");
    for (auto _ : state) {
        state.PauseTiming();
        g_site->ledger().clear();
        if (upgrade) {
            // A journal that kept every pass, moved into the archive by this vote's recovery.
            std::filesystem::remove_all(folder, ec);
            if (!test::WriteEarlierPasses(IpatJournal::Default(), earlier, test::EarlierLayout::Unretired))
                state.SkipWithError("the earlier passes could not be written");
        } else {
            // The journal as the last vote left it: its passes retired, only the earlier ones kept.
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                if (e.is_regular_file()) std::filesystem::remove(e.path(), ec);
            if (earlier == 0) std::filesystem::remove_all(folder, ec);
        }
        program.prepare(bets);
        state.ResumeTiming();
        program.vote();
        if (!LedgerHoldsTheList(bets)) state.SkipWithError("the ledger does not hold exactly the list's bets");
    }
}
// Arguments: the earlier passes in the journal, and 1 when they are still in the layout that kept
// every pass in the journal's folder (the vote then moves them first; the program's start does
// that before any vote). The empty journal first and last, in one run.
BENCHMARK(BM_IpatAutomaticVote120)
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({0, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The program's vote phase beside its floor: each iteration votes the 120 bets once by the program
// and once by the bare page, the order alternating, each timed by the site from its first answer
// to its last receipt. The time shown is the program's; the counters give both medians, the median
// of the pairs' ratios with the lowest and highest, and the load average when the run ended.
void BM_IpatVoteAtItsFloor(benchmark::State& state) {
    ProgramVote program;
    bench::VoteFloor floor;
    const auto bets = test::mixedBets();
    const std::vector<IpatVoteRec> records = test::VoteRecords(kRace, bets);
    std::error_code ec;
    std::filesystem::remove_all(RaceFilePaths::AppDataFolder("IpatJournal"), ec);
    std::vector<double> votes, floors, ratios;
    bool programFirst = true;
    for (auto _ : state) {
        double programMs = -1, floorMs = -1;
        for (int turn = 0; turn < 2; ++turn) {
            const bool byProgram = (turn == 0) == programFirst;
            if (byProgram) program.prepare(bets);
            g_site->ledger().clear();
            g_clock.clear();
            std::string error;
            if (byProgram)
                program.vote();
            else if (!floor.vote(g_origin, records, error))
                state.SkipWithError(("the floor's vote failed: " + error).c_str());
            if (!LedgerHoldsTheList(bets)) state.SkipWithError("the ledger does not hold exactly the list's bets");
            (byProgram ? programMs : floorMs) = g_clock.votePhaseMs();
        }
        programFirst = !programFirst;
        if (programMs <= 0 || floorMs <= 0) {
            state.SkipWithError("a vote had no receipt");
            break;
        }
        state.SetIterationTime(programMs / 1000.0);
        votes.push_back(programMs);
        floors.push_back(floorMs);
        ratios.push_back(programMs / floorMs);
    }
    if (ratios.empty()) return;
    state.counters["vote_ms"] = Median(votes);
    state.counters["floor_ms"] = Median(floors);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_lo"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_hi"] = *std::max_element(ratios.begin(), ratios.end());
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}
BENCHMARK(BM_IpatVoteAtItsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
    using namespace kestrova;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const auto home = std::filesystem::temp_directory_path() / ("kestrova-ipatbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("KESTROVA_HOME", home.c_str(), 1);
    AppLog.setEnabled(false);
    sites::StandInSites sites;
    if (!sites.start({sites::Site::Ipat}) || !sites.writeSysHost(IniFilePath(), false, true)) return 1;
    g_site = sites::IpatStandIn::of(sites.server(sites::Site::Ipat)->http());
    g_origin = sites.url(sites::Site::Ipat);
    sites.server(sites::Site::Ipat)->http().set_logger(
        [](const httplib::Request& req, const httplib::Response&) { g_clock.answered(req.path); });
    g_site->set("now", "11:00");
    // The program's clock on the site's sale day: a vote is made only of a race of Japan's today or tomorrow.
    test::RaceDayClock raceDay(kRace);
    IpatInetId = sites::IpatStandIn::kInetId;
    IpatKanyuNo = sites::IpatStandIn::kKanyuNo;
    IpatAnNo = sites::IpatStandIn::kAnNo;
    IpatParsNo = sites::IpatStandIn::kParsNo;
    IpatAcctNo = "1";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_site.reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
