#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/TextMeasurer.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"

namespace kestrova::test {

// The sample week from the stand-in vendor and JRA sites through a data store: the meeting days
// and timetable, the analysis and strongest-axis grids for every race, and the race card of
// `raceKey` (CurRaceKey afterwards). Puts the week's globals back when it goes.
class SampleStore {
public:
    SampleStore(const std::string& raceKey, TextMeasurer& measurer,
                std::map<std::string, std::string> switches = {})
        : m_week(ThisWeekDays), m_race(CurRaceKey), m_silent(TRQSilent) {
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        Revniw = "9";
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        m_sites = std::make_unique<sites::StandInSites>(options);
        m_ok = m_sites->start({sites::Site::VendorData, sites::Site::Jra}) &&
               m_sites->writeSysHost(IniFilePath(), false);
        store = std::make_unique<frmDG>(cJRA::Factory(), measurer);
        CurRaceKey = kAllRacesKey;
        store->Form_Load();
        store->GetGridData(81);
        store->GetGridData(80);
        TRQSilent = true;  // the axis pages load without their question
        store->GetGridData(82);
        TRQSilent = m_silent;
        CurRaceKey = raceKey;
        store->GetGridData(3);
    }
    ~SampleStore() {
        store.reset();
        m_sites.reset();
        ThisWeekDays = m_week;
        CurRaceKey = m_race;
    }
    bool ok() const { return m_ok; }
    Grid* grid(int16_t id) {
        Grid* g = nullptr;
        store->SetGridData(id, g);
        return g;
    }

    std::unique_ptr<frmDG> store;

private:
    std::vector<std::string> m_week;
    std::string m_race;
    bool m_silent;
    std::unique_ptr<sites::StandInSites> m_sites;
    bool m_ok = false;
};

}  // namespace kestrova::test
