// The automatic vote of a 120-bet purchase list on the loopback stand-in IPAT site in Qt
// WebEngine, page loads included: log-in, three passes of 50, 50 and 20 bets, each bought and its
// receipt read, the rows written back and saved; with an empty IPAT journal and with 10,000
// earlier passes (other races, bought and saved, as years of votes leave them), side by side.
// Run under an X server: xvfb-run -a.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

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

void BM_IpatAutomaticVote120(benchmark::State& state) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    YesBoxes boxes;
    Host host;
    NoOdds odds;
    Measure measurer;
    Grid grid(2, kaime::kColumns, 1, 0);
    PurchaseArea area(host, grid, odds, measurer);
    QtIpatVoteRunner runner(&registry, &grid, {}, IpatTimeouts{10000, 5000});
    const auto bets = test::mixedBets();
    IpatVoteMode = 0;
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
        std::filesystem::remove_all(RaceFilePaths::AppDataFolder("IpatLst"), ec);
        std::filesystem::create_directories(RaceFilePaths::AppDataFolder("IpatLst"));
        test::FillVoteGrid(grid, kRace, bets);
        state.ResumeTiming();
        area.cmdIpatGo_Click(runner);
        QCoreApplication::processEvents();
        if (g_site->ledger().bets().size() != bets.size()) state.SkipWithError("the vote did not buy every bet");
    }
    for (QWidget* w : registry.windows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetWindowRegistry(nullptr);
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
    g_site->set("now", "11:00");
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
