#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "core/ScriptedMessageBox.h"
#include "racefiles/DividendList.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/Settlement.h"
#include "racefiles/VoteSettlement.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr const char* kVote = "appdata/IpatLst/2024060105030511.lst";
constexpr const char* kSettled = "appdata/IpatLst/2024060105030511r.lst";
constexpr const char* kRefunds = "appdata/DividendLst/202406/2024060105030511.lst";

std::string refundLine(const std::string& siki, const std::string& name, const std::string& kumi,
                       const std::string& refund) {
    return "\"20240601050305\",\"11\",\"" + siki + "\",\"" + name + "\",\"" + kumi + "\",\"" + refund +
           "\",\"1\"\r\n";
}

std::string storedLine(const std::vector<std::string>& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? ",\"" : "\"") + cells[i] + "\"";
    return s + "\r\n";
}

// A race whose result had a dead heat for first (単勝 7 and 3 both paid) and three places.
const std::string kRaceRefunds =
    refundLine("0", "単勝", "07", "460") + refundLine("0", "単勝", "03", "380") +
    refundLine("1", "複勝", "07", "150") + refundLine("1", "複勝", "03", "130") +
    refundLine("1", "複勝", "12", "240") + refundLine("2", "枠連", "35", "1020") +
    refundLine("3", "馬連", "0307", "1230") + refundLine("4", "ワイド", "0307", "400") +
    refundLine("4", "ワイド", "0712", "620") + refundLine("4", "ワイド", "0312", "510") +
    refundLine("5", "馬単", "0703", "2560") + refundLine("5", "馬単", "0307", "2410") +
    refundLine("6", "３連複", "030712", "3350") + refundLine("7", "３連単", "070312", "15020") +
    refundLine("7", "３連単", "030712", "14990");

struct Case {
    std::string siki, name, kumi, stake, mark, receipt;
    // expected
    std::string hits, finalOdds, payout, balance;
};

class SettlementTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        DividendArr.clear();
        DividendCnt = 0;
    }
    void loadRefunds(const std::string& text) {
        put(kRefunds, text);
        ASSERT_TRUE(DividendCsvToArr(kRace));
    }
};

