/*
 * Drives the purchase list through the same handlers the screen uses and checks the grid cells and
 * captions that result. Bets arrive as text lines or as odds picks; text lines are looked up in
 * the odds store that the test fills beforehand, so the store must be set up before the rows are
 * added. Appending, ticking, sorting, staking and refreshing then work on that one grid, and the
 * captions are recomputed from its rows. Data rows start at 1, since row 0 is the header.
 */
#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "racefiles/ListColors.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// An empty list still has two rows, the header and one blank line, so emptiness has to be asked
// through isEmpty() and not read from the row count. Columns of width 0 hold working values such
// as the race key in 0 and the bet type code in 3.
TEST_F(PurchaseTest, EmptyListIsHeaderAndOneBlankRowWithZeroCaptions) {
    const Grid& g = area.GridKaimeLst();
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 26);
    EXPECT_EQ(g.text(0, 21), "払 戻 額");
    EXPECT_EQ(g.text(0, 22), "収　　支");
    EXPECT_EQ(g.text(0, 15), "削除");
    EXPECT_TRUE(area.isEmpty());
    for (int c : {0, 3, 10, 23, 25}) EXPECT_EQ(g.colWidth(c), 0) << c;
    EXPECT_GT(g.colWidth(kKumi), 0);
    const KaimeCaptions& k = area.captions();
    EXPECT_EQ(k.lblGOSEIO, "合成オッズ：0 ");
    EXPECT_EQ(k.lblKAIKITAI, "回収期待値(％)：0 ");
    EXPECT_EQ(k.lblKONYUSU, "購入点数：0 ");
    EXPECT_EQ(k.lblKONYUKEI, "購入額計：0 ");
    EXPECT_EQ(k.lblHARAIKEI, "払戻額計：0 ");
    EXPECT_EQ(k.lblSYUSHI, "収 支 計：0 ");
    EXPECT_EQ(k.lblFTENSU, "0");
}

// One run of the caption test: the odds of the rows in the order they are appended, the two
// captions expected afterwards, and whether the expected-return caption turns red.
struct OddsCase {
    std::vector<std::string> odds;
    std::string goseio;
    std::string kaikitai;
    bool red;
};

// The synthetic odds are 1 / (1/a + 1/b + ...), rounded half up to one decimal: 4.5 and 4.5 give
// 2.25, shown as 2.3. The expected return is the rounded figure times 100, so 4.0 and 8.0 give
// 2.67, then 2.7, then 270 and not 267. Red starts at a shown 1.0 and below; a dash is not red.
TEST_F(PurchaseTest, SyntheticOddsCaptions) {
    const std::vector<OddsCase> cases = {
        {{"2.0", "2.0"}, "合成オッズ：1.0 ", "回収期待値(％)：100 ", true},
        {{"3.0", "6.0"}, "合成オッズ：2.0 ", "回収期待値(％)：200 ", false},
        {{"2.0", "3.0", "6.0"}, "合成オッズ：1.0 ", "回収期待値(％)：100 ", true},
        {{"10.0", "10.0", "10.0"}, "合成オッズ：3.3 ", "回収期待値(％)：330 ", false},
        {{"4.0", "8.0"}, "合成オッズ：2.7 ", "回収期待値(％)：270 ", false},
        {{"4.5", "4.5"}, "合成オッズ：2.3 ", "回収期待値(％)：230 ", false},
        {{"2.1", "2.1"}, "合成オッズ：1.1 ", "回収期待値(％)：110 ", false},
        {std::vector<std::string>(20, "1.5"), "合成オッズ：0.1 ", "回収期待値(％)：10 ", true},
        // Rows without odds are left out, and the figures say how many.
        {{"2.0", "取消", ""}, "合成オッズ：2.0（2点除く） ", "回収期待値(％)：200（2点除く） ", false},
        {{"1.5", "取得失敗"}, "合成オッズ：1.5（1点除く） ", "回収期待値(％)：150（1点除く） ", false},
        {{"2.0", "2.0", "取得失敗"}, "合成オッズ：1.0（1点除く） ", "回収期待値(％)：100（1点除く） ", true},
        // Odds of 0 or below are no odds: no division by zero, the figures are still written.
        {{"0.0", "-1", "2.0"}, "合成オッズ：2.0（2点除く） ", "回収期待値(％)：200（2点除く） ", false},
        // No row with odds: no figure at all, rather than 0.
        {{"取消"}, "合成オッズ：－（1点除く） ", "回収期待値(％)：－（1点除く） ", false},
    };
    for (const auto& c : cases) {
        area.KaimeCls();
        for (size_t i = 0; i < c.odds.size(); ++i) {
            // The same combination is reused for every row, and the first store row of a key wins,
            // so the old row must go before the next odds are added. Rows already in the list keep
            // the odds they were given when appended.
            store.grids.clear();
            store.addKumi(7, "0102", c.odds[i]);
            add({"01－02"});
        }
        EXPECT_EQ(area.captions().lblGOSEIO, c.goseio) << c.odds[0];
        EXPECT_EQ(area.captions().lblKAIKITAI, c.kaikitai) << c.odds[0];
        EXPECT_EQ(area.captions().kaikitaiRed, c.red) << c.odds[0];
    }
}

