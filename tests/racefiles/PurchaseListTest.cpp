#include <gtest/gtest.h>

#include <filesystem>

#include "RaceFilesFixture.h"
#include "core/ScriptedMessageBox.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/ListFile.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseHistory.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr const char* kCombi = "appdata/CombiLst/2024060105030511.lst";
constexpr const char* kVote = "appdata/IpatLst/2024060105030511.lst";
constexpr const char* kSettled = "appdata/IpatLst/2024060105030511r.lst";

// The stored line of a row as every writer of these files must produce it.
std::string storedLine(const std::vector<std::string>& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) {
        std::string v;
        for (char c : cells[i])
            if (c != ',') v += c;
        s += (i ? ",\"" : "\"") + v + "\"";
    }
    return s + "\r\n";
}

class PurchaseListTest : public RaceFilesTest {
protected:
    // The purchase list holding `earlier` alone, then the bet window's row `voted` (marked voted,
    // "1") written by VoteGridToCsv, which marks it written: the list's rows afterwards.
    std::vector<PurchaseRecord::Fields> voteBeside(const Bet& earlier, Bet voted) {
        std::filesystem::remove(path(kVote));
        put(kVote, storedLine(earlier.cells()));
        Grid g = emptyPurchaseGrid();
        voted.state = "1";
        setRow(g, 1, voted.cells());
        EXPECT_TRUE(VoteGridToCsv(kRace, g));
        EXPECT_EQ(g.text(1, 2), "2");
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(path(kVote), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        return rows;
    }
};

TEST_F(PurchaseListTest, CombinationFileGoldenBytesAndModes) {
    Grid g = emptyPurchaseGrid();
    Bet unvoted;
    unvoted.state = "0";
    unvoted.mark = "";
    unvoted.stake = "1,000";
    unvoted.account = unvoted.receipt = "";
    Bet voted;
    voted.no = "2";
    setRow(g, 1, unvoted.cells());
    setRow(g, 2, voted.cells());

    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
    const std::string line = storedLine(unvoted.cells());
    EXPECT_NE(line.find("\"1000\""), std::string::npos);
    EXPECT_EQ(readFile(path(kCombi)), sjis(line));

    ASSERT_TRUE(CombiGridToCsv(kRace, g, 1));  // append
    EXPECT_EQ(readFile(path(kCombi)), sjis(line + line));

    Grid allVoted = emptyPurchaseGrid();
    setRow(allVoted, 1, voted.cells());
    ASSERT_TRUE(CombiGridToCsv(kRace, allVoted, 1));  // nothing to add: the file stays
    EXPECT_EQ(readFile(path(kCombi)), sjis(line + line));
    ASSERT_TRUE(CombiGridToCsv(kRace, allVoted, 0));  // overwrite with nothing: no file
    EXPECT_FALSE(exists(kCombi));
    ASSERT_TRUE(CombiGridToCsv(kRace, allVoted, 1));  // a missing file is not created
    EXPECT_FALSE(exists(kCombi));

    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 2));  // delete, whatever the grid holds
    EXPECT_FALSE(exists(kCombi));
    EXPECT_TRUE(CombiGridToCsv(kRace, g, 2));
}

TEST_F(PurchaseListTest, CombinationRoundTripRenumbersFormatsAndColours) {
    Grid g = emptyPurchaseGrid();
    const std::vector<std::string> odds = {"9.9", "10.0", "取消"};
    for (int i = 0; i < 3; ++i) {
        Bet b;
        b.state = "0";
        b.no = std::to_string(7 + i);
        b.odds = odds[i];
        b.stake = "1,000";
        auto cells = b.cells();
        cells[15] = "ν";
        setRow(g, i + 1, cells);
    }
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));

    Grid back = emptyPurchaseGrid();
    int32_t count = -5;
    ASSERT_TRUE(CombiCsvToGrid(kRace, back, count));
    EXPECT_EQ(count, 3);
    ASSERT_EQ(back.rows(), 4);
    const uint32_t colours[] = {listcolors::kRed, listcolors::kBlack, listcolors::kBlue};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(back.text(r, 11), std::to_string(r));
        EXPECT_EQ(back.text(r, 18), "1,000");
        EXPECT_EQ(back.text(r, 19), "12,500");
        EXPECT_EQ(back.text(r, 15), "ν");
        EXPECT_EQ(back.format(r, 15).foreColor, listcolors::kRed);
        EXPECT_EQ(back.format(r, 16).foreColor, colours[r - 1]) << r;
        EXPECT_EQ(back.text(r, 14), "01－05");
    }
    EXPECT_TRUE(back.redraw());

    Grid none = emptyPurchaseGrid();
    ASSERT_TRUE(CombiCsvToGrid("2024060105030512", none, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none.rows(), 2);
}

