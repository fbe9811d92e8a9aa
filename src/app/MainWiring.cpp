#include "app/MainWiring.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/FileIO.h"
#include "core/InstallFolders.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "purchase/IpatVoteRec.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "tfjv/ContestEntry.h"
#include "ui/analysis/KaimeFormLink.h"
#include "ui/bet/BetWindowAhead.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/ipat/QtIpatVoteRunner.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmPrev.h"
#include "ui/purchase/KaimeListPort.h"
#include "ui/tfjv/frmCorvane.h"
#include "ui/tfjv/frmTFLink.h"
#include "ui/tfjv/frmTarselLst.h"

namespace kestrova {

namespace {
// Temporary files a write cut short by a crash or a power cut left in the folders the program
// writes to (the install folder, its folders, the month folders of the race lists) are removed at
// start; the journal's own folder is its recovery's to clean.
void removeLeftTemporaries() {
    namespace fs = std::filesystem;
    const std::string home = InstallFolder();
    std::vector<std::string> folders = {home};
    for (const char* f : kInstallSubfolders) {
        folders.push_back(JoinPath(home, f));
        if (!std::string_view(f).starts_with("appdata/")) continue;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folders.back(), ec))
            if (e.is_directory(ec)) folders.push_back(e.path().string());
    }
    for (const std::string& folder : folders)
        for (const std::string& f : RemoveLeftTemporaries(folder))
            AppLog.WarnLog("MainWiring:removed the cut-short file " + f);
}
}  // namespace

MainWiring::MainWiring(TextMeasurer& measurer, IpatInfoSource* ipat) {
    IpatInfoSource* source = ipat ? ipat : &m_ipat;
    DataFormLoader::setFactory([source, &measurer] {
        auto store = std::make_unique<frmDG>(cJRA::Factory(), measurer, source);
        store->setEventPump([] { DoEvents(); });
        return store;
    });
    MainWindows::setBetWindowFactory([](QtWindowRegistry& windows) {
        // The bet window opens the odds and analysis windows through its links.
        InstallAnalysisWindowOpeners(windows);
        return OpenBetWindow(windows);
    });
    MainWindows::setBetWindowGuard([] { return RefuseBetWindowWhileVoting(); });
    KeepBetWindowAhead([] { return MainWindows::registry(); });
    CalendarLinks& links = MainLinks();
    links.showPrevPicker = [] {
        bool chosen = false;
        QtWindowRegistry* windows = MainWindows::registry();
        if (!windows) return false;
        RunPrevPicker(*windows, MainForm, [&chosen](const std::string&) { chosen = true; });
        return chosen;
    };
    links.openTarselList = [] { OpenTarselList(); };
    links.showCorvane = [] { ShowCorvaneDialog(MainForm); };
    links.showIpatCfg = [](QWidget* owner, bool modal) {
        if (QtWindowRegistry* windows = MainWindows::registry()) ShowIpatCfg(*windows, owner, modal);
    };
    links.reopenVoteHist = [] {
        if (QtWindowRegistry* windows = MainWindows::registry()) ReopenVoteHist(*windows);
    };
    links.showTfLink = [] {
        if (QtWindowRegistry* windows = MainWindows::registry()) ShowTfLink(*windows, MainForm);
    };
    // Bets an IPAT vote may have bought without knowing it are voted again by nobody.
    IpatBetLocked = [](const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                       const std::string& stake) {
        return IpatJournal::Default().lockOf(raceKey, sikiCd, kumi, stake);
    };
    if (ipat) {
        // A vote cut short by a crash or a power cut: its passes left "submitting" become unknown
        // (their bets stay locked until the user answers) and a pass bought but not saved is saved
        // now, before any window can vote.
        // Temporary files a write cut short are removed (here and in every folder the program
        // writes to), and files the journal did not write are set aside; each is logged here, once.
        // A change the disk did not confirm is named in a box with what a power cut may cost.
        removeLeftTemporaries();
        std::vector<std::string> errors;
        IpatJournal journal = IpatJournal::Default();
        const UnconfirmedChanges unconfirmed;
        if (journal.recover(&SaveJournalPass, errors) > 0)
            for (const std::string& e : errors) AppLog.ErrorLog("MainWiring:recover<<" + e + ">>");
        for (const std::string& f : journal.removed()) AppLog.WarnLog("MainWiring:recover<<removed the cut-short file " + f + ">>");
        for (const std::string& f : journal.setAside())
            AppLog.ErrorLog("MainWiring:recover<<set aside " + f + ": not a pass of this journal>>");
        if (!journal.retired().empty())
            AppLog.InfoLog("MainWiring:recover moved " + std::to_string(journal.retired().size()) +
                           " settled passes into " + journal.folder() + "/archive");
        const std::string box =
            UnconfirmedFilesBox(unconfirmed.list(), journal, !journal.unconfirmed().empty());
        if (!box.empty()) MsgWarning(box);
        QtIpatVoteRunner::Hooks hooks;
        hooks.refreshPanel = [] { MainWindows::OpenPnlForm(); };
        hooks.contestOffer = [] { ContestOffer(); };
        m_voteRunner = std::make_unique<QtIpatVoteRunner>(nullptr, nullptr, hooks);
    }
    InstallKaimeListPort(&m_odds, &measurer, m_voteRunner.get());
}

const Grid* MainWiring::DataStoreOdds::oddsGrid(int16_t gridId) {
    Grid* grid = nullptr;
    if (DataForm) DataForm->SetGridData(gridId, grid);
    return grid;
}

bool MainWiring::DataStoreOdds::available() {
    return DataForm && !DataForm->refreshing();
}

bool MainWiring::DataStoreOdds::fetchFailed(int16_t gridId) {
    return DataForm && DataForm->JraFetchFailed(gridId);
}

MainWiring::~MainWiring() {
    DataFormLoader::Unload();
    DataFormLoader::setFactory({});
    DropBetWindowAhead();
    MainWindows::setBetWindowFactory({});
    MainWindows::setBetWindowGuard({});
    RemoveAnalysisWindowOpeners();
    MainLinks() = CalendarLinks{};
    InstallKaimeListPort(nullptr, nullptr);
    IpatBetLocked = {};
}

}  // namespace kestrova