TEST_F(SettlementTest, HitAndMissOfEveryBetTypeDeadHeatsAndBalances) {
    const std::vector<Case> cases = {
        {"0", "単勝", "07", "1000", "済", "0000", "07:460|03:380", "4.6", "4,600", "3,600"},
        {"0", "単勝", "03", "100", "仮", "9999", "07:460|03:380", "3.8", "380",
         "280"},  // dead heat, simulated
        {"0", "単勝", "05", "500", "済", "123456", "07:460|03:380", "0", "0", "-500"},
        {"1", "複勝", "12", "300", "済", "0000", "07:150|03:130|12:240", "2.4", "720", "420"},
        {"1", "複勝", "01", "300", "済", "0000", "07:150|03:130|12:240", "0", "0", "-300"},
        {"2", "枠連", "3－5", "200", "済", "0000", "35:1020", "10.2", "2,040", "1,840"},
        {"2", "枠連", "5－3", "200", "済", "0000", "35:1020", "0", "0", "-200"},
        {"3", "馬連", "03－07", "1,000", "仮", "9999", "0307:1230", "12.3", "12,300", "11,300"},
        {"4", "ワイド", "07－12", "100", "済", "0000", "0307:400|0712:620|0312:510", "6.2", "620", "520"},
        {"5", "馬単", "03→07", "100", "済", "0000", "0703:2560|0307:2410", "24.1", "2,410",
         "2,310"},  // dead heat
        {"5", "馬単", "07→12", "100", "済", "0000", "0703:2560|0307:2410", "0", "0", "-100"},
        {"6", "３連複", "03－07－12", "100", "済", "0000", "030712:3350", "33.5", "3,350", "3,250"},
        {"7", "３連単", "03→07→12", "100", "済", "0000", "070312:15020|030712:14990", "149.9", "14,990",
         "14,890"},
        {"7", "３連単", "12→07→03", "100", "済", "0000", "070312:15020|030712:14990", "0", "0", "-100"},
    };
    ASSERT_NO_FATAL_FAILURE(loadRefunds(kRaceRefunds));
    std::string file;
    for (size_t i = 0; i < cases.size(); ++i) {
        Bet b;
        b.siki = cases[i].siki;
        b.sikiName = cases[i].name;
        b.kumi = cases[i].kumi;
        b.stake = cases[i].stake;
        b.mark = cases[i].mark;
        b.receipt = cases[i].receipt;
        b.no = "9";
        auto cells = b.cells();
        cells[15] = "ν";
        cells[18] = cases[i].stake == "1,000" ? "1000" : cases[i].stake;  // files carry no separators
        file += storedLine(cells);
    }
    put(kVote, file);

    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    ASSERT_EQ(count, static_cast<int32_t>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const Case& c = cases[i];
        SCOPED_TRACE(c.name + " " + c.kumi);
        std::string hits;
        for (int k = 4; k <= 10; ++k)
            if (!g.text(r, k).empty()) hits += (hits.empty() ? "" : "|") + g.text(r, k);
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(g.text(r, 2), "3");
        EXPECT_EQ(g.text(r, 11), std::to_string(r));
        EXPECT_EQ(g.text(r, 12), c.mark);
        EXPECT_EQ(g.text(r, 15), "");
        EXPECT_EQ(g.text(r, 20), c.finalOdds);
        EXPECT_EQ(g.text(r, 21), c.payout);
        EXPECT_EQ(g.text(r, 22), c.balance);
        EXPECT_EQ(g.format(r, 12).backColor, c.payout != "0" ? listcolors::kGreen : listcolors::kLightCyan);
        EXPECT_EQ(g.format(r, 21).backColor, c.payout != "0" ? listcolors::kGreen : Grid::kDefaultColor);
    }
    // The settled copy: state 3, amounts without separators, hits recorded.
    const std::string settled = fileText(kSettled);
    EXPECT_NE(
        settled.find(
            "\"3\",\"3\",\"0307:1230\",\"\",\"\",\"\",\"\",\"\",\"\",\"8\",\"仮\",\"馬連\",\"03－07\",\"\","
            "\"12.5\",\"3\",\"1000\",\"12500\",\"12.3\",\"12300\",\"11300\",\"0\",\"9999\""),
        std::string::npos)
        << settled;
    EXPECT_NE(settled.find("\"0\",\"0\",\"-500\""), std::string::npos);
    EXPECT_EQ(std::count(settled.begin(), settled.end(), '\n'), static_cast<long>(cases.size()));
}

TEST_F(SettlementTest, AReturnRowIsNoRefundRecord) {
    // A 返還 row is not one of the eight bet types: no refund record is written for it. (Stakes
    // on scratched horses come back through the runner rows of the result.)
    Grid result(1, 17, 0, 0);
    result.addRow({"20240601050305", "11", "単勝", "7", "460円", "2番人気"});
    result.addRow({"20240601050305", "11", "返還", "4", "", ""});
    ASSERT_TRUE(DividendGridToCsv(kRace, result));
    ASSERT_TRUE(DividendCsvToArr(kRace));
    ASSERT_EQ(DividendCnt, 1);
    Bet b;
    b.siki = "0";
    b.sikiName = "単勝";
    b.kumi = "04";
    b.odds = "取消";
    put(kVote, storedLine(b.cells()));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(g.text(1, 4), "07:460");
    EXPECT_EQ(g.text(1, 21), "0");
    EXPECT_EQ(g.text(1, 22), "-1,000");
}

TEST_F(SettlementTest, NoRefundsSettlesWithoutWritingAndLaterSettlesProperly) {
    Bet b;
    put(kVote, storedLine(b.cells()));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g.text(1, 20), "0");
    EXPECT_EQ(g.text(1, 21), "0");
    EXPECT_EQ(g.text(1, 22), "-1,000");
    EXPECT_FALSE(exists(kSettled));

    ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "350")));
    Grid again = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, again, count));
    EXPECT_EQ(again.text(1, 4), "0105:350");
    EXPECT_EQ(again.text(1, 20), "3.5");
    EXPECT_EQ(again.text(1, 21), "3,500");
    EXPECT_EQ(again.text(1, 22), "2,500");
    ASSERT_TRUE(exists(kSettled));

    // From now on the settled copy is shown as it stands, whatever the refunds say.
    ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "9990")));
    Grid later = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, later, count));
    EXPECT_EQ(later.text(1, 21), "3,500");
    EXPECT_EQ(later.format(1, 11).backColor, listcolors::kGreen);
}