TEST_F(PurchaseListTest, VoteAppendMarksRowsWrittenAndBuildsContestList) {
    Grid g = emptyPurchaseGrid();
    Bet first;
    first.state = "1";
    first.no = "5";
    first.stake = "1,000";
    Bet second;
    second.state = "1";
    second.no = "9";
    second.siki = "7";
    second.sikiName = "３連単";
    second.kumi = "01→05→12";
    second.stake = "200";
    Bet bracket;
    bracket.state = "0";
    bracket.siki = "2";
    bracket.kumi = "1－2";
    setRow(g, 1, first.cells());
    setRow(g, 2, bracket.cells());
    setRow(g, 3, second.cells());

    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_EQ(g.text(1, 2), "2");
    EXPECT_EQ(g.text(2, 2), "0");
    EXPECT_EQ(g.text(3, 2), "2");
    auto c1 = first.cells();
    auto c3 = second.cells();
    c1[2] = c3[2] = "2";
    EXPECT_EQ(readFile(path(kVote)), sjis(storedLine(c1) + storedLine(c3)));
    EXPECT_EQ(ContestVoteList, "2024060105030511_1_3_0105_1000|2024060105030511_2_7_010512_200|");

    // Nothing of state 1 left: the file is untouched and the contest list empty.
    const std::string before = readFile(path(kVote));
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_EQ(readFile(path(kVote)), before);
    EXPECT_EQ(ContestVoteList, "");

    // A bracket quinella in the contest string.
    g.setText(2, 2, "1");
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_EQ(ContestVoteList, "2024060105030511_1_2_12_1000|");
    EXPECT_EQ(readFile(path(kVote)).size(), before.size() + sjis(storedLine(bracket.cells())).size());
}

