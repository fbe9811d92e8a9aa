/*
 * Checks how bets are settled when some horses of a race did not start. The fixture parses a
 * result page into a grid and stores it with DividendGridToCsv; the tests load it back with
 * DividendCsvToArr, which also fills DividendRunners. VoteCsvRst then settles a stored purchase
 * list, and VoteCsvHist reads the outcome as history, so the calls have to come in that order. The
 * last test skips the files and fills DividendRunners by hand to try IsReturnedBet alone.
 */
#include <gtest/gtest.h>

#include "core/Encoding.h"
#include "core/Options.h"
#include "racedata/jra/RaceResultParser.h"
#include "racefiles/DividendList.h"
#include "racefiles/PurchaseHistory.h"
#include "racefiles/RaceFilesFixture.h"
#include "racefiles/RaceRunners.h"
#include "racefiles/VoteSettlement.h"

namespace kestrova::test {
namespace {

// Nakayama race 11 of 2026/03/22 as the JRA site published it, with the last runners turned into
// a runner that stopped (中止, horse 8 of bracket 4), one excluded (除外, horse 5 of bracket 3) and
// two scratched (取消, horses 1 and 2: all of bracket 1), in the site's own markup for them.
constexpr const char* kPage = "jra/jradb_accessS_race_202603220611_scratched.html";
// The stored rows split this key into its first 14 characters and the race number, here 11; the
// first six, 202603, name the dividend folder.
constexpr const char* kRace = "2026032206020811";

// Quotes each cell and ends the row with CRLF. Quotes inside a cell are not escaped, so cells must
// not contain them.
std::string storedLine(const std::vector<std::string>& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? ",\"" : "\"") + cells[i] + "\"";
    return s + "\r\n";
}

class ScratchedRunnersSettlementTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        IpatAcctNames = {"口座A", "メイン", "口座C"};
        // The dividend arrays are globals that outlive a test, so entries from an earlier one are
        // dropped before the page is stored.
        DividendArr.clear();
        DividendCnt = 0;
        Grid result(1, 17, 0, 0);
        int32_t curRow = 0;
        // The page is kept in CP932 and is converted to UTF-8 before parsing.
        ParseRaceResult(Cp932ToUtf8(readFile(std::string(KESTROVA_FIXTURES) + "/" + kPage)), result, curRow,
                        "test");
        ASSERT_TRUE(DividendGridToCsv(kRace, result));
    }
};

// One bet with its expected settlement. The balance is payout minus stake: 33,120 on a stake of
// 100 leaves 33,020. A returned bet pays exactly its stake, so its balance is 0.
struct Case {
    const char* siki;
    const char* name;
    const char* kumi;
    const char* stake;
    // expected
    const char* payout;
    const char* balance;
    const char* status;  // in the purchase history
};

// A win bet of 1000 at a dividend of 400 per 100 pays 4,000 and leaves 3,000. The history check
// finds a case by name and combination, so no two entries may share both.
const Case kCases[] = {
    {"0", "単勝", "02", "1000", "1,000", "0", "返還"},        // 取消
    {"1", "複勝", "05", "500", "500", "0", "返還"},           // 除外
    {"0", "単勝", "08", "1000", "0", "-1,000", "外れ"},       // 中止: it started, a loss
    {"3", "馬連", "05－10", "200", "200", "0", "返還"},       // the winner with an excluded horse
    {"7", "３連単", "10→11→02", "100", "100", "0", "返還"},  // the right order but a scratched third
    {"6", "３連複", "04－10－11", "100", "33,120", "33,020", "的中"},
    {"0", "単勝", "10", "1000", "4,000", "3,000", "的中"},
    {"2", "枠連", "1－5", "300", "300", "0", "返還"},   // every horse of bracket 1 scratched
    {"2", "枠連", "3－5", "300", "0", "-300", "外れ"},  // bracket 3 still ran horse 6
    {"2", "枠連", "3－3", "300", "300", "0", "返還"},   // one starter left in bracket 3
    {"2", "枠連", "4－4", "300", "0", "-300", "外れ"},  // horse 8 of bracket 4 started (中止)
    {"2", "枠連", "5－6", "300", "5,640", "5,340", "的中"},
};

TEST_F(ScratchedRunnersSettlementTest, TheRefundListKeepsItsFormatAndTheRunnersLieBesideIt) {
    const std::string refunds = fileText("appdata/DividendLst/202603/2026032206020811.lst");
    EXPECT_EQ(std::count(refunds.begin(), refunds.end(), '\n'), 12);  // the page's 12 refunds only
    EXPECT_EQ(refunds.find("取消"), std::string::npos);
    EXPECT_EQ(refunds.substr(0, refunds.find('\n') + 1),
              "\"20260322060208\",\"11\",\"0\",\"単勝\",\"10\",\"400\",\"2\"\r\n");
    ASSERT_TRUE(DividendCsvToArr(kRace));
    EXPECT_EQ(DividendCnt, 12);
    // Runners are loaded for the whole field, including those that did not start, although the
    // refund list has just 12 lines.
    ASSERT_EQ(DividendRunners.size(), 16u);
    std::vector<std::string> scratched;
    for (const auto& r : DividendRunners)
        if (r.scratched()) scratched.push_back(r.Place + r.Waku + ":" + r.Umaban);
    // Each entry is place, bracket, colon and horse number. Horse 8, which stopped, is absent
    // because it did start.
    EXPECT_EQ(scratched, (std::vector<std::string>{"除外3:05", "取消1:02", "取消1:01"}));
}