TEST_F(PurchaseTest, TickedRowLeavesSyntheticOddsButNotCountsOrTotal) {
    addWithOdds({"2.0", "2.0"});
    setCell(1, kStake, "1,000");
    setCell(2, kStake, "500");
    area.GridKaimeLst_Click(1, kDelete);
    EXPECT_EQ(cell(1, kDelete), "ν");
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：2.0 ");
    area.CalcKONYUKEI();
    area.CalcKONYUSU();
    EXPECT_EQ(area.captions().lblKONYUKEI, "購入額計：1,500 ");
    EXPECT_EQ(area.captions().lblKONYUSU, "購入点数：2 ");
    area.GridKaimeLst_Click(1, kDelete);
    EXPECT_EQ(cell(1, kDelete), "");
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：1.0 ");
    // A voted row takes no tick but counts in the synthetic odds.
    setCell(2, kVoteState, "2");
    setCell(2, kVoteMark, "済");
    area.GridKaimeLst_Click(2, kDelete);
    EXPECT_EQ(cell(2, kDelete), "");
}

TEST_F(PurchaseTest, FilterCountPaymentTotalsAndBreakdown) {
    addWithOdds({"5.0", "7.5", "10.0", "10.1", "取消"});
    area.lblOZF = {"5", "10"};
    area.CalcKONYUSU();
    EXPECT_EQ(area.captions().lblFTENSU, "3");
    EXPECT_EQ(area.captions().lblKONYUSU, "購入点数：5 ");

    area.KaimeCls();
    store.grids.clear();
    store.addHorse("1", "2.0", "1.1");
    store.addHorse("2", "3.0", "1.2");
    add({"01", "02"}, 0);
    // The store holds no 馬連 odds at this point, so this row stays without odds. If the breakdown
    // counted it although it is voted, the 馬連 block would show an excluded row and 1,200 yen.
    add({"01－02"}, 3);
    store.addKumi(7, "0103", "12.3");
    add({"01－03"}, 3);
    setCell(1, kStake, "1,000");
    setCell(2, kStake, "500");
    setCell(3, kStake, "700");
    setCell(3, kVoteState, "2");  // voted rows are left out of the breakdown
    setCell(4, kStake, "500");
    // Payout totals include the voted row, unlike the breakdown: 4 × 100 is 400 and 4 × -50 is
    // -200.
    for (int r = 1; r <= 4; ++r) setCell(r, kPayout, "100"), setCell(r, kBalance, "-50");
    area.CalcHARASYUKEI();
    EXPECT_EQ(area.captions().lblHARAIKEI, "払戻額計：400 ");
    EXPECT_EQ(area.captions().lblSYUSHI, "収 支 計：-200 ");
    EXPECT_EQ(area.breakdownText(),
              "［単勝］\r\n合成オッズ：1.2\r\n購入額計：1,500円\r\n\r\n"
              "［馬連］\r\n合成オッズ：12.3\r\n購入額計：500円\r\n\r\n");
    area.lblGOSEIO_DblClick();
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].title, "式別毎の合成オッズと購入額計");
    // With every row voted the breakdown has nothing to show, so the double click opens no box.
    for (int r = 1; r <= 4; ++r) setCell(r, kVoteState, "2");
    box.clear();
    area.lblGOSEIO_DblClick();
    EXPECT_TRUE(box.shown().empty());
}

