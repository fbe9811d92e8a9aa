// The vote history's listing over a fixture purchase-list folder: filters, totals, colours and
// the two empty texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Currency.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "ipat/VoteHistFixture.h"
#include "ipat/VoteHistory.h"
#include "racefiles/DividendList.h"
#include "support/Sandbox.h"
#include "support/UnreadableFile.h"

namespace kestrova::test {
namespace {

namespace vh = vote_hist;

class FixedWidth : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 90.0 * static_cast<double>(text.size());
    }
};

class VoteHistoryTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        UseVoteHistFixture(dir());
    }
    vh::Listing list(const vh::Filter& f) { return vh::List(grid, f, measurer); }
    vh::Filter choose(const char* from, const char* to, const char* jyo, const char* kind) {
        std::string refusal;
        const auto f = vh::FilterFromChoices(from, to, jyo, kind, vh::Filter{}, refusal);
        EXPECT_TRUE(f) << refusal;
        return f.value_or(vh::Filter{});
    }

    Grid grid;
    FixedWidth measurer;
};

TEST_F(VoteHistoryTest, TotalsOfEachFilter) {
    struct Case {
        const char *from, *to, *jyo, *kind;
        int rows;
        vh::Totals totals;
    } cases[] = {
        {"", "", "全て", "全て", 6, {"3", "2,100", "2,053", "-47", "97.8"}},
        {"2024/06/01", "2024/06/01", "全て", "全て", 3, {"1", "1,000", "853", "-147", "85.3"}},
        {"2024/06/01", "2024/06/09", "全て", "確認投票", 2, {"1", "1,000", "1,200", "200", "120"}},
        {"2024/06/01", "2024/06/02", "東京", "全て", 5, {"2", "2,000", "2,053", "53", "102.7"}},
        {"2024/06/01", "2024/06/09", "全て", "仮想投票", 1, {"1", "100", "0", "-100", "0"}},
        {"2024/06/01", "2024/06/09", "全て", "自動投票", 3, {"1", "1,000", "853", "-147", "85.3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.jyo + c.kind);
        const vh::Listing l = list(choose(c.from, c.to, c.jyo, c.kind));
        EXPECT_EQ(l.count, c.rows);
        EXPECT_EQ(l.message, "");
        EXPECT_EQ(l.totals, c.totals);
        EXPECT_EQ(grid.rows(), c.rows + 1);
        for (int col = 0; col <= 11; ++col) EXPECT_EQ(grid.colWidth(col), 0);
        EXPECT_GT(grid.colWidth(12), 0);
    }
}

TEST_F(VoteHistoryTest, HitRowsGreenOthersAlternateGrey) {
    list(vh::Filter{});
    ASSERT_EQ(grid.rows(), 7);
    EXPECT_EQ(grid.text(0, 16), "状況");
    EXPECT_EQ(vh::Dates(grid), (std::vector<std::string>{"2024/06/09", "2024/06/02", "2024/06/01"}));
    int hits = 0;
    for (int r = 1; r < grid.rows(); ++r) {
        const bool hit = grid.text(r, 16) == "的中";
        hits += hit;
        const uint32_t want = hit ? vh::kHitColor : r % 2 == 0 ? vh::kEvenRowColor : Grid::kDefaultColor;
        for (int c = 0; c < 30; ++c) EXPECT_EQ(grid.format(r, c).backColor, want) << r << "," << c;
    }
    EXPECT_EQ(hits, 2);
}

TEST_F(VoteHistoryTest, EmptyTextsAndTheDateOrder) {
    vh::Listing l = list(choose("2024/06/01", "2024/06/09", "函館", "全て"));
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.message, "指定したフィルター条件で投票履歴はありません。");
    EXPECT_EQ(l.totals, (vh::Totals{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(grid.rows(), 2);

    std::filesystem::remove_all(dir() / "appdata/IpatLst");
    std::filesystem::create_directories(dir() / "appdata/IpatLst");
    l = list(vh::Filter{});
    EXPECT_EQ(l.count, -1);
    EXPECT_EQ(l.message, "投票データはありません。");

    std::string refusal;
    vh::Filter current;
    current.voteKind = "0000";
    EXPECT_FALSE(vh::FilterFromChoices("2024/06/09", "2024/06/01", "全て", "全て", current, refusal));
    EXPECT_EQ(refusal, "投票日の大小関係に矛盾があります。");
    const auto kept = vh::FilterFromChoices("2024/06/01", "2024/06/01", "全て", "other", current, refusal);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->voteKind, "0000");
    EXPECT_EQ(kept->dateFrom, "20240601");
}

// A stored line of 中山1R on 2024/06/09 with the given stake and payout (no refunds known).
std::string storedBet(const std::string& no, const std::string& stake, const std::string& payout) {
    return "\"20240609060301\",\"01\",\"2\",\"3\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + no +
           "\",\"済\",\"馬連\",\"03－04\",\"\",\"12.5\",\"3\",\"" + stake + "\",\"12500\",\"\",\"" + payout +
           "\",\"\",\"0\",\"0000\",\"2024/06/01 10:00:00\"\r\n";
}

TEST_F(VoteHistoryTest, AListThatCannotBeReadLeavesTheOthersListedAndNoNoMatchText) {
    MakeFailingRead(dir() / "appdata/IpatLst/2024060305030501.lst");
    ScriptedMessageBox boxes;
    vh::Listing l = list(vh::Filter{});
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(l.message, "");
    EXPECT_EQ(l.totals, (vh::Totals{"3", "2,100", "2,053", "-47", "97.8"}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with("appdata/IpatLst/2024060305030501.lst"))
        << boxes.shown()[0].text;

    // No readable row passes the filter: the warning, not "no vote matches the filter".
    boxes.clear();
    l = list(choose("2024/06/01", "2024/06/09", "函館", "全て"));
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.message, "");
    EXPECT_EQ(l.totals, (vh::Totals{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(VoteHistoryTest, StakesBeyondWhatTheProgramWritesAreLeftOutOfTheTotals) {
    const std::string file = (dir() / "appdata/IpatLst/2024060906030101.lst").string();
    std::ofstream(file, std::ios::binary | std::ios::app)
        << storedBet("2", "900000000000000", "") << storedBet("3", "900000000000000", "");  // each fits, not the sum
    ScriptedMessageBox boxes;
    const vh::Listing l = list(vh::Filter{});
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(l.totals, (vh::Totals{"3", "2,100", "2,053", "-47", "97.8"}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with("2024060906030101.lst：2、3行目")) << boxes.shown()[0].text;

    // Payouts are not capped: a sum that does not fit the money type throws, it never wraps.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << storedBet("1", "100", "900000000000000") << storedBet("2", "100", "900000000000000");
    EXPECT_THROW(list(vh::Filter{}), CurrencyOverflow);
}

TEST_F(VoteHistoryTest, RecoveryRate) {
    struct Case {
        int64_t stake, payout;
        const char* rate;
    } cases[] = {{1000, 853, "85.3"}, {1000, 1200, "120"}, {0, 500, "0"}, {3, 2, "66.7"}, {1000, 0, "0"},
                 {2100, 2053, "97.8"}, {1000, 1000, "100"}, {600, 1, "0.2"}};
    for (const auto& c : cases) EXPECT_EQ(vh::RecoveryRate(c.stake, c.payout), c.rate) << c.stake << "/" << c.payout;
}

}  // namespace
}  // namespace kestrova::test
