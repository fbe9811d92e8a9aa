#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "purchase/IpatVoteRec.h"
#include "purchase/OddsIndex.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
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