// Appending writes a whole row: number, type name, combination, odds, popularity and cell colours.
// Odds below 10 are red, so 9.9 is red and 10.0 black; a word or a blank in the odds column is
// blue.
TEST_F(PurchaseTest, AppendingNumbersLooksUpAndColours) {
    store.addKumi(7, "0102", "9.9", "3");
    store.addKumi(7, "0102", "55.5", "9");  // a later row of the same key never wins
    store.addKumi(7, "0103", "10.0", "4");
    store.addKumi(7, "0104", "取消", "");
    // The second key differs from the list's race, so 01－05 must come out blank although its
    // combination is in the store.
    store.addKumi(7, "0105", "1.5", "1", kKey1, "12");  // another race
    add({"01－02"});
    EXPECT_EQ(area.GridKaimeLst().rows(), 2);
    add({"01－03", "01－04", "01－05"});
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"9.9", "10.0", "取消", ""}));
    EXPECT_EQ(column(kNinki), (std::vector<std::string>{"3", "4", "", ""}));
    const Grid& g = area.GridKaimeLst();
    EXPECT_EQ(g.format(1, kOdds).foreColor, listcolors::kRed);
    EXPECT_EQ(g.format(2, kOdds).foreColor, listcolors::kBlack);
    EXPECT_EQ(g.format(3, kOdds).foreColor, listcolors::kBlue);
    EXPECT_EQ(g.format(4, kOdds).foreColor, listcolors::kBlue);
    EXPECT_EQ(g.format(1, kDelete).foreColor, listcolors::kRed);
    EXPECT_EQ(g.rowTexts(1), (std::vector<std::string>{
                                 kKey1,  kKey2,    "0", "3",   "",  "",  "",  "", "",  "",  "", "1", "",
                                 "馬連", "01－02", "",  "9.9", "3", "0", "0", "", "0", "0", "", "",  ""}));
    // Sorted, then appended: numbers go on from the row count; the same line twice is two rows.
    area.GridKaimeLst_Click(0, kOdds);
    // The first click sorts ascending, this one descending: 10.0 (number 2) comes before 9.9
    // (number 1), and the rows without a figure stay last. The two new rows take 5 and 6 and leave
    // the existing numbers alone.
    area.GridKaimeLst_Click(0, kOdds);
    add({"01－02", "01－02"});
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"2", "1", "3", "4", "5", "6"}));
    EXPECT_EQ(area.captions().lblKONYUSU, "購入点数：6 ");
    // After an append the focus goes to the stake field, ready for the next entry.
    EXPECT_EQ(host.focus.back(), "txtKIN");
    EXPECT_GE(host.compactCalls, 1);
}

// Win and place bets share one store row per horse, with the win odds first and the place odds
// second. The popularity text carries a prefix, w for win and p for place. As with combinations,
// the first row of a horse wins, so horse 5 pays 2.4 and not 9.9.
TEST_F(PurchaseTest, SingleHorseOverrideWinPlaceLookupAndBracketCode) {
    store.addHorse("1", "2.5", "1.3");
    store.addHorse("5", "8.0", "2.4");
    store.addHorse("5", "99.9", "9.9");
    store.addKumi(6, "12", "7.7", "2");
    // While ForceSiki is set, the type and the horse come from it and TxtKUMI2, and the line and
    // type 7 passed to the click are ignored. Its value is one above the type code, so 2 yields
    // code 1, 複勝. The click resets it to 0, so it applies to a single append.
    area.ForceSiki = 2;
    area.TxtKUMI2 = "05";
    area.cmdFIX_Click({"01－02\r\n", 7, -1, false});
    area.TxtKUMI2.clear();
    EXPECT_EQ(cell(1, kSikiCd), "1");
    EXPECT_EQ(cell(1, kSikiName), "複勝");
    EXPECT_EQ(cell(1, kOdds), "2.4");
    EXPECT_EQ(cell(1, kNinki), "p5");
    EXPECT_EQ(area.ForceSiki, 0);
    add({"01"}, 0);
    EXPECT_EQ(cell(2, kOdds), "2.5");
    EXPECT_EQ(cell(2, kNinki), "w1");
    add({"1－2"}, 2);
    EXPECT_EQ(cell(3, kOdds), "7.7");
    EXPECT_EQ(cell(3, kSikiName), "枠連");

    // Empty text is answered with a message and adds nothing: the row count stays at the header
    // plus three bets.
    area.cmdFIX_Click({"", 3, -1, false});
    EXPECT_EQ(shown(), (std::vector<std::string>{"組合せがありません。"}));
    EXPECT_EQ(area.GridKaimeLst().rows(), 4);
}

