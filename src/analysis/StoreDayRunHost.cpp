#include "analysis/StoreDayRunHost.h"

#include "core/Globals.h"
#include "core/SsLogging.h"

namespace kestrova {

StoreDayRunHost::StoreDayRunHost(frmDG& store, BetWindowLink& bet, std::function<bool()> alive)
    : m_store(store), m_bet(bet), m_alive(std::move(alive)), m_home(CurRaceKey) {}

const Grid* StoreDayRunHost::storeGrid(int16_t id) {
    Grid* grid = nullptr;
    m_store.SetGridData(id, grid);
    return grid;
}

const Grid* StoreDayRunHost::timetable() {
    return storeGrid(2);
}

const Grid* StoreDayRunHost::preData() {
    return storeGrid(80);
}

const Grid* StoreDayRunHost::trq() {
    return storeGrid(82);
}

// Refreshes grid 3 for a race (or every race); false when the window went away or the store was busy.
bool StoreDayRunHost::refresh(const std::string& raceKey) {
    if (m_store.refreshing()) {
        AppLog.WarnLog("StoreDayRunHost: the store is busy, race cards of " + raceKey + " not refreshed");
        return false;
    }
    const std::string saved = CurRaceKey;
    CurRaceKey = raceKey;
    m_store.GetGridData(3);
    CurRaceKey = saved;
    return windowAlive();
}

const Grid* StoreDayRunHost::raceCard(const std::string& raceKey) {
    if (!m_loaded) {
        m_loaded = true;
        if (!refresh(kAllRacesKey)) return nullptr;
        // Slices of the all-races grid: each race's first race row, then its runners.
        if (const Grid* all = storeGrid(3)) {
            for (int r = 0; r < all->rows(); ++r) {
                const std::string key = all->text(r, 0) + all->text(r, 1);
                if (key.size() != 16) continue;
                const bool raceRow = all->text(r, 3) == "0";
                auto it = m_cards.find(key);
                if (it == m_cards.end()) {
                    if (!raceRow) continue;  // a card without its race row is never made
                    it = m_cards.emplace(key, Grid(0, all->cols(), 0, 0)).first;
                } else if (raceRow) {
                    continue;  // the second race row of split runners
                }
                it->second.addRow(all->rowTexts(r));
            }
        }
        m_cards.erase(m_home);
    }
    if (const auto it = m_cards.find(raceKey); it != m_cards.end()) return &it->second;
    if (raceKey != m_home || !refresh(raceKey)) return nullptr;
    const Grid* card = storeGrid(3);
    // Only a card of this very race is kept: the race row first, with the race's key.
    if (!card || card->rows() < 2 || card->text(0, 0) + card->text(0, 1) != raceKey) return nullptr;
    return &m_cards.emplace(raceKey, *card).first->second;
}

}  // namespace kestrova
