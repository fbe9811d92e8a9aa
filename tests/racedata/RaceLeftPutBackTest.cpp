// What an opening replaced in the store, put back when the caller gives the race up: the grids of
// the race left come back exactly (rows, widths, fetch failures), as the same grid objects, and
// nothing is put back once the race opened was kept, nor under a running refresh.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "JraWeekStore.h"
#include "core/IniFile.h"
#include "racedata/RaceOpening.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace11 = "2026032206020811";
constexpr const char* kRace10 = "2026032206020810";

struct StoreImage {
    std::map<int16_t, std::vector<std::vector<std::string>>> rows;
    std::map<int16_t, std::vector<int>> widths;
    std::set<int16_t> failed;
    bool operator==(const StoreImage&) const = default;
};

class RaceLeftPutBackTest : public StoreJraWeekOddsTest {
protected:
    void SetUp() override {
        StoreJraWeekOddsTest::SetUp();
        Revniw = "10";
        m_store->setEventPump([] {});
        ForgetRaceOpenings();
        ASSERT_NO_FATAL_FAILURE(startSite("2026-03-22T23:00", {sites::Site::VendorData, sites::Site::Jra}));
    }
    void open(const std::string& key) {
        CurRaceKey = key;
        ASSERT_TRUE(m_store->OpenRace(key, {}));
    }
    StoreImage image() {
        StoreImage s;
        for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
            const Grid& g = grid(id);
            for (int r = 0; r < g.rows(); ++r) s.rows[id].push_back(g.rowTexts(r));
            for (int c = 0; c < g.cols(); ++c) s.widths[id].push_back(g.colWidth(c));
            if (m_store->JraFetchFailed(id)) s.failed.insert(id);
        }
        return s;
    }
};

// 10R opened over 11R (read, or with the JRA site down so that its grids failed), then given up:
// 11R is back, in the grids handed out before, whose listeners hear of it; a second put-back has
// nothing left to give.
TEST_F(RaceLeftPutBackTest, TheRaceLeftComesBackExactlyInTheSameGrids) {
    const struct {
        const char* how;
        bool jraDown;
    } cases[] = {{"10R read", false}, {"10R with the JRA site down", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(open(kRace11));
        m_store->KeepOpenedRace();
        const StoreImage left = image();
        std::map<int16_t, Grid*> handedOut;
        std::map<int16_t, int> heard;
        for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
            handedOut[id] = &grid(id);
            handedOut[id]->setChangeListener([&heard, id] { ++heard[id]; });
        }
        std::string jraHost;
        ASSERT_TRUE(GetIniSetting(IniFilePath(), "SYS_HOST", "JRA", "", jraHost));
        if (c.jraDown) WriteIniSetting(IniFilePath(), "SYS_HOST", "JRA", "http://127.0.0.1:1");
        ASSERT_NO_FATAL_FAILURE(open(kRace10));
        WriteIniSetting(IniFilePath(), "SYS_HOST", "JRA", jraHost);
        const StoreImage opened = image();
        EXPECT_NE(opened.rows.at(grid_id::RaceList), left.rows.at(grid_id::RaceList));
        EXPECT_EQ(opened.failed.empty(), !c.jraDown);
        if (!c.jraDown) {
            EXPECT_NE(opened.rows.at(grid_id::Oz3Tan), left.rows.at(grid_id::Oz3Tan));
        }

        heard.clear();
        EXPECT_TRUE(m_store->PutRaceLeftBack());
        EXPECT_TRUE(image() == left);
        for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
            EXPECT_EQ(&grid(id), handedOut[id]) << id;
            EXPECT_GE(heard[id], 1) << id;
            handedOut[id]->setChangeListener(nullptr);
        }
        EXPECT_FALSE(m_store->PutRaceLeftBack());
        EXPECT_TRUE(image() == left);
    }
}

// Kept, the race opened stays; a put-back asked for under a running refresh is refused and lets
// what was kept go, so that no later put-back brings an old race back.
TEST_F(RaceLeftPutBackTest, NothingIsPutBackOnceKeptNorUnderARefresh) {
    ASSERT_NO_FATAL_FAILURE(open(kRace11));
    ASSERT_NO_FATAL_FAILURE(open(kRace10));
    m_store->KeepOpenedRace();
    const StoreImage opened = image();
    EXPECT_FALSE(m_store->PutRaceLeftBack());
    EXPECT_TRUE(image() == opened);

    ASSERT_NO_FATAL_FAILURE(open(kRace11));
    const StoreImage race11 = image();
    int asked = 0;
    bool putBack = true;
    m_store->setEventPump([&] {
        if (asked++ == 0) putBack = m_store->PutRaceLeftBack();
    });
    m_store->GetGridData(grid_id::RaceList);
    m_store->setEventPump([] {});
    ASSERT_GE(asked, 1);
    EXPECT_FALSE(putBack);
    EXPECT_FALSE(m_store->PutRaceLeftBack());
    EXPECT_TRUE(image() == race11);
}

}  // namespace
}  // namespace kestrova::test
