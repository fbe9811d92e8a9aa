#include "analysis/AnalysisTestSupport.h"
#include "analysis/DayRun.h"
#include "analysis/MarkActions.h"
#include "analysis/SampleStore.h"
#include "analysis/StoreDayRunHost.h"
#include "core/Encoding.h"

namespace kestrova::test {
namespace {

constexpr const char* kHome = "2026032206020811";

class ByteWidth : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

// The sample Sunday from the stand-in vendor site through the data store, the home race 中山11R.
class StoreDayRunTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(setOpt("CK1", "1,0,0,0,0,0,0,0,0,0,0"));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "1,1,0,0,0,0,0,0,0,0,0"));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK3", "1,1,1,0,0,0,0,1,1,0,0"));
    }
    void TearDown() override {
        sample.reset();
        AnalysisTest::TearDown();
    }
    void start(std::map<std::string, std::string> switches = {}) {
        sample = std::make_unique<SampleStore>(kHome, measurer, std::move(switches));
        ASSERT_TRUE(sample->ok());
        store = sample->store.get();
        LayOutBoard(board, sample->grid(80), RunnerSource{sample->grid(3), 4, 8}, sample->grid(82), {});
        for (int c : {10, 11, 12}) HeaderClick(board, c);
        bet.race = kHome;
    }
    int files(const std::string& folder) const {
        if (!std::filesystem::exists(dir() / folder)) return 0;
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir() / folder)) n += e.is_regular_file();
        return n;
    }

    ByteWidth measurer;
    std::unique_ptr<SampleStore> sample;
    frmDG* store = nullptr;
    AnalysisBoard board;
    FakeBetWindow bet;
};

TEST_F(StoreDayRunTest, TheSampleSundayAnsweringYesTwice) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(board.grid.rows(), 18);  // 16 runners
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultYes);
    StoreDayRunHost host(*store, bet, {});
    const DayRunResult r = RunAllRaces(board, host, IniFilePath(), {});
    EXPECT_EQ(r.races, 36);
    EXPECT_TRUE(r.failedRaces.empty());
    EXPECT_EQ(files("appdata/UserLst/202603"), 36);
    EXPECT_EQ(files("appdata/CchkLst/202603"), 36);
    const std::string usgn = Cp932ToUtf8(readFile(path("ZaREroz/USGN20260322.CSV")));
    EXPECT_EQ(std::count(usgn.begin(), usgn.end(), '\n'), 504);
    EXPECT_NE(usgn.find("20260322060208;11;08;"), std::string::npos);
    EXPECT_EQ(CurRaceKey, kHome);
    EXPECT_EQ(board.raceKey(), kHome);
    EXPECT_EQ(texts().back(), "完了しました。");
    ASSERT_EQ(bet.chakuk.size(), 1u);
    // The store's race card is the home race again.
    Grid* card = nullptr;
    store->SetGridData(3, card);
    EXPECT_EQ(card->text(0, 0) + card->text(0, 1), kHome);
}

TEST_F(StoreDayRunTest, TheVendorFailingPartWayNamesTheRaceAndShowsTheHomeRace) {
    // The runners page answers the first refresh (every race), then fails.
    ASSERT_NO_FATAL_FAILURE(start({{"vendor_gone_after:SYB20260322.html", "2"}}));
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultNo);
    StoreDayRunHost host(*store, bet, {});
    const DayRunResult r = RunAllRaces(board, host, IniFilePath(), {});
    EXPECT_EQ(r.failedRaces, std::vector<std::string>{"中山11R"});
    EXPECT_EQ(r.races, 35);
    EXPECT_EQ(board.raceKey(), kHome);
    EXPECT_EQ(board.grid.rows(), 18);
    EXPECT_EQ(CurRaceKey, kHome);
    EXPECT_TRUE(bet.chakuk.empty());
    EXPECT_NE(texts().back().find("処理できなかったレース（1件）：中山11R"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::test
