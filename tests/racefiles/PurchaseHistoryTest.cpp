/*
 * Runs VoteCsvHist over a small set of purchase lists and checks what reaches the grid, the row
 * count, the message box and the log. The function gathers the rows of the lists in
 * appdata/IpatLst, filters them, settles them with the refunds of their race and lists them newest
 * first. The count is the number of rows, 0 when nothing passes the filters and -1 when there is
 * no purchase list. Damaged lines are left out and named in one box while the result stays true; a
 * list that cannot be read makes it false, though the other lists are still shown. Refunds pass
 * through the globals DividendArr and DividendCnt, which the fixture empties first.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "racefiles/DividendList.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseHistory.h"
#include "support/UnreadableFile.h"

namespace kestrova::test {
namespace {

// Builds the stored form by hand instead of calling the program's own writer, so the reader is
// held to a fixed text. Cells go in unchanged: a stake has to be given without its thousands
// comma.
std::string storedLine(const std::vector<std::string>& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? ",\"" : "\"") + cells[i] + "\"";
    return s + "\r\n";
}

// Receipt 9999 stands for a simulated purchase and gets the mark 仮; other receipts get 済. The
// default combination 01－05 is the one the fixture's refund file pays.
Bet bet(const std::string& raceKey, const std::string& receipt, const std::string& kumi = "01－05") {
    Bet b;
    b.raceKey = raceKey;
    b.receipt = receipt;
    b.kumi = kumi;
    b.mark = receipt == "9999" ? "仮" : "済";
    return b;
}

// The vote history grid as its window lays it out before each call.
Grid historyGrid() {
    // One header row and one empty row. The first purchase fills the empty row, so four purchases
    // give five rows, and an empty result leaves two.
    return Grid(2, 30, 1, 0);
}

class PurchaseHistoryTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        // The position in this list is the slot number: account 0 shows as 口座A and 1 as メイン.
        IpatAcctNames = {"口座A", "メイン", "口座C"};
        DividendArr.clear();
        DividendCnt = 0;
        // Tokyo race 11 on 2024/06/01 (Sat): a quinella 01-05 paid 350; Nakayama race 1 on
        // 2024/06/09 (Sun) and Tokyo race 11 on 2024/05/31 have no refunds yet.
        put("appdata/IpatLst/2024060105030511.lst",
            storedLine(bet("2024060105030511", "0000").cells()) +
                storedLine(bet("2024060105030511", "123456", "02－05").cells()));
        // Holds a second copy of one purchase from the list above. If the folder walk took it for
        // a purchase list, that bet would be listed twice.
        put("appdata/IpatLst/2024060105030511r.lst", storedLine(bet("2024060105030511", "0000").cells()));
        put("appdata/IpatLst/2024060906030101.lst", storedLine(bet("2024060906030101", "9999").cells()));
        put("appdata/IpatLst/2024053105030511.lst", storedLine(bet("2024053105030511", "0000").cells()));
        // The refund names its combination 0105 without a separator, while the bet says 01－05, so
        // the two have to be brought to one form before they can match.
        put("appdata/DividendLst/202406/2024060105030511.lst",
            "\"20240601050305\",\"11\",\"3\",\"馬連\",\"0105\",\"350\",\"1\"\r\n");
    }
    // Gives each row as race key, slash and receipt, which tells apart two purchases of one race.
    // Row 0 is the header and is skipped.
    std::vector<std::string> races(const Grid& g) const {
        std::vector<std::string> out;
        for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, 0) + g.text(r, 1) + "/" + g.text(r, 27));
        return out;
    }
};

TEST_F(PurchaseHistoryTest, EveryRowNewestFirstSettledFromTheRefundFile) {
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    ASSERT_EQ(count, 4);  // the settled copy is not listed a second time
    // Newest race first; the two purchases of 2024060105030511 stay in the order of their file.
    EXPECT_EQ(races(g), (std::vector<std::string>{"2024060906030101/9999", "2024060105030511/0000",
                                                  "2024060105030511/123456", "2024053105030511/0000"}));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.text(r, 12), std::to_string(r));

    // 2024/06/09 Nakayama, simulated, no refunds.
    EXPECT_EQ(g.text(1, 11), "2024060906013");
    EXPECT_EQ(g.text(1, 13), "2024/06/09（日）");
    EXPECT_EQ(g.text(1, 14), "中山");
    EXPECT_EQ(g.text(1, 15), "01");
    // Without refunds a purchase is shown as voted, neither hit nor miss, and column 29 says that
    // there are none.
    EXPECT_EQ(g.text(1, 16), "投票済");
    EXPECT_EQ(g.text(1, 29), "なし");
    EXPECT_EQ(g.text(1, 21), "1,000");
    EXPECT_EQ(g.text(1, 26), "口座A");
    EXPECT_EQ(g.format(1, 28).alignment, listcolors::kAlignLeftCenter);

    // The hit.
    EXPECT_EQ(g.text(2, 13), "2024/06/01（土）");
    EXPECT_EQ(g.text(2, 4), "0105:350");
    EXPECT_EQ(g.text(2, 16), "的中");
    // The refund is for 100 yen: 350 / 100 gives 3.5, a stake of 1,000 pays 10 x 350 = 3,500, and
    // less the stake 2,500 remains.
    EXPECT_EQ(g.text(2, 23), "3.5");
    EXPECT_EQ(g.text(2, 24), "3,500");
    EXPECT_EQ(g.text(2, 25), "2,500");
    EXPECT_EQ(g.text(2, 29), "あり");
    // The miss of the same race.
    EXPECT_EQ(g.text(3, 16), "外れ");
    // A miss pays 0 and loses the whole stake, but column 4 still shows what the race paid.
    EXPECT_EQ(g.text(3, 23), "0");
    EXPECT_EQ(g.text(3, 24), "0");
    EXPECT_EQ(g.text(3, 25), "-1,000");
    EXPECT_EQ(g.text(3, 4), "0105:350");
    // Refunds of the last row's race (none) are what is left loaded.
    EXPECT_EQ(DividendCnt, 0);
}

TEST_F(PurchaseHistoryTest, Filters) {
    struct Filter {
        std::string from, to, jyo, kind;
        std::vector<std::string> expected;
    };
    // Both dates are inclusive. As kind, ---- takes all purchases, 0000 and 9999 take that
    // receipt, and 8888 takes the rest, here 123456; 1234 is no such kind and finds nothing. Empty
    // dates mean no limit when the other filters are open too: with a course or a kind set, as in
    // the last two cases, they match no purchase.
    const std::vector<Filter> filters = {
        {"20240601",
         "20240609",
         "",
         "----",
         {"2024060906030101/9999", "2024060105030511/0000", "2024060105030511/123456"}},
        {"20240601", "20240609", "東京", "----", {"2024060105030511/0000", "2024060105030511/123456"}},
        {"20240501", "20241231", "", "8888", {"2024060105030511/123456"}},
        {"20240501", "20241231", "", "9999", {"2024060906030101/9999"}},
        {"20240501", "20241231", "", "0000", {"2024060105030511/0000", "2024053105030511/0000"}},
        {"20240501", "20241231", "", "1234", {}},
        {"", "", "東京", "----", {}},
        {"", "", "", "0000", {}},
    };
    for (const auto& f : filters) {
        Grid g = historyGrid();
        // The count starts at 99 so that a call that finds nothing has to set it to 0 itself.
        int32_t count = 99;
        ASSERT_TRUE(VoteCsvHist(g, f.from, f.to, f.jyo, f.kind, count));
        SCOPED_TRACE(f.from + "-" + f.to + " " + f.jyo + " " + f.kind);
        EXPECT_EQ(count, static_cast<int32_t>(f.expected.size()));
        if (f.expected.empty()) {
            // With no match the grid keeps its header and its one empty row.
            EXPECT_EQ(g.rows(), 2);
            EXPECT_EQ(g.text(1, 0), "");
        } else {
            EXPECT_EQ(races(g), f.expected);
        }
    }
}

TEST_F(PurchaseHistoryTest, NoPurchaseListAtAll) {
    std::filesystem::remove_all(dir() / "appdata/IpatLst");
    std::filesystem::create_directories(dir() / "appdata/IpatLst");
    // A settled copy alone does not count as a purchase list, so the answer is -1 and not 0.
    put("appdata/IpatLst/2024060105030511r.lst", storedLine(bet("2024060105030511", "0000").cells()));
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(g.text(1, 0), "");
}

TEST_F(PurchaseHistoryTest, BadLinesAreLeftOutWithALogLine) {
    Bet badAccount = bet("2024060205030501", "0000");
    // There are three account names, so slot 5 names none of them.
    badAccount.account = "5";
    // 30 February: eight digits, but no date.
    Bet badDate = bet("2024023005030501", "0000");
    const std::string good = storedLine(bet("2024060205030502", "0000").cells());
    // Five lines, of which the first is good: then two fields only, the unknown account, the
    // impossible date and a line cut after 50 bytes.
    put("appdata/IpatLst/2024060205030501.lst", good + "\"too\",\"few\"\r\n" +
                                                    storedLine(badAccount.cells()) +
                                                    storedLine(badDate.cells()) + good.substr(0, 50));
    const int before = logCount("VoteCsvHist<<");
    ScriptedMessageBox boxes;
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    // The four purchases of the fixture and the one good line.
    EXPECT_EQ(count, 5);
    // The log gets an entry for each of the four bad lines, while the user sees a single box that
    // gathers their numbers. The count is taken as a difference because the log may already hold
    // such entries.
    EXPECT_EQ(logCount("VoteCsvHist<<") - before, 4);
    // The good row carries race 02 in a file named after race 01. The history goes by the key in
    // the row, not by the file name.
    EXPECT_EQ(races(g)[1], "2024060205030502/0000");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with("appdata/IpatLst/2024060205030501.lst：2、3、4、5行目"))
        << boxes.shown()[0].text;
}

// A purchase recorded with its IPAT day and member names its account as a bare slot does; the
// receipt and time are shown as stored.
TEST_F(PurchaseHistoryTest, AnAccountCellWithItsDayAndMemberNamesTheSlot) {
    // Both forms begin with the slot, here 1, and what follows the slash must not disturb the
    // lookup of the name.
    for (const std::string& account : {std::string("1"), std::string("1/20240601/a1b2c3d4e5f60718")}) {
        SCOPED_TRACE(account);
        Bet b = bet("2024060205030504", "0003");
        b.account = account;
        put("appdata/IpatLst/2024060205030504.lst", storedLine(b.cells()));
        Grid g = historyGrid();
        int32_t count = 0;
        // One day as both limits leaves out the fixture's purchases. Receipt 0003 is neither 0000
        // nor 9999, so kind 8888 takes it.
        ASSERT_TRUE(VoteCsvHist(g, "20240602", "20240602", "", "8888", count));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(g.text(1, 26), "メイン");
        EXPECT_EQ(g.text(1, 27), "0003");
    }
}

TEST_F(PurchaseHistoryTest, ARowWhosePayoutDoesNotFitIsNamedAndTheOthersSettle) {
    put("appdata/DividendLst/202406/2024060205030503.lst",
        "\"20240602050305\",\"03\",\"3\",\"馬連\",\"0105\",\"99999999999\",\"1\"\r\n");
    Bet huge = bet("2024060205030503", "0000");
    huge.stake = "999900";  // the largest stake the program writes: 9,999 x 99,999,999,999 does not fit
    Bet fits = bet("2024060205030503", "0000");
    fits.stake = "100";
    put("appdata/IpatLst/2024060205030503.lst", storedLine(fits.cells()) + storedLine(huge.cells()));
    ScriptedMessageBox boxes;
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    // The oversized row is left out of the list, not shown with a wrong sum: four purchases of the
    // fixture and the small one make five.
    EXPECT_EQ(count, 5);
    const auto listed = races(g);
    // Position 0 of the list is grid row 1, hence the added one. If the purchase were absent, the
    // result would be 6 and the check against the count below would stop the test before a wrong
    // row is read.
    const auto row = std::find(listed.begin(), listed.end(), "2024060205030503/0000") - listed.begin() + 1;
    ASSERT_LE(row, count);
    EXPECT_EQ(g.text(static_cast<int>(row), 24), "99,999,999,999");  // 100 yen at 99,999,999,999 per 100
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with("appdata/IpatLst/2024060205030503.lst：2行目"))
        << boxes.shown()[0].text;
}

TEST_F(PurchaseHistoryTest, ListsThatCannotBeReadAreNamedInOneWarningAndTheOthersListed) {
    const std::string good = storedLine(bet("2024060205030502", "0000").cells());
    const std::string locked = "appdata/IpatLst/2024060305030501.lst";   // cannot be opened
    const std::string failing = "appdata/IpatLst/2024060405030501.lst";  // its read fails (EIO)
    struct Case {
        const char* what;
        std::vector<std::string> unread;
    };
    // The two kinds of failure, at opening and at reading, are tried alone and together, because
    // both have to end in the same single warning.
    const std::vector<Case> cases = {
        {"a list that cannot be opened", {locked}},
        {"a list whose read fails", {failing}},
        {"both", {locked, failing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the previous case left, so that just the lists named by this case are
        // unreadable.
        for (const std::string& name : {locked, failing}) std::filesystem::remove(dir() / name);
        NoPermissionOverride noOverride;
        for (const std::string& name : c.unread) {
            if (name == locked)
                ASSERT_TRUE(MakeUnopenable(dir() / name, sjis(good)));
            else
                MakeFailingRead(dir() / name);
        }
        const int before = logCount("VoteCsvHist<<");
        ScriptedMessageBox boxes;
        Grid g = historyGrid();
        int32_t count = 0;
        // False tells the caller that the history is incomplete, even though the count and the
        // grid are filled from the four readable purchases.
        EXPECT_FALSE(VoteCsvHist(g, "", "", "", "----", count));
        EXPECT_EQ(count, 4);
        EXPECT_EQ(races(g), (std::vector<std::string>{"2024060906030101/9999", "2024060105030511/0000",
                                                      "2024060105030511/123456", "2024053105030511/0000"}));
        EXPECT_EQ(logCount("VoteCsvHist<<") - before, static_cast<int>(c.unread.size()));
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The whole text is compared: one sentence, then each unread list with its full path on a
        // line of its own, in date order when there are two.
        std::string expected = "次のファイルを読み込めなかったため、その投票履歴は表示していません。";
        for (const std::string& name : c.unread) expected += "\r\n" + path(name);
        EXPECT_EQ(boxes.shown()[0].text, expected);

        // Nothing passes the filter: no row, and still the warning rather than a plain "nothing".
        boxes.clear();
        int32_t none = 99;
        EXPECT_FALSE(VoteCsvHist(g, "", "", "函館", "----", none));
        // The count is 0 and not -1, since purchase lists do exist; the result stays false because
        // one of the unread lists might have held a match.
        EXPECT_EQ(none, 0);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

TEST_F(PurchaseHistoryTest, AStakeAboveWhatTheProgramWritesIsADamagedLine) {
    // The reader takes up to 15 digits; a sum of such stakes would not fit the money type.
    // Only the first is listed.
    const std::vector<std::string> stakes = {"999900", "1000000", "922337203685400", "999999999999900"};
    std::string lines;
    for (const std::string& stake : stakes) {
        Bet b = bet("2024060205030502", "0000");
        b.stake = stake;
        lines += storedLine(b.cells());
    }
    put("appdata/IpatLst/2024060205030502.lst", lines);
    ScriptedMessageBox boxes;
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    EXPECT_EQ(count, 5);
    std::vector<std::string> listed;
    // Picks out this race's rows, because the fixture's four purchases are in the grid as well.
    for (int r = 1; r <= count; ++r)
        if (g.text(r, 0) + g.text(r, 1) == "2024060205030502") listed.push_back(g.text(r, 21));
    EXPECT_EQ(listed, std::vector<std::string>{"999,900"});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with("appdata/IpatLst/2024060205030502.lst：2、3、4行目"))
        << boxes.shown()[0].text;
}

TEST_F(PurchaseHistoryTest, EntriesThatAreNotFilesAreSkipped) {
    // A folder that bears the name of a list. Unlike a list that cannot be read it is no failure:
    // the result stays true and the four purchases are listed.
    std::filesystem::create_directories(dir() / "appdata/IpatLst/2024060205030501.lst");
    Grid g = historyGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace kestrova::test