// A voted row is the list's row of the same purchase only under the same member, IPAT day and
// receipt: IPAT numbers its receipts again each day, and a slot can be pointed at another member.
// A row written before the day and member were recorded (the bare slot) pairs by slot, receipt and
// bet when its vote time is of the same day. A row of another race (a key garbled in the file) is
// never the voted row's purchase.
TEST_F(PurchaseListTest, AVotedRowIsWrittenUnlessTheListHoldsItsOwnPurchase) {
    const std::string today = PurchaseAccountCell("1", "20240601", "a1b2c3d4e5f60718");
    const struct Case {
        const char* name;
        std::string listAccount;
        std::string listReceipt;
        bool written;
        std::string listRace = kRace;
    } cases[] = {
        {"the same purchase, a row of another race", today, "0003", true, "2024060105030512"},
        {"the same purchase, a row of a garbled race key", today, "0003", true, "20240601O5030511"},
        {"a row of the old form, of another race", "1", "0003", true, "2024060105030512"},
        {"the same purchase", today, "0003", false},
        {"receipt 0003 of the day before", PurchaseAccountCell("1", "20240531", "a1b2c3d4e5f60718"), "0003",
         true},
        {"receipt 0003 of another member that day", PurchaseAccountCell("1", "20240601", "ffeeddccbbaa9988"),
         "0003", true},
        {"another slot", PurchaseAccountCell("2", "20240601", "a1b2c3d4e5f60718"), "0003", true},
        {"another receipt that day", today, "0004", true},
        {"a row of the old form", "1", "0003", false},
        {"a row of the old form, another slot", "2", "0003", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bet earlier;
        earlier.raceKey = c.listRace;
        earlier.account = c.listAccount;
        earlier.receipt = c.listReceipt;
        Bet voted;
        voted.account = today;
        voted.receipt = "0003";
        const auto rows = voteBeside(earlier, voted);
        ASSERT_EQ(rows.size(), c.written ? 2u : 1u);
        EXPECT_EQ(rows.back()[kaime::kAccount], c.written ? today : c.listAccount);
        EXPECT_EQ(ContestVoteList.empty(), !c.written);
    }
}

// A row of the earlier form (the bare slot) is a purchase of its own vote time's day: Saturday's
// 馬連 01－05 of 1,000 yen under receipt 0003 (vote time 2024/06/01 19:40) is not Sunday's purchase
// of the same bet under Sunday's receipt 0003, and two rows of the earlier form of two days are two
// purchases. A row whose vote time tells no day is the same purchase as none.
TEST_F(PurchaseListTest, ARowOfTheEarlierFormIsAPurchaseOfItsOwnDay) {
    const std::string member = "a1b2c3d4e5f60718";
    const std::string sunday = PurchaseAccountCell("1", "20240602", member);
    const std::string sundayTime = "2024/06/02 10:00:05", saturdayTime = "2024/06/01 19:40";
    const struct Case {
        const char* name;
        std::string votedAccount, listAccount, listTime;
        bool written;
    } cases[] = {
        {"Sunday's purchase, Saturday's row of the earlier form", sunday, "1", saturdayTime, true},
        {"Sunday's purchase, a row of the earlier form that Sunday", sunday, "1", "2024/06/02 09:00:00",
         false},
        {"Sunday's purchase, a row of the earlier form of another slot that Sunday", sunday, "2",
         "2024/06/02 09:00:00", true},
        {"Sunday's purchase, a row of the earlier form without a day", sunday, "1", "19:40", true},
        {"Sunday's row of the earlier form, Saturday's", "1", "1", saturdayTime, true},
        {"Sunday's row of the earlier form, itself", "1", "1", sundayTime, false},
        {"Sunday's row of the earlier form, Saturday's purchase", "1",
         PurchaseAccountCell("1", "20240601", member), saturdayTime + ":00", true},
        {"Sunday's row of the earlier form, Sunday's purchase", "1", sunday, sundayTime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bet earlier;
        earlier.account = c.listAccount;
        earlier.receipt = "0003";
        earlier.time = c.listTime;
        Bet voted;
        voted.account = c.votedAccount;
        voted.receipt = "0003";
        voted.time = sundayTime;
        const auto rows = voteBeside(earlier, voted);
        ASSERT_EQ(rows.size(), c.written ? 2u : 1u);
        EXPECT_EQ(rows.back()[kaime::kVoteTime], c.written ? sundayTime : c.listTime);
    }
}

TEST_F(PurchaseListTest, VoteWithNothingToWriteCreatesNoFile) {
    Grid g = emptyPurchaseGrid();  // its one row is empty
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_FALSE(exists(kVote));
    EXPECT_EQ(ContestVoteList, "");
}

TEST_F(PurchaseListTest, VoteStateThatIsNoNumberFailsAndWritesNothing) {
    Grid g = emptyPurchaseGrid();
    Bet b;
    b.state = "1";
    setRow(g, 1, b.cells());
    b.state = "x";
    setRow(g, 2, b.cells());
    EXPECT_FALSE(VoteGridToCsv(kRace, g));
    EXPECT_FALSE(exists(kVote));
    EXPECT_EQ(g.text(1, 2), "1");
    EXPECT_FALSE(CombiGridToCsv(kRace, g, 0));
    EXPECT_FALSE(exists(kCombi));
}

TEST_F(PurchaseListTest, VoteLoadPrefersTheSettledCopyAndModeOneOnlyTells) {
    Grid g = emptyPurchaseGrid();
    int32_t count = 99;
    ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 1));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 0));
    EXPECT_EQ(count, 0);

    Bet b;
    b.stake = "1000";
    auto cells = b.cells();
    cells[15] = "ν";
    cells[11] = "7";
    put(kVote, storedLine(cells) + storedLine(cells));
    ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 1));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(g.text(1, 0), "");  // mode 1 leaves the grid alone

    ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 0));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(g.text(2, 11), "2");
    EXPECT_EQ(g.text(1, 15), "");
    EXPECT_EQ(g.text(1, 18), "1,000");
    EXPECT_EQ(g.format(1, 12).backColor, listcolors::kLightCyan);

    cells[2] = "3";
    cells[21] = "777";  // the settled copy's own figures, not settled again
    put(kSettled, storedLine(cells) + storedLine(cells));
    Grid s = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvToGrid(kRace, s, count, 0));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(s.text(1, 2), "3");
    EXPECT_EQ(s.text(2, 21), "777");
    std::filesystem::remove(path(kVote));
    ASSERT_TRUE(VoteCsvToGrid(kRace, s, count, 1));
    EXPECT_EQ(count, -1);
}

