#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "bet/BetGlobals.h"
#include "bet/PurchaseListPort.h"
#include "core/Currency.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/ScriptedMessageBox.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/RaceOpening.h"
#include "racedata/frmDG.h"
#include "sites/SiteServer.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmPnl.h"

namespace kestrova::test {

// A purchase list that records the calls the bet window makes, and what the host gave it. A call
// named in `throwIn` throws a run-time error once (a set-up that fails part-way).
class RecordingPurchaseList : public PurchaseListPort {
public:
    struct Log {
        std::vector<std::string> calls;
        std::vector<std::string> fixTexts;
        std::vector<int> fixTypes;
        std::string throwIn;
        // Told of each call that `throwIn` can name, as it is made (the test acts in mid set-up).
        std::function<void(const std::string&)> heard;
    };
    RecordingPurchaseList(BetWindowHost& host, Log& log) : m_host(host), m_log(log) {}
    void KaimeCls() override { record("KaimeCls"); }
    bool CombiDisp() override {
        record("CombiDisp");
        return false;
    }
    LeaveSave CombiSave() override {
        record("CombiSave");
        return LeaveSave::Done;
    }
    void cmdFIX_Click() override {
        m_log.calls.push_back("cmdFIX_Click");
        m_log.fixTexts.push_back(m_host.combinationText());
        m_log.fixTypes.push_back(m_host.takeBetType());
    }
    void CalcTotals() override { m_log.calls.push_back("CalcTotals"); }
    void cmdBUYINS_Click(bool silent) override { m_log.calls.push_back(silent ? "cmdBUYINS_Click(silent)" : "cmdBUYINS_Click"); }
    void GridKaimeLstAdj() override { m_log.calls.push_back("GridKaimeLstAdj"); }
    void OzetcUpdate() override { m_log.calls.push_back("OzetcUpdate"); }
    void SetRaceOZGrid(const std::vector<OddsKaimeRec>&) override { m_log.calls.push_back("SetRaceOZGrid"); }

private:
    void record(const std::string& call) {
        m_log.calls.push_back(call);
        if (m_log.heard) m_log.heard(call);
        if (m_log.throwIn != call) return;
        m_log.throwIn.clear();
        throw std::runtime_error("the test's run-time error in " + call);
    }
    BetWindowHost& m_host;
    Log& m_log;
};

// The program against the stand-in vendor and JRA sites, with its data store loaded for the
// sample week; open() opens the bet window for a race as the calendar does.
class BetWindowTest : public AppSandbox {
protected:
    void SetUp() override {
        AppSandbox::SetUp();
        AppLog.setLogFilePath(path("logs"));
        AppLog.setLoggingLevel(0);
        AppLog.setEnabled(true);
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(iniPath(), false));
        ASSERT_TRUE(mDir());
        Revniw = "10";
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        AppClosing = false;
        PnlTop = PnlLeft = PnlWidth = 0;
        SetWindowRegistry(&registry);
        SetPointerService(&pointer);
        MainWindows::setContext(&registry, nullptr);
        wiring = std::make_unique<MainWiring>(measurer);
        SetPurchaseListFactory([this](BetWindowHost& host) { return std::make_unique<RecordingPurchaseList>(host, purchase); });
        ASSERT_NE(DataFormLoader::Load(), nullptr);
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flush();
        ForgetRaceOpenings();  // the openings' idle connections would hold the stand-ins' stop
        SetPurchaseListFactory(nullptr);
        wiring.reset();
        MainWindows::setContext(nullptr, nullptr);
        SetPointerService(nullptr);
        SetWindowRegistry(nullptr);
        AppSandbox::TearDown();
    }
    // Restarts the stand-in sites with these switches (and the sample's otherwise).
    void restartSites(const std::map<std::string, std::string>& switches) {
        ForgetRaceOpenings();  // what the openings learned and their connections were the old sites'
        m_sites.stop();
        m_sites.options().switches.clear();
        for (const auto& [key, value] : switches) m_sites.options().switches[key] = value;
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(iniPath(), false));
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    frmKaime* open(const std::string& key) {
        CurRaceKey = key;
        MainWindows::OpenKaimeForm();
        flush();
        return KaimeForm;
    }
    // A double-click on `race` in a calendar, or in the side panel, opened for it.
    static void openFromCalendar(const std::string& race) {
        MainWindows::OpenKaisaiForm();
        ASSERT_NE(KaisaiForm, nullptr);
        CurRaceKey = race;
        KaisaiForm->Kaime_Loads();
    }
    static void openFromSidePanel(const std::string& race) {
        MainWindows::OpenPnlForm();
        ASSERT_NE(PnlForm, nullptr);
        CurRaceKey = race;
        PnlForm->Kaime_Loads();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }
    bool shownBox(const std::string& text) const {
        for (const auto& b : boxes.shown())
            if (b.text == text) return true;
        return false;
    }

    sites::StandInSites m_sites;
    QtWindowRegistry registry;
    QtPointerService pointer;
    QtTextMeasurer measurer;
    ScriptedMessageBox boxes;
    ScriptedInputBox inputs;
    ScriptedPopupMenu menus;
    RecordingPurchaseList::Log purchase;
    std::unique_ptr<MainWiring> wiring;
};

}  // namespace kestrova::test