// With the last argument true, each two-horse exacta line is also added in reverse. The reversed
// lines follow after the whole batch instead of next to their originals.
TEST_F(PurchaseTest, ExactaMultiReversesTwoHorseLinesOnce) {
    area.cmdFIX_Click({"01→02\r\n03→04\r\n", 5, 1, true});
    EXPECT_EQ(column(kKumi), (std::vector<std::string>{"01→02", "03→04", "02→01", "04→03"}));
    area.KaimeCls();
    // A batch that already holds both orders gets no second copy; a single horse gets none.
    area.cmdFIX_Click({"01→02\r\n02→01\r\n", 5, 1, true});
    EXPECT_EQ(column(kKumi), (std::vector<std::string>{"01→02", "02→01"}));
    area.KaimeCls();
    area.cmdFIX_Click({"01", 5, 1, true});
    EXPECT_EQ(column(kKumi), (std::vector<std::string>{"01"}));
    area.KaimeCls();
    // A line of three horses is left as it is, even with the flag set.
    area.cmdFIX_Click({"01→02→03\r\n", 7, 1, true});
    EXPECT_EQ(column(kKumi), (std::vector<std::string>{"01→02→03"}));
    area.KaimeCls();
    area.cmdFIX_Click({"01→02\r\n", 5, 1, false});
    EXPECT_EQ(column(kKumi), (std::vector<std::string>{"01→02"}));
}

// Picks from the odds screen bring their own odds and popularity, so the store can be empty here.
// A refresh then replaces those figures with what the store holds for the type and combination.
TEST_F(PurchaseTest, OddsPicksAndRefresh) {
    area.SetRaceOZGrid({{kKey1, kKey2, "5", "馬単", "01→02", "12.0", "4"},
                        {kKey1, kKey2, "3", "馬連", "01－02", "取消", ""}});
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"12.0", "取消"}));
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：12.0（1点除く） ");
    setCell(1, kStake, "1,000");
    setCell(2, kStake, "500");
    setCell(2, kVoteState, "2");
    // The store numbers its grids differently from the bet types: grid 9 serves type 5 (馬単) and
    // grid 7 serves type 3 (馬連).
    store.addKumi(9, "0102", "8.5", "2");
    store.addKumi(7, "0102", "3.2", "1");
    area.OzetcUpdate();
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"8.5", "3.2"}));
    // The expected payout is odds times stake, 8.5 × 1,000 and 3.2 × 500. The voted second row is
    // refreshed as well.
    EXPECT_EQ(column(kExpected), (std::vector<std::string>{"8,500", "1,600"}));
    EXPECT_EQ(area.GridKaimeLst().format(1, kOdds).foreColor, listcolors::kRed);
    // Without grids a refresh clears the old odds instead of keeping stale ones. Expected payouts
    // drop to 0 and both rows are counted as excluded.
    store.grids.clear();
    area.OzetcUpdate();
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(column(kExpected), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(area.GridKaimeLst().format(1, kOdds).foreColor, listcolors::kBlue);
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：－（2点除く） ");
}

// A bet type whose odds could not be fetched: its rows say so in the odds column, the figures
// under the list say how many rows they leave out, the breakdown still shows the type's stakes,
// and 払戻均等 stakes the priced rows by the synthetic odds shown. Once the odds come, the Part's
// figures again.
TEST_F(PurchaseTest, AFailedBetTypeIsNamedInItsRowsAndLeftOutOfTheFigures) {
    store.addHorse("1", "2.0", "1.1");
    store.addHorse("2", "3.0", "1.2");
    store.failed = {7};  // 馬連: the download failed, the grid holds no row
    add({"01", "02"}, 0);
    add({"01－02", "01－03"}, 3);
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "3.0", "取得失敗", "取得失敗"}));
    EXPECT_EQ(column(kNinki), (std::vector<std::string>{"w1", "w2", "", ""}));
    EXPECT_EQ(area.GridKaimeLst().format(3, kOdds).foreColor, listcolors::kBlue);
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：1.2（2点除く） ");
    EXPECT_EQ(area.captions().lblKAIKITAI, "回収期待値(％)：120（2点除く） ");
    // A ticked row is not counted at all, so not left out either.
    area.GridKaimeLst_Click(4, kDelete);
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：1.2（1点除く） ");
    // Takes the tick off again, so that the breakdown below finds two excluded rows.
    area.GridKaimeLst_Click(4, kDelete);

    area.OptKIN = 1;
    area.txtKIN = "10";
    area.cmdKIN_Click();
    // The 10 entered stands for 1,000 yen, spread over the priced rows at synthetic odds of 1.2:
    // 1,000 × 1.2 / 2.0 is 600 and 1,000 × 1.2 / 3.0 is 400. The rows without odds get 100 each on
    // top, so the list totals 1,200.
    EXPECT_EQ(column(kStake), (std::vector<std::string>{"600", "400", "100", "100"}));
    EXPECT_EQ(area.breakdownText(),
              "［単勝］\r\n合成オッズ：1.2\r\n購入額計：1,000円\r\n\r\n"
              "［馬連］\r\n合成オッズ：－（2点除く）\r\n購入額計：200円\r\n\r\n");

    // 更新 while the type still fails keeps the word; once its odds come, they replace it.
    area.OzetcUpdate();
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "3.0", "取得失敗", "取得失敗"}));
    store.failed.clear();
    store.addKumi(7, "0102", "6.0");
    store.addKumi(7, "0103", "12.0");
    area.OzetcUpdate();
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "3.0", "6.0", "12.0"}));
    EXPECT_EQ(column(kExpected), (std::vector<std::string>{"1,200", "1,200", "600", "1,200"}));
    // 1/2 + 1/3 + 1/6 + 1/12 is 1.083, which gives 0.92 and shows as 0.9.
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：0.9 ");
    EXPECT_EQ(area.captions().lblKAIKITAI, "回収期待値(％)：90 ");
    // A type without any grid that did not fail (odds not out yet) stays blank.
    add({"01－04"}, 3);
    // 馬単 has no grid at all here, while the 馬連 row above misses in a grid that holds other
    // combinations. Neither counts as a failed fetch.
    add({"01→02"}, 5);
    EXPECT_EQ(cell(5, kOdds), "");
    EXPECT_EQ(cell(6, kOdds), "");
}