// Two voted rows, the file cut short by a crash, one more vote: the three records stay apart, the
// whole ones load and settle, the cut line is named to the user and stays in the file.
TEST_F(PurchaseListTest, ACutShortLineNeverHidesTheWholeOnes) {
    ScriptedMessageBox boxes;
    Grid g = emptyPurchaseGrid();
    Bet first, second, third;
    first.state = second.state = third.state = "1";
    second.kumi = "02－05";
    third.kumi = "03－05";
    setRow(g, 1, first.cells());
    setRow(g, 2, second.cells());
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    const std::string whole = readFile(path(kVote));
    writeFile(path(kVote), whole.substr(0, whole.size() - 5));
    Grid more = emptyPurchaseGrid();
    setRow(more, 1, third.cells());
    ASSERT_TRUE(VoteGridToCsv(kRace, more));
    const std::string onDisk = readFile(path(kVote));
    EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), '\n'), 3);
    third.state = "2";
    EXPECT_TRUE(onDisk.ends_with("\r\n" + sjis(storedLine(third.cells()))));

    const int before = logCount("VoteCsvToGrid<<");
    Grid shown = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvToGrid(kRace, shown, count, 0));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(shown.text(1, 14), "01－05");
    EXPECT_EQ(shown.text(2, 14), "03－05");
    EXPECT_EQ(logCount("VoteCsvToGrid<<") - before, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              std::string(ListFile::kDamagedMessage) + "\r\n" + path(kVote) + "：2行目");
    EXPECT_EQ(readFile(path(kVote)), onDisk);  // nothing was rewritten
}

