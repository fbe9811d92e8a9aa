/*
 * Refreshes grids 4 to 11 through the data store with a recording JRA client in place of the real
 * one. A table pairs each grid id with the client method it must call and the column count it must
 * end with. The tests cover a client that names races, one that finds none and a factory that
 * yields no client.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace kestrova::test {
namespace {

class JraRefreshTest : public StoreTest {};

struct JraCase {
    int16_t id;
    const char* method;
    int cols;
};
const JraCase kCases[] = {
    {4, "GetRaceRest", 17},  {5, "GetGridOzTanPuku", 15}, {6, "GetGridOzWaku", 7},  {7, "GetGridOzUmaRen", 7},
    {8, "GetGridOzWide", 7}, {9, "GetGridOzUmaTan", 7},   {10, "GetGridOz3Ren", 7}, {11, "GetGridOz3Tan", 7},
};

TEST_F(JraRefreshTest, EachGridCallsItsClientMethodForTheCurrentRace) {
    CurRaceKey = "2026032206020811";
    m_jra.raisePage = true;
    for (const JraCase& c : kCases) {
        Grid& g = grid(c.id);
        // Four rows and a filled cell are planted first, so a refresh that skipped the reset would
        // show.
        g.setRows(4);
        g.setText(0, 0, "stale");
        // Emptied per grid, so the count of one below belongs to this refresh alone.
        m_jra.calls.clear();
        store().GetGridData(c.id);
        ASSERT_EQ(m_jra.calls.size(), 1u) << c.id;
        EXPECT_EQ(m_jra.calls[0], std::string(c.method) + "@2026032206020811");
        // The client named races but its page added no rows: the reset row stays, emptied.
        EXPECT_EQ(g.rows(), 1) << c.id;
        EXPECT_EQ(g.cols(), c.cols) << c.id;
        EXPECT_EQ(g.text(0, 0), "") << c.id;
    }
    // One client per refresh, released when it ends.
    EXPECT_EQ(m_jra.created, 8);
    EXPECT_EQ(m_jra.destroyed, 8);
}

TEST_F(JraRefreshTest, AClientThatFindsNoRaceLeavesOneEmptyCell) {
    m_jra.result = 0;
    for (const JraCase& c : kCases) {
        store().GetGridData(c.id);
        EXPECT_EQ(grid(c.id).rows(), 1);
        EXPECT_EQ(grid(c.id).cols(), 1) << c.id;
    }
}

TEST_F(JraRefreshTest, AClientThatCannotBeMadeLeavesTheGridEmpty) {
    // The factory returns a null pointer, and the refresh must still leave a readable grid.
    frmDG broken([](JraEvents&) { return std::unique_ptr<JraClientApi>(); }, m_measurer);
    broken.GetGridData(7);
    Grid* g = nullptr;
    broken.SetGridData(7, g);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->cols(), 1);
}

}  // namespace
}  // namespace kestrova::test