TEST_F(ScratchedRunnersSettlementTest, BetsOnScratchedHorsesGetTheirStakeBack) {
    std::string file;
    for (const Case& c : kCases) {
        Bet b;
        b.raceKey = kRace;
        b.siki = c.siki;
        b.sikiName = c.name;
        b.kumi = c.kumi;
        b.stake = c.stake;
        file += storedLine(b.cells());
    }
    put("appdata/IpatLst/2026032206020811.lst", file);
    ASSERT_TRUE(DividendCsvToArr(kRace));

    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    ASSERT_EQ(count, static_cast<int32_t>(std::size(kCases)));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(std::string(c.name) + " " + c.kumi);
        // Row 0 is not a bet, so case i is found in row i + 1.
        const int r = static_cast<int>(i) + 1;
        EXPECT_EQ(g.text(r, 21), c.payout);
        EXPECT_EQ(g.text(r, 22), c.balance);
    }
    // The settled copy keeps the returned stakes for good.
    const std::string settled = fileText("appdata/IpatLst/2026032206020811r.lst");
    // The file holds plain digits: payout 1000 and balance 0 close this piece, while the grid
    // shows the payout as 1,000.
    EXPECT_NE(settled.find("\"単勝\",\"02\",\"\",\"12.5\",\"3\",\"1000\",\"12500\",\"1\",\"1000\",\"0\""),
              std::string::npos)
        << settled;

    Grid history(2, 30, 1, 0);
    ASSERT_TRUE(VoteCsvHist(history, "", "", "", "----", count));
    ASSERT_EQ(count, static_cast<int32_t>(std::size(kCases)));
    for (int r = 1; r <= count; ++r) {
        const std::string kumi = history.text(r, 18);
        // Looking the case up by its combination and name keeps the check independent of the order
        // of the history rows.
        const auto c = std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& k) {
            return kumi == k.kumi && history.text(r, 17) == k.name;
        });
        // Stops here if no case matches, because c is dereferenced below.
        ASSERT_NE(c, std::end(kCases)) << kumi;
        SCOPED_TRACE(std::string(c->name) + " " + c->kumi);
        EXPECT_EQ(history.text(r, 16), c->status);
        EXPECT_EQ(history.text(r, 24), c->payout);
        EXPECT_EQ(history.text(r, 25), c->balance);
    }
}

// A pair of different brackets is returned when one of them has no starter left, a same-bracket
// pair when fewer than two are left. With horse 1 scratched, 1－3 stands because horse 2 runs; with
// horse 3 scratched, 2－2 is returned because horse 4 is alone. Bracket 5 has one horse from the
// start, so 5－5 is returned too.
TEST(ReturnedBets, BracketQuinellaByTheStartersOfEachBracket) {
    // An eight-runner race: bracket 1 holds horses 1 and 2, bracket 2 horses 3 and 4, the others
    // one horse each.
    const struct {
        // Lists just the horses with a special place; the others finish in the order of their
        // numbers.
        std::vector<std::pair<std::string, std::string>> places;  // horse number, place
        const char* siki;
        const char* kumi;
        bool returned;
    } cases[] = {
        {{{"01", "取消"}}, "2", "1－3", false},
        {{{"01", "取消"}, {"02", "除外"}}, "2", "1－3", true},
        {{{"01", "取消"}, {"02", "除外"}}, "2", "3－1", true},
        {{{"01", "取消"}, {"02", "中止"}}, "2", "1－3", false},
        {{{"03", "取消"}}, "2", "2－2", true},
        {{{"03", "中止"}}, "2", "2－2", false},
        {{{"05", "取消"}}, "2", "5－5", true},
        {{{"05", "取消"}}, "2", "4－6", false},
        {{{"05", "取消"}}, "3", "04－05", true},
        {{{"05", "中止"}}, "3", "04－05", false},
        {{{"05", "除外"}}, "5", "05→04", true},
        {{{"05", "除外"}}, "0", "15", false},
        {{}, "0", "05", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.siki) + " " + c.kumi);
        // IsReturnedBet looks at this global, so the field is rebuilt for each case.
        DividendRunners.clear();
        const char* wakus[] = {"1", "1", "2", "2", "3", "4", "5", "6"};
        for (int n = 1; n <= 8; ++n) {
            const std::string umaban = "0" + std::to_string(n);
            std::string place = std::to_string(n);
            for (const auto& [horse, p] : c.places)
                if (horse == umaban) place = p;
            DividendRunners.push_back({"20260322060208", "11", place, wakus[n - 1], umaban});
        }
        EXPECT_EQ(IsReturnedBet(kRace, c.siki, c.kumi), c.returned);
        // The key differs only in the race number, 12 instead of 11, so even a returned
        // combination must not match.
        EXPECT_FALSE(IsReturnedBet("2026032206020812", c.siki, c.kumi));  // another race's runners
    }
    DividendRunners.clear();
}

}  // namespace
}  // namespace kestrova::test
