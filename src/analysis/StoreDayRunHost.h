#pragma once

#include <functional>
#include <map>
#include <string>

#include "analysis/DayRun.h"
#include "racedata/frmDG.h"

namespace kestrova {

// The all-races run over the data store: the timetable, the analysis and strongest-axis grids
// as the store holds them, and the race cards. The first card asked for refreshes the race cards
// of every race once and keeps a copy of each race's card, keyed by race; the home race (the
// CurRaceKey at construction) is then refreshed on its own, so that the store's grid 3 holds the
// home race afterwards, as after a walk race by race. No race ever gets another's card.
class StoreDayRunHost : public DayRunHost {
public:
    // `alive` tells whether the analysis window still exists; both references must outlive the host.
    StoreDayRunHost(frmDG& store, BetWindowLink& bet, std::function<bool()> alive);

    const Grid* timetable() override;
    const Grid* raceCard(const std::string& raceKey) override;
    const Grid* preData() override;
    const Grid* trq() override;
    bool windowAlive() override { return !m_alive || m_alive(); }
    BetWindowLink& bet() override { return m_bet; }

private:
    const Grid* storeGrid(int16_t id);

    frmDG& m_store;
    BetWindowLink& m_bet;
    std::function<bool()> m_alive;
    bool refresh(const std::string& raceKey);

    std::string m_home;
    bool m_loaded = false;
    std::map<std::string, Grid> m_cards;
};

}  // namespace kestrova
