#pragma once

#include "core/Grid.h"

namespace kestrova {

// Suspends a grid's drawing for a scope; drawing is switched on again when the scope ends,
// also when it ends early.
class RedrawPause {
public:
    explicit RedrawPause(Grid& grid) : m_grid(grid) { m_grid.setRedraw(false); }
    ~RedrawPause() { m_grid.setRedraw(true); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    Grid& m_grid;
};

}  // namespace kestrova