// A row written to the purchase list after the race was settled (a pass the list took later, a
// later answer) joins the settled list with its payout: in VoteCsvRst and in VoteCsvToGrid, also
// when the refunds loaded are another race's. The rows settled before stay as they were settled,
// one settled row stands for one purchase row (the same bet bought twice is two rows), and the
// settled copy is kept whole only while the race's refunds are there to settle the new rows.
TEST_F(SettlementTest, ARowWrittenAfterTheRaceWasSettledIsSettledWithItsPayout) {
    Bet missed, bought, again;
    missed.kumi = "01－06";
    missed.receipt = "0061";
    bought.receipt = "0062";  // 01－05, 1,000 yen: 3,500 back
    again = missed;
    again.receipt = "0063";
    put(kVote, storedLine(missed.cells()));
    ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "350")));
    Grid first = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, first, count));
    ASSERT_EQ(count, 1);
    ASSERT_TRUE(exists(kSettled));

    // Two rows written later: one that pays and the same bet as the first once more.
    put(kVote, storedLine(missed.cells()) + storedLine(bought.cells()) + storedLine(missed.cells()));
    // The first three rows as they settle.
    const auto expectWhole = [&](const Grid& g) {
        const struct {
            const char *kumi, *payout, *balance;
        } rows[] = {{"01－06", "0", "-1,000"}, {"01－05", "3,500", "2,500"}, {"01－06", "0", "-1,000"}};
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(g.text(r, 2), "3");
            EXPECT_EQ(g.text(r, 11), std::to_string(r));
            EXPECT_EQ(g.text(r, 14), rows[r - 1].kumi);
            EXPECT_EQ(g.text(r, 21), rows[r - 1].payout);
            EXPECT_EQ(g.text(r, 22), rows[r - 1].balance);
        }
        EXPECT_EQ(g.text(2, 4), "0105:350");
        EXPECT_EQ(g.text(2, 20), "3.5");
    };
    // No refunds at hand: the new rows are shown unsettled and the copy stays as it was.
    DividendArr.clear();
    DividendCnt = 0;
    const std::string oneRow = fileText(kSettled);
    Grid unsettled = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, unsettled, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(unsettled.text(2, 21), "0");
    EXPECT_EQ(fileText(kSettled), oneRow);

    // The bet window's opening: refunds loaded, every row shown, the paying one green.
    ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "350")));
    Grid g = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(count, 3);
    expectWhole(g);
    EXPECT_EQ(g.format(2, 21).backColor, listcolors::kGreen);
    const std::string whole = fileText(kSettled);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 3);
    EXPECT_TRUE(whole.starts_with(oneRow)) << whole;
    EXPECT_NE(whole.find("\"3500\",\"2500\""), std::string::npos) << whole;

    // Another row later still, shown by the 投票済表示 command while the refunds held are another
    // race's: it loads the race's own refunds to settle it.
    Bet last = bought;
    last.receipt = "0064";
    put(kVote, fileText(kVote) + storedLine(last.cells()));
    put("appdata/DividendLst/202406/2024060105030512.lst",
        "\"20240601050305\",\"12\",\"3\",\"馬連\",\"0105\",\"9990\",\"1\"\r\n");
    ASSERT_TRUE(DividendCsvToArr("2024060105030512"));
    Grid shown = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvToGrid(kRace, shown, count, 0));
    ASSERT_EQ(count, 4);
    expectWhole(shown);
    EXPECT_EQ(shown.text(4, 21), "3,500");
    EXPECT_EQ(shown.text(4, 11), "4");
    const std::string four = fileText(kSettled);
    EXPECT_EQ(std::count(four.begin(), four.end(), '\n'), 4);
    // The rows settled before are never settled again, whatever the refunds say now.
    ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "9990")));
    Grid later = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, later, count));
    EXPECT_EQ(count, 4);
    expectWhole(later);
    EXPECT_EQ(later.text(4, 21), "3,500");
}

TEST_F(SettlementTest, RefundsOfAnotherRaceAreNotUsed) {
    put("appdata/DividendLst/202406/2024060105030512.lst",
        "\"20240601050305\",\"12\",\"3\",\"馬連\",\"0105\",\"350\",\"1\"\r\n");
    ASSERT_TRUE(DividendCsvToArr("2024060105030512"));
    ASSERT_EQ(DividendCnt, 1);
    Bet b;
    put(kVote, storedLine(b.cells()));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(g.text(1, 4), "");
    EXPECT_EQ(g.text(1, 21), "0");
    EXPECT_FALSE(exists(kSettled));
}

