#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "purchase/IpatVoteRec.h"
#include "purchase/OddsIndex.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/PurchaseRecord.h"
#include "selection/GenerationDriver.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "ui/bet/frmKaime.h"
#include "ui/purchase/KaimeListPort.h"

namespace kestrova::test {

// The data store's odds grids as the program reads them (DataForm), for a purchase list
// installed by a test.
class StoreOdds : public OddsGridSource {
public:
    const Grid* oddsGrid(int16_t id) override {
        Grid* g = nullptr;
        if (DataForm) DataForm->SetGridData(id, g);
        return g;
    }
    bool available() override { return DataForm && !DataForm->refreshing(); }
    bool fetchFailed(int16_t id) override { return DataForm && DataForm->JraFetchFailed(id); }
};

// A vote that waits on IPAT: `during` runs while it waits, then every bet is bought. The race
// keys of the bets sent are kept.
class WaitingRunner : public IpatVoteRunner {
public:
    bool run(std::vector<IpatVoteRec>& records) override {
        if (during) during();
        for (auto& r : records) {
            raceKeys.push_back(r.RaceKey);
            r.VoteStat = 9;
            r.AcctNo = "1";
            r.UkeNo = "0123";
            r.VoteTime = "2026/03/22 15:00:00";
        }
        return true;
    }
    void finish(bool) override {}
    std::function<void()> during;
    std::vector<std::string> raceKeys;
};

// One line of an unvoted list file (UTF-8): a 馬連 row of `race` at 12.5 with 500 yen on it.
inline std::string UnvotedListLine(const std::string& race, const std::string& kumi, const std::string& no = "1") {
    using namespace kaime;
    PurchaseRecord::Fields f(kColumns);
    f[kRaceKey1] = race.substr(0, 14);
    f[kRaceKey2] = race.substr(14, 2);
    f[kVoteState] = "0";
    f[kSikiCd] = "3";
    f[kNo] = no;
    f[kSikiName] = "馬連";
    f[kKumi] = kumi;
    f[kOdds] = "12.5";
    f[kStake] = "500";
    f[kExpected] = "6250";
    f[kPayout] = f[kBalance] = "0";
    return PurchaseRecord::Line(f);
}

// A box of the horses in bet type `siki`, fixed into the window's purchase list.
inline void BoxIntoList(frmKaime* w, int16_t siki, std::initializer_list<int> horses) {
    SelectionEngine& e = w->engine();
    e.clickOptSiki(siki);
    e.clickOptHos(hos::kBox);
    e.panel().ChkGuard = 1;
    for (int horse : horses) e.panel().setChk(1, horse - 1, 1);
    e.panel().ChkGuard = 0;
    e.generationDriver().EDIT_CHK(0);
    w->cmdFIX_Click();
}

}  // namespace kestrova::test