// Repeated clicks on a header alternate between ascending and descending. Words such as 取消 have no
// numeric value and stay at the end in both directions.
TEST_F(PurchaseTest, HeaderSortsToggleAndKeepWordsLast) {
    addWithOdds({"5.0", "取消", "2.0", "9.0"});
    area.GridKaimeLst_Click(0, kOdds);
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "5.0", "9.0", "取消"}));
    area.GridKaimeLst_Click(0, kOdds);
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"9.0", "5.0", "2.0", "取消"}));
    area.GridKaimeLst_Click(0, kOdds);
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "5.0", "9.0", "取消"}));
    // Sorting by number restores the order of entry and also makes the next click on the odds
    // header start ascending again.
    area.GridKaimeLst_Click(0, kNo);
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2", "3", "4"}));
    area.GridKaimeLst_Click(0, kOdds);  // ascending again after another key
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "5.0", "9.0", "取消"}));

    area.KaimeCls();
    area.cmdFIX_Click({"01→02\r\n", 5, -1, false});
    area.cmdFIX_Click({"01－02－03\r\n", 6, -1, false});
    area.cmdFIX_Click({"01－02\r\n", 4, -1, false});
    // The rows were added with types 5, 6 and 4 and come out as 4, 5 and 6, which is also the code
    // point order of their names.
    area.GridKaimeLst_Click(0, kSikiName);
    EXPECT_EQ(column(kSikiName), (std::vector<std::string>{"ワイド", "馬単", "３連複"}));
}

TEST_F(PurchaseTest, StakeClickOpensKeypadForUnvotedRowsOnly) {
    store.addKumi(7, "0102", "12.3");
    add({"01－02", "01－03"});
    // Stands in for the user: the host runs it when the keypad opens. The value is in units of 100
    // yen, so 5 becomes a stake of 500, and at odds of 12.3 the expected payout is 6,150.
    host.keypad = [] { CalcValue[1] = 5; };
    area.GridKaimeLst_Click(1, kStake);
    EXPECT_EQ(CalcMode, 1);
    EXPECT_EQ(cell(1, kStake), "500");
    EXPECT_EQ(cell(1, kExpected), "6,150");
    EXPECT_EQ(area.captions().lblKONYUKEI, "購入額計：500 ");
    area.GridKaimeLst_Click(2, kStake);
    EXPECT_EQ(cell(2, kExpected), "0");  // no odds
    // A -1 in CalcValue[2] means the entry was cancelled. The stake stays at 500, and the handler
    // puts the value back to 1 so that the next entry is not taken as cancelled.
    host.keypad = [] { CalcValue[2] = -1; };
    area.GridKaimeLst_Click(1, kStake);
    EXPECT_EQ(cell(1, kStake), "500");
    EXPECT_EQ(CalcValue[2], 1);
    setCell(1, kVoteState, "2");
    setCell(1, kVoteMark, "仮");
    // Remembers how often the keypad has opened so far, to show that neither the voted row nor the
    // blank row opens it again.
    const int opened = host.keypadShown;
    area.GridKaimeLst_Click(1, kStake);
    EXPECT_EQ(host.keypadShown, opened);
    EXPECT_EQ(shown(), (std::vector<std::string>{"投票済の買い目は購入額を変更できません。"}));
    area.KaimeCls();
    area.GridKaimeLst_Click(1, kStake);  // the blank row
    EXPECT_EQ(host.keypadShown, opened);
}

}  // namespace
}  // namespace kestrova::test