TEST_F(SettlementTest, OnlySevenRefundsOfABetTypeAreRecorded) {
    std::string refunds;
    for (int i = 1; i <= 9; ++i)
        refunds += refundLine("1", "複勝", (i < 10 ? "0" : "") + std::to_string(i), "110");
    ASSERT_NO_FATAL_FAILURE(loadRefunds(refunds));
    Bet seventh, eighth;
    seventh.siki = eighth.siki = "1";
    seventh.kumi = "07";
    eighth.kumi = "08";
    put(kVote, storedLine(seventh.cells()) + storedLine(eighth.cells()));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(g.text(1, 10), "07:110");
    EXPECT_EQ(g.text(1, 21), "1,100");
    EXPECT_EQ(g.text(2, 21), "0");
}

TEST_F(SettlementTest, NoPurchaseListLeavesTheGridAndWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(loadRefunds(kRaceRefunds));
    put(kSettled, storedLine(Bet{}.cells()));  // a settled copy alone is not shown
    Grid g = emptyPurchaseGrid();
    int32_t count = 7;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.text(1, 0), "");
}

// Damaged lines of the purchase list or of the refunds are left out and named; the whole rows
// settle; and as the settlement is then incomplete, no settled copy is kept.
TEST_F(SettlementTest, DamagedLinesNeverSettleAndNeverHideTheWholeOnes) {
    ScriptedMessageBox boxes;
    Bet good, negative, word;
    negative.stake = "-1000";
    word.stake = "abc";
    const struct {
        std::string purchases;
        std::string refunds;
        const char* damagedFile;
        int rows;
        const char* damagedLine = "：2行目";
    } cases[] = {
        {storedLine(good.cells()) + storedLine(negative.cells()) + storedLine(good.cells()),
         refundLine("3", "馬連", "0105", "350"), kVote, 2},
        {storedLine(good.cells()) + storedLine(word.cells()), refundLine("3", "馬連", "0105", "350"), kVote, 1},
        {storedLine(good.cells()) + storedLine(good.cells()).substr(0, 30), refundLine("3", "馬連", "0105", "350"),
         kVote, 1},
        {storedLine(good.cells()),
         refundLine("3", "馬連", "0106", "-350") + refundLine("3", "馬連", "0105", "350"), kRefunds, 1, "：1行目"},
        {storedLine(good.cells()),
         refundLine("3", "馬連", "0106", "3.5") + refundLine("3", "馬連", "0105", "350"), kRefunds, 1, "：1行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purchases + c.refunds);
        boxes.clear();
        std::filesystem::remove(path(kSettled));
        put(kVote, c.purchases);
        ASSERT_NO_FATAL_FAILURE(loadRefunds(c.refunds));
        Grid g = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(VoteCsvRst(kRace, g, count));
        EXPECT_EQ(count, c.rows);
        for (int r = 1; r <= c.rows; ++r) {
            EXPECT_EQ(g.text(r, 21), "3,500");  // never a negative payout
            EXPECT_EQ(g.text(r, 22), "2,500");
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.ends_with(path(c.damagedFile) + c.damagedLine)) << boxes.shown()[0].text;
        EXPECT_FALSE(exists(kSettled));
    }
}

TEST_F(SettlementTest, APayoutThatDoesNotFitIsAnErrorNotAWrappedAmount) {
    ASSERT_NO_FATAL_FAILURE(
        loadRefunds(refundLine("3", "馬連", "0105", "99999999999") + refundLine("3", "馬連", "0106", "350")));
    const struct {
        const char* kumi;
        const char* stake;
        const char* payout;  // nullptr: the row fails with an overflow error
    } cases[] = {
        {"01－05", "1000000000", nullptr},  // the true payout, 999,999,999,990,000,000, does not fit
        {"01－05", "922337", "922,336,999,990,777"},
        {"01－05", "922338", nullptr},
        {"01－06", "1000000000", "3,500,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kumi) + " " + c.stake);
        Settlement::Figures figures;
        std::string error;
        const bool settled = Settlement::Settle(kRace, "3", c.kumi, c.stake, true, figures, error);
        if (c.payout) {
            ASSERT_TRUE(settled) << error;
            EXPECT_EQ(figures.payout, c.payout);
        } else {
            EXPECT_FALSE(settled);
            EXPECT_NE(error.find("Overflow"), std::string::npos) << error;
        }
    }
    // In the purchase list the row that does not fit is reported; the others settle.
    ScriptedMessageBox boxes;
    Bet fits, huge;
    fits.kumi = "01－06";
    huge.stake = "1000000000";
    put(kVote, storedLine(fits.cells()) + storedLine(huge.cells()) + storedLine(fits.cells()));
    const int before = logCount("Overflow");
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvRst(kRace, g, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(g.text(1, 21), "3,500");
    EXPECT_EQ(g.text(2, 21), "3,500");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with(path(kVote) + "：2行目"));
    EXPECT_EQ(logCount("Overflow") - before, 1);
    EXPECT_FALSE(exists(kSettled));

    std::string balance, error;
    EXPECT_FALSE(Settlement::Balance("-922,337,203,685,477", "1000", balance, error));
    EXPECT_NE(error.find("Overflow"), std::string::npos) << error;
    ASSERT_TRUE(Settlement::Balance("3,500", "1000", balance, error));
    EXPECT_EQ(balance, "2,500");
}

// A settled copy of which no line reads (cut to nothing readable, the purchase list's own rows,
// text of another program) is set aside under a name the log gives and the purchase list settled
// afresh: no box at this opening or the next, and the copy written anew.
TEST_F(SettlementTest, ASettledCopyOfWhichNoLineReadsIsSetAsideAndTheListSettledAfresh) {
    Bet good;
    good.kumi = "01－05";
    const std::string purchases = storedLine(good.cells());
    const std::string cases[] = {
        storedLine(good.cells()).substr(0, 40),  // cut short
        purchases,                               // rows of vote state 2
        "settled\r\n",
    };
    for (const std::string& copy : cases) {
        SCOPED_TRACE(copy);
        for (const char* name : {".damaged", ".damaged-2"}) std::filesystem::remove(path(kSettled) + name);
        ScriptedMessageBox boxes;
        put(kVote, purchases);
        put(kSettled, copy);
        ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "350")));
        for (int opening = 0; opening < 2; ++opening) {
            Grid g = emptyPurchaseGrid();
            int32_t count = 0;
            ASSERT_TRUE(VoteCsvRst(kRace, g, count));
            EXPECT_EQ(count, 1);
            EXPECT_EQ(g.text(1, 21), "3,500");
        }
        EXPECT_TRUE(boxes.shown().empty());
        const std::string aside = path(kSettled) + ".damaged";
        EXPECT_EQ(readFile(aside), sjis(copy));
        EXPECT_GE(logCount(aside + " and the purchase list settled afresh"), 1);
        EXPECT_NE(fileText(kSettled).find("\"3\",\"3\""), std::string::npos) << fileText(kSettled);
        // The bet window's reader does the same, and sets nothing aside over what was set aside.
        put(kSettled, copy);
        Grid g = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 0));
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(readFile(aside + "-2"), sjis(copy));
    }
}

