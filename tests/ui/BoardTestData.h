/*
 * Turns a tab-separated fixture into a Grid as wide as its longest row.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A grid (no fixed rows or columns) holding the rows of a tab-separated fixture.
inline Grid GridFromTsv(const std::string& name) {
    std::istringstream in(fixture(name));
    std::vector<std::vector<std::string>> rows;
    // Starts at 1, so an empty fixture still gives a one-column grid, with no rows.
    size_t cols = 1;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            cells.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The text after the last tab is a cell even when empty: a line ending in a tab gains an
        // empty last cell.
        cells.push_back(line.substr(start));
        cols = std::max(cols, cells.size());
        rows.push_back(std::move(cells));
    }
    Grid g(0, static_cast<int>(cols), 0, 0);
    for (const auto& r : rows) g.addRow(r);
    return g;
}

}  // namespace kestrova::test
