#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "racedata/RaceOpening.h"
#include "racedata/jra/cJRA.h"

namespace kestrova::test {

// The data store with the real JRA client, reading from the stand-in JRA site.
class StoreJraWeekOddsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        m_store = std::make_unique<frmDG>(cJRA::Factory(), m_measurer);
    }
    void TearDown() override {
        m_store.reset();
        stopSite();
        StoreTest::TearDown();
    }
    // The stand-in sites `which` (the JRA site alone by default) under the clock at `clock`
    // ("yyyy-mm-ddThh:mm"; "" none).
    void startSite(const std::string& clock, const std::vector<sites::Site>& which = {sites::Site::Jra}) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        if (!clock.empty()) options.switches["clock"] = clock + "@" + std::to_string(std::time(nullptr));
        m_site = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_site->start(which));
        ASSERT_TRUE(m_site->writeSysHost(IniFilePath(), false));
    }
    // Stops the stand-ins, after the openings' workers closed their idle connections to them (which
    // would hold the stop until the stand-in's keep-alive time ran out) and forgot what they learned.
    void stopSite() {
        ForgetRaceOpenings();
        m_site.reset();
    }
    Grid& grid(int16_t id) {
        Grid* g = nullptr;
        m_store->SetGridData(id, g);
        return *g;
    }

    std::unique_ptr<sites::StandInSites> m_site;
    std::unique_ptr<frmDG> m_store;
};

// A clock at which every race of a sample day ("20260314") has its result and final odds, and its
// week's odds are listed ("" for the Saturday before the sale day: no clock).
inline std::string FinishedDayClock(const std::string& day) {
    return day < "20260321" ? "2026-03-15T23:00" : day == "20260322" ? "2026-03-22T23:00" : "";
}

// The refund of a combination (yen per 100 yen, "1,880円") as a number.
inline long long Yen(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

// "10-11-4" as the odds grids' KumiCode: two digits a horse ("101104"), one a bracket for 枠連.
inline std::string KumiCode(const std::string& combination, bool bracket) {
    std::string code;
    size_t from = 0;
    while (from <= combination.size()) {
        size_t dash = combination.find('-', from);
        if (dash == std::string::npos) dash = combination.size();
        const int n = std::stoi(combination.substr(from, dash - from));
        code += bracket ? std::to_string(n) : std::to_string(100 + n).substr(1);
        from = dash + 1;
    }
    return code;
}

}  // namespace kestrova::test
