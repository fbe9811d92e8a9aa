/*
 * Checks how the store hands out its grids by number and refreshes them on request. SetGridData
 * gives the caller a pointer to a grid, and GetGridData fills that same grid, so a pointer or
 * reference obtained earlier shows the new contents. Only one refresh runs at a time, although the
 * event pump can bring in another request halfway. Grid 50 is filled by an IPAT source, which a
 * fake replaces here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "core/SsLogging.h"

namespace kestrova::test {
namespace {

class GridDataTest : public StoreTest {};

TEST_F(GridDataTest, HandsOutEachGridByNumberAndNothingForOtherIds) {
    const std::vector<int16_t> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 50, 80, 82};
    std::vector<Grid*> seen;
    for (int16_t id : ids) {
        Grid* g = nullptr;
        store().SetGridData(id, g);
        ASSERT_NE(g, nullptr) << id;
        // Two numbers that led to one grid would overwrite each other's contents.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), g), 0) << "grid " << id << " is shared";
        seen.push_back(g);
    }
    for (int16_t id : {0, 12, 49, 51, 81, 83, 84, -1}) {
        // Starts with a valid pointer, so the null afterwards must have been written by the call.
        Grid* g = &grid(1);
        store().SetGridData(id, g);
        EXPECT_EQ(g, nullptr) << id;
    }
}

TEST_F(GridDataTest, GetGridDataWithAnUnknownIdChangesNothing) {
    Grid& days = grid(1);
    days.setText(0, 0, "kept");
    for (int16_t id : {0, 12, 49, 83, 99}) store().GetGridData(id);
    EXPECT_EQ(days.text(0, 0), "kept");
    EXPECT_EQ(m_jra.created, 0);
    EXPECT_TRUE(m_boxes.shown().empty());
}

TEST_F(GridDataTest, ARefreshAskedForDuringARefreshIsRefused) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    Grid& days = grid(1);
    days.setText(0, 0, "untouched");
    int nested = 0;
    // The pump runs while grid 3 is still loading, so this request arrives in the middle of a
    // refresh. It must be dropped, not queued: grid 1 is still untouched when the outer call has
    // returned.
    store().setEventPump([&] {
        ++nested;
        store().GetGridData(1);  // a click that asks for another grid while the race cards load
        EXPECT_TRUE(store().refreshing());
    });
    store().GetGridData(3);
    // Without this check the test would also pass if the pump were never called.
    EXPECT_GT(nested, 0);
    EXPECT_EQ(days.text(0, 0), "untouched");
    EXPECT_EQ(grid(3).rows(), static_cast<int>(readTsv("racedata/sample_grid3_all.tsv").size()));
    EXPECT_FALSE(store().refreshing());
    // Afterwards the grid refreshes normally.
    store().setEventPump({});
    store().GetGridData(1);
    EXPECT_EQ(days.rows(), 6);
}

// Records the shape and first cell of the grid as it receives it, before filling in two rows.
class FakeIpat : public IpatInfoSource {
public:
    int GetIPATInfo(Grid& InGrid) override {
        ++calls;
        colsSeen = InGrid.cols();
        rowsSeen = InGrid.rows();
        firstCellSeen = InGrid.text(0, 0);
        // A failed login returns 0 just as a success does, so the caller can only tell them apart
        // by what is in the grid.
        if (!loginOk) return 0;
        InGrid.setText(0, 0, "中山");
        InGrid.setText(0, 1, "発売中");
        // The tab separates the cells of the added row.
        InGrid.addItem("阪神\t発売締切");
        return 0;
    }
    bool Busy() const override { return busy; }
    bool loginOk = true;
    bool busy = false;
    int calls = 0, colsSeen = 0, rowsSeen = 0;
    std::string firstCellSeen;
};

TEST_F(GridDataTest, IpatInformationFillsGrid50AndFitsWidthsOnlyWithData) {
    FakeIpat ipat;
    m_ipat = &ipat;
    Grid& info = grid(50);
    info.setText(0, 0, "stale");
    store().GetGridData(50);
    // The store clears the grid to one blank row of 15 columns before it asks the source.
    EXPECT_EQ(ipat.colsSeen, 15);
    EXPECT_EQ(ipat.rowsSeen, 1);
    EXPECT_EQ(ipat.firstCellSeen, "");
    ASSERT_EQ(info.rows(), 2);
    EXPECT_EQ(info.colWidth(1), 12 * 10 + 90);  // "発売締切" is 12 bytes

    ipat.loginOk = false;
    // 777 is a width that fitting would not give. It survives because nothing is fitted when no
    // data came, while the old rows are still cleared.
    info.setColWidth(1, 777);
    store().GetGridData(50);
    EXPECT_EQ(info.rows(), 1);
    EXPECT_EQ(info.cols(), 15);
    EXPECT_EQ(info.colWidth(1), 777);

    // While an IPAT run is in progress the grid keeps what it holds and nothing is asked.
    ipat.loginOk = true;
    // Fills the grid again, so that there is something to lose when the busy source is asked for
    // next.
    store().GetGridData(50);
    ASSERT_EQ(info.rows(), 2);
    ipat.busy = true;
    const int calls = ipat.calls;
    store().GetGridData(50);
    EXPECT_EQ(ipat.calls, calls);
    EXPECT_EQ(info.rows(), 2);
    EXPECT_EQ(info.text(1, 0), "阪神");
}

TEST_F(GridDataTest, KillRunsTheUnloadHandler) {
    int unloaded = 0;
    store().setUnloadHandler([&] { ++unloaded; });
    store().kill();
    EXPECT_EQ(unloaded, 1);
}

}  // namespace
}  // namespace kestrova::test