// A purchase-list cell the settled copy's writer changes (a byte that is not CP932, a CR inside a
// cell, a list an editor saved as UTF-8) settles that row once: every later opening shows it
// once, with one payout.
TEST_F(SettlementTest, ARowTheCopysWriterChangesSettlesOnce) {
    Bet good;
    good.kumi = "01－05";
    const std::string line = sjis(storedLine(good.cells()));
    const auto replaced = [&line](const std::string& what, const std::string& with) {
        std::string out = line;
        out.replace(out.find(what), what.size(), with);
        return out;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a byte that is not CP932", replaced("12.5", "12.5\x80")},
        {"a CR inside a cell", replaced("\"0000\"", "\"00\r00\"")},
        {"saved as UTF-8", storedLine(good.cells())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path(kSettled));
        writeFile(path(kVote), c.bytes + line);
        ASSERT_NO_FATAL_FAILURE(loadRefunds(refundLine("3", "馬連", "0105", "350")));
        for (int opening = 0; opening < 3; ++opening) {
            Grid g = emptyPurchaseGrid();
            int32_t count = 0;
            ASSERT_TRUE(VoteCsvRst(kRace, g, count));
            EXPECT_EQ(count, 2) << "opening " << opening;
        }
        Grid g = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 0));
        EXPECT_EQ(count, 2);
    }
}

}  // namespace
}  // namespace kestrova::test
