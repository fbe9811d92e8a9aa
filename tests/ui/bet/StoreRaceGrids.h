#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"

namespace kestrova::test {

// What the data store shows of a race: every cell text of its race card (grid 3), result (4) and
// odds grids (5 to 11), with whether each JRA grid's fetch failed. Equal snapshots: the store
// shows the same race with the same odds and odds times.
struct StoreRaceGrids {
    std::vector<std::vector<std::vector<std::string>>> rows;  // by grid, from grid 3
    std::vector<bool> failed;

    static StoreRaceGrids of(frmDG& store) {
        StoreRaceGrids s;
        for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
            Grid* g = nullptr;
            store.SetGridData(id, g);
            std::vector<std::vector<std::string>> rows;
            for (int r = 0; g && r < g->rows(); ++r) rows.push_back(g->rowTexts(r));
            s.rows.push_back(std::move(rows));
            s.failed.push_back(store.JraFetchFailed(id));
        }
        return s;
    }
    bool operator==(const StoreRaceGrids&) const = default;
    // The race keys the grids name in their first data row, by grid (for a failure's message).
    std::string keys() const {
        std::string out;
        for (size_t i = 0; i < rows.size(); ++i) {
            out += "grid " + std::to_string(i + 3) + ":";
            if (rows[i].size() > 1 && rows[i][1].size() > 1) out += rows[i][1][0] + rows[i][1][1];
            out += " (" + std::to_string(rows[i].size()) + " rows) ";
        }
        return out;
    }
};

}  // namespace kestrova::test