// The last row's line end cut between its CR and its LF (a crash in the middle of the write): the
// row is whole, and the next vote's append completes its line end, so it stays one purchase in the
// bet window, in the vote history, and for the check that writes no purchase twice.
TEST_F(PurchaseListTest, ARowCutBetweenCrAndLfStaysOnePurchaseAfterTheNextAppend) {
    ScriptedMessageBox boxes;
    Bet first, second, third;
    first.state = second.state = third.state = "1";
    second.kumi = "02－05";
    second.receipt = "0002";
    third.kumi = "03－05";
    third.receipt = "0003";
    Grid g = emptyPurchaseGrid();
    setRow(g, 1, first.cells());
    setRow(g, 2, second.cells());
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    const std::string whole = readFile(path(kVote));
    ASSERT_TRUE(whole.ends_with("\r\n"));
    writeFile(path(kVote), whole.substr(0, whole.size() - 1));
    // The cut row voted again (its purchase already held) and a new one.
    Grid more = emptyPurchaseGrid();
    setRow(more, 1, second.cells());
    setRow(more, 2, third.cells());
    ASSERT_TRUE(VoteGridToCsv(kRace, more));
    EXPECT_EQ(readFile(path(kVote)).find("\r\r"), std::string::npos);

    Grid shown = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(VoteCsvToGrid(kRace, shown, count, 0));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(shown.text(2, kaime::kKumi), "02－05");
    EXPECT_EQ(shown.text(3, kaime::kKumi), "03－05");
    Grid history(2, 30, 1, 0);
    count = 0;
    ASSERT_TRUE(VoteCsvHist(history, "", "", "", "----", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

TEST_F(PurchaseListTest, LinesThatNoWriterWritesAreDamaged) {
    ScriptedMessageBox boxes;
    Bet good;
    good.state = "2";
    const std::string line = storedLine(good.cells());
    auto with = [&](int field, const std::string& value) {
        auto cells = good.cells();
        cells[static_cast<size_t>(field)] = value;
        return storedLine(cells);
    };
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {line.substr(0, 40) + "\r\n", "cut short"},
        {line.substr(0, line.size() - 2) + line, "two records run together"},
        {"\"a\",\"b\"\r\n", "two fields"},
        {line.substr(0, line.size() - 3) + "\r\n", "the last quote missing"},
        {with(2, "x"), "a vote state that is no number"},
        {with(2, "0"), "the vote state of another file"},
        {with(18, "-1000"), "a negative stake"},
        {with(18, "0"), "no stake"},
        {with(18, "150"), "not whole hundreds"},
        {with(18, "1.5"), "a fraction"},
        {with(18, ""), "an empty stake"},
        {"\r\n", "an empty line"},
        {with(1, "12"), "a row of another race number"},
        {with(0, "20240602050306"), "a row of another meeting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        boxes.clear();
        put(kVote, line + c.line + line);
        Grid g = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(VoteCsvToGrid(kRace, g, count, 0));
        EXPECT_EQ(count, 2);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.ends_with("：2行目")) << boxes.shown()[0].text;
    }
    // A file of damaged lines alone cannot be read at all.
    put(kVote, with(2, "x"));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    EXPECT_FALSE(VoteCsvToGrid(kRace, g, count, 0));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.text(1, 0), "");
}

// A combination line whose vote state is not a number is damaged: it does not load, so the list
// can still be saved, and the save keeps it in the file.
TEST_F(PurchaseListTest, ADamagedCombinationLineNeitherLoadsNorBlocksTheSave) {
    ScriptedMessageBox boxes;
    Bet a, bad, b;
    a.state = bad.state = b.state = "0";
    a.stake = "0";  // not staked yet
    bad.state = "x";
    b.kumi = "02－05";
    const std::string badLine = storedLine(bad.cells());
    put(kCombi, storedLine(a.cells()) + badLine + storedLine(b.cells()));
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(CombiCsvToGrid(kRace, g, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(g.text(2, 14), "02－05");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with(path(kCombi) + "：2行目"));

    g.setText(1, 18, "500");
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
    a.stake = "500";
    a.no = "1";
    b.no = "2";
    EXPECT_EQ(fileText(kCombi), storedLine(a.cells()) + storedLine(b.cells()) + badLine);
}

// A list file copied or renamed to another race: only the rows of the race the file is named
// after load; the others are named in the warning, kept in the file and never written elsewhere.
TEST_F(PurchaseListTest, RowsOfAnotherRaceInAListFileAreLeftOut) {
    ScriptedMessageBox boxes;
    Bet own, other;
    own.state = other.state = "0";
    other.raceKey = "2024060105030512";
    other.kumi = "02－07";
    const std::string otherLine = storedLine(other.cells());
    put(kCombi, otherLine + storedLine(own.cells()));
    const std::string why = "line 1: a row of race 2024060105030512, not 2024060105030511";
    const int before = logCount(why);
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    ASSERT_TRUE(CombiCsvToGrid(kRace, g, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(g.text(1, 0) + g.text(1, 1), kRace);
    EXPECT_EQ(g.text(1, 14), "01－05");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.ends_with(path(kCombi) + "：1行目")) << boxes.shown()[0].text;
    EXPECT_EQ(logCount(why) - before, 1);

    // Saved again, the other race's row stays in this file only; voted, only this race is written.
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
    EXPECT_EQ(fileText(kCombi), storedLine(own.cells()) + otherLine);
    g.setText(1, 2, "1");
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_TRUE(std::filesystem::exists(path(kVote)));
    EXPECT_FALSE(std::filesystem::exists(path("appdata/CombiLst/2024060105030512.lst")));
    EXPECT_FALSE(std::filesystem::exists(path("appdata/IpatLst/2024060105030512.lst")));

    // A file of another race's rows alone reads as nothing at all.
    boxes.clear();
    put(kCombi, otherLine);
    Grid none = emptyPurchaseGrid();
    EXPECT_FALSE(CombiCsvToGrid(kRace, none, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none.text(1, 0), "");
}

}  // namespace
}  // namespace kestrova::test
