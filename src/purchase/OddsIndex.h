#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bet/HorseTable.h"
#include "core/Grid.h"

namespace kestrova {

// Where the purchase list finds the odds: the data store's grids 5 (単勝/複勝) to 11 (３連単).
class OddsGridSource {
public:
    virtual ~OddsGridSource() = default;
    // The store's grid of that number, read in place; null when there is none.
    virtual const Grid* oddsGrid(int16_t gridId) = 0;
    // False while no store can be read (none loaded, or one in the middle of a refresh): a grid
    // handed out then may be gone or half filled.
    virtual bool available() { return true; }
    // True when the store's last download of that grid failed (its odds could not be fetched).
    virtual bool fetchFailed(int16_t /*gridId*/) { return false; }
};

// Odds and popularity of combinations of one race, looked up as the store's grids show them. Each
// grid is indexed once, on its first look-up, so a whole list costs one pass over each grid used.
// The first row of the race that matches wins, as a scan from the top would find it: 単勝/複勝
// match the horse number as a number (column 3), the other types the KumiCode (column 2).
class OddsIndex {
public:
    // `raceKey1`: the meeting key (14 characters), `raceKey2` the race number.
    OddsIndex(OddsGridSource& source, std::string raceKey1, std::string raceKey2);

    // GetKumiOZ: odds and popularity of `code` (a KumiCode) for the bet type; both "" when the
    // grid has no data rows or holds no such combination, the odds kOddsNotFetchedOdds instead of
    // "" when the grid's download failed.
    void GetKumiOZ(int sikiCd, std::string_view code, std::string& odds, std::string& ninki);

private:
    struct Index {
        bool built = false;
        bool failed = false;  // the store's download of the grid failed
        const Grid* grid = nullptr;
        std::unordered_map<std::string, int> rows;  // key -> first matching row
    };
    Index& index(int gridId);

    OddsGridSource& m_source;
    std::string m_key1;
    std::string m_key2;
    std::array<Index, 12> m_indexes;
};

// The odds of a combination whose bet type's odds could not be fetched (as the horse table says).
inline constexpr const char* kOddsNotFetchedOdds = kOddsNotFetchedCell;

// The data-store grid of a bet type: 5 for 単勝 and 複勝, 4 + the type otherwise.
int OddsGridId(int sikiCd);

}  // namespace kestrova
