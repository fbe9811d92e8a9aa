// Rows a vote writes to the purchase list leave the race's unvoted file, one saved line for each
// row of the same bet type, combination and stake; the other saved lines stay. The two files
// change crash-safely: a write cut short at any point leaves the rows either still saved and not
// in the purchase list, or in the purchase list and no longer saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "RaceFilesFixture.h"
#include "core/ScriptedMessageBox.h"
#include "support/UnreadableFile.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/UnvotedFile.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kRace = "2024060105030511";
constexpr const char* kCombi = "appdata/CombiLst/2024060105030511.lst";
constexpr const char* kVote = "appdata/IpatLst/2024060105030511.lst";
constexpr const char* kUpdate = "appdata/CombiLst/2024060105030511.lst.voted";

Bet saved(const std::string& kumi, const std::string& stake, const std::string& no) {
    Bet b;
    b.state = "0";
    b.mark = "";
    b.account = "";
    b.receipt = "";
    b.kumi = kumi;
    b.stake = stake;
    b.no = no;
    return b;
}

class VotedRowsLeaveUnvotedTest : public RaceFilesTest {
protected:
    // The saved list: 01－02 twice at 1,000, 01－03 at 1,000, 01－04 at 500, a line of another race.
    void saveList() {
        Grid g = emptyPurchaseGrid();
        setRow(g, 1, saved("01－02", "1,000", "1").cells());
        setRow(g, 2, saved("01－02", "1,000", "2").cells());
        setRow(g, 3, saved("01－03", "1,000", "3").cells());
        setRow(g, 4, saved("01－04", "500", "4").cells());
        ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
        Bet other = saved("05－06", "100", "5");
        other.raceKey = "2024060205030511";
        std::string text = fileText(kCombi) + PurchaseRecord::Line(other.cells());
        put(kCombi, text);
    }
    // The saved combinations as the bet window loads them, "kumi@stake".
    std::vector<std::string> loaded() {
        Grid g = emptyPurchaseGrid();
        int32_t count = 0;
        CombiCsvToGrid(kRace, g, count);  // false for a file of another race's line alone
        std::vector<std::string> out;
        for (int r = 1; r <= count; ++r) out.push_back(g.text(r, kKumi) + "@" + g.text(r, kStake));
        return out;
    }
    // Loads the saved list as the bet window does and saves it again as shown (mode 0).
    void saveAsShown() {
        Grid shown = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(CombiCsvToGrid(kRace, shown, count));
        ASSERT_TRUE(CombiGridToCsv(kRace, shown, 0));
    }
    // Saves one more line (mode 1).
    void saveOneMore(const std::string& kumi, const std::string& stake) {
        Grid g = emptyPurchaseGrid();
        setRow(g, 1, saved(kumi, stake, "1").cells());
        ASSERT_TRUE(CombiGridToCsv(kRace, g, 1));
    }
    // True while the unvoted file's record holds a change not yet finished (anything but the
    // mark of how much of the purchase list the file accounts for).
    bool pending() const {
        if (!exists(kUpdate)) return false;
        const std::string text = fileText(kUpdate);
        return !(text.starts_with("seen=") && text.find("\r\n") == text.size() - 2);
    }
    // The grid of a vote: the rows given, marked voted ("1") with a receipt.
    static Grid voted(const std::vector<std::pair<std::string, std::string>>& rows,
                      const std::string& receipt) {
        Grid g = emptyPurchaseGrid();
        int r = 1;
        for (const auto& [kumi, stake] : rows) {
            Bet b;
            b.state = "1";
            b.kumi = kumi;
            b.stake = stake;
            b.receipt = receipt;
            b.no = std::to_string(r);
            setRow(g, r++, b.cells());
        }
        return g;
    }
};

// Each voted row takes one saved line of its type, combination and stake; a row of another stake
// takes none; the line of another race stays; the last saved line gone, the file goes.
TEST_F(VotedRowsLeaveUnvotedTest, EachVotedRowTakesOneSavedLine) {
    ASSERT_NO_FATAL_FAILURE(saveList());
    const std::string otherRace = "2024060205030511";
    struct Step {
        std::vector<std::pair<std::string, std::string>> rows;
        const char* receipt;
        std::vector<std::string> left;
    } steps[] = {
        {{{"01－02", "1,000"}, {"01－04", "1000"}}, "0061", {"01－02@1,000", "01－03@1,000", "01－04@500"}},
        {{{"01－03", "1000"}}, "9999", {"01－02@1,000", "01－04@500"}},  // a simulated vote the same
        {{{"01－02", "1000"}, {"01－02", "1000"}, {"01－04", "500"}}, "0000", {}},
    };
    for (const Step& s : steps) {
        Grid g = voted(s.rows, s.receipt);
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
        EXPECT_EQ(loaded(), s.left);
        EXPECT_FALSE(pending());
    }
    // Only the other race's line is left: it is kept, as a save keeps it.
    EXPECT_NE(fileText(kCombi).find(otherRace.substr(0, 14)), std::string::npos);
    // Without it, the last saved line voted takes the file with it.
    std::filesystem::remove(path(kCombi));
    ASSERT_NO_FATAL_FAILURE(saveList());
    std::vector<std::string> lines;
    std::string error;
    ASSERT_EQ(ListFile::ReadLines(path(kCombi), lines, error), ListFile::Read::Ok);
    std::string ours;
    for (const auto& line : lines)
        if (line.find(otherRace.substr(0, 14)) == std::string::npos) ours += line + "\r\n";
    put(kCombi, ours);
    Grid all = voted({{"01－02", "1000"}, {"01－02", "1000"}, {"01－03", "1000"}, {"01－04", "500"}}, "0062");
    ASSERT_TRUE(VoteGridToCsv(kRace, all));
    EXPECT_FALSE(exists(kCombi)) << fileText(kCombi);
}

// A crash at each point of the write: before the update is written, after it and before the
// rows are appended, after the append, after the unvoted file is replaced. The next reader of the
// unvoted file finishes or drops the update; a saved line leaves only with its row in the list.
TEST_F(VotedRowsLeaveUnvotedTest, ACrashAtEachStepLosesNothingAndOffersNothingBoughtAgain) {
    enum Crash { BeforeUpdate, BeforeAppend, AfterAppend, AfterReplace };
    for (Crash crash : {BeforeUpdate, BeforeAppend, AfterAppend, AfterReplace}) {
        SCOPED_TRACE(crash);
        std::filesystem::remove(path(kVote));
        std::filesystem::remove(path(kUpdate));
        ASSERT_NO_FATAL_FAILURE(saveList());
        const std::string savedText = fileText(kCombi);
        // What the completed write leaves, to build each crash's files from.
        Grid g = voted({{"01－03", "1000"}}, "0061");
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
        const std::string listText = fileText(kVote), unvotedText = fileText(kCombi);
        const std::string update = "size=0\r\n" + unvotedText;
        std::filesystem::remove(path(kVote));
        put(kCombi, savedText);
        if (crash >= BeforeAppend) put(kUpdate, update);
        if (crash >= AfterAppend) put(kVote, listText);
        if (crash >= AfterReplace) put(kCombi, unvotedText);

        const bool written = crash >= AfterAppend;
        const std::vector<std::string> rest = {"01－02@1,000", "01－02@1,000", "01－04@500"};
        const std::vector<std::string> all = {"01－02@1,000", "01－02@1,000", "01－03@1,000", "01－04@500"};
        EXPECT_EQ(loaded(), written ? rest : all);
        EXPECT_FALSE(pending());
        EXPECT_EQ(exists(kVote), written);
        // A save finishes it the same way before it writes.
        if (crash == BeforeAppend) {
            put(kUpdate, update);
            Grid none = emptyPurchaseGrid();
            ASSERT_TRUE(CombiGridToCsv(kRace, none, 1));
            EXPECT_EQ(fileText(kCombi), savedText);
            EXPECT_FALSE(pending());
        }
    }
}

// The purchase list cannot be written: the rows stay "1", the saved lines stay, no update is
// left behind; the next write that succeeds removes them.
TEST_F(VotedRowsLeaveUnvotedTest, AFailedAppendLeavesTheSavedLines) {
    ASSERT_NO_FATAL_FAILURE(saveList());
    const std::string savedText = fileText(kCombi);
    Grid g = voted({{"01－02", "1000"}}, "0061");
    std::filesystem::create_directories(path(kVote));
    EXPECT_FALSE(VoteGridToCsv(kRace, g));
    EXPECT_EQ(g.text(1, kVoteState), "1");
    EXPECT_EQ(fileText(kCombi), savedText);
    EXPECT_FALSE(pending());
    std::filesystem::remove(path(kVote));
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"01－02@1,000", "01－03@1,000", "01－04@500"}));
}

// The unvoted file or its update file cannot be read or is not what this program writes: the
// voted rows reach the purchase list all the same, one box says which file failed and why, and
// the saved combinations offered afterwards (while the fault stands, and once the file reads
// again) never include a row the vote wrote; a later vote of another row is written too.
TEST_F(VotedRowsLeaveUnvotedTest, TheRowsReachThePurchaseListWhateverBecomesOfTheSavedList) {
    enum class Fault { UnreadableList, EmptyUpdate, ForeignHead, UpdateWithoutLineEnd, UnreadableUpdate };
    struct Case {
        Fault fault;
        const char* named;  // the file the box names
    } cases[] = {
        {Fault::UnreadableList, kCombi},    {Fault::EmptyUpdate, kUpdate},
        {Fault::ForeignHead, kUpdate},      {Fault::UpdateWithoutLineEnd, kUpdate},
        {Fault::UnreadableUpdate, kUpdate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        std::filesystem::remove_all(path(kVote));
        std::filesystem::remove_all(path(kUpdate));
        std::filesystem::remove_all(path(kCombi));
        ASSERT_NO_FATAL_FAILURE(saveList());
        const std::string savedText = fileText(kCombi);
        switch (c.fault) {
            case Fault::UnreadableList:  // a folder where the file should be reads as an I/O error
                std::filesystem::remove(path(kCombi));
                std::filesystem::create_directories(path(kCombi));
                break;
            case Fault::EmptyUpdate:
                put(kUpdate, "");
                break;
            case Fault::ForeignHead:
                put(kUpdate, "sizes=12\r\n");
                break;
            case Fault::UpdateWithoutLineEnd:
                put(kUpdate, "size=0\r\n" + savedText.substr(0, savedText.size() - 2));
                break;
            case Fault::UnreadableUpdate:
                std::filesystem::remove(path(kUpdate));
                std::filesystem::create_directories(path(kUpdate));
                break;
        }
        ScriptedMessageBox boxes;
        Grid g = voted({{"01－03", "1000"}}, "0061");
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
        EXPECT_EQ(g.text(1, kVoteState), "2");
        EXPECT_NE(fileText(kVote).find("01－03"), std::string::npos);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].text.find(std::string(kUnvotedNotUpdatedMessage)), std::string::npos);
        EXPECT_NE(boxes.shown()[0].text.find(c.named), std::string::npos) << boxes.shown()[0].text;

        const std::vector<std::string> rest = {"01－02@1,000", "01－02@1,000", "01－04@500"};
        if (c.fault == Fault::UnreadableList) {
            std::filesystem::remove(path(kCombi));
            put(kCombi, savedText);
        }
        EXPECT_EQ(loaded(), rest);
        // Another vote goes through, and its row leaves the saved combinations too.
        Grid next = voted({{"01－04", "500"}}, "0062");
        ASSERT_TRUE(VoteGridToCsv(kRace, next));
        EXPECT_NE(fileText(kVote).find("01－04"), std::string::npos);
        const std::vector<std::string> after = {"01－02@1,000", "01－02@1,000"};
        EXPECT_EQ(loaded(), after);
        // The list saved anew shows the same; a record that cannot be read is left as it is.
        Grid shown = emptyPurchaseGrid();
        int32_t count = 0;
        ASSERT_TRUE(CombiCsvToGrid(kRace, shown, count));
        ASSERT_TRUE(CombiGridToCsv(kRace, shown, 0));
        EXPECT_EQ(loaded(), after);
    }
}

// The folder of the saved lists refuses every file (read-only) when a saved row is voted: the row
// reaches the purchase list, the box says it is not shown as saved, and that holds while the
// folder refuses and once it takes files again. A line of the same bet saved again after the vote
// is offered and is voted like any other.
TEST_F(VotedRowsLeaveUnvotedTest, ABoughtRowIsNeverOfferedAgainWhateverTheFolderRefuses) {
    ASSERT_NO_FATAL_FAILURE(saveList());
    const std::string folder = path("appdata/CombiLst");
    const std::vector<std::string> rest = {"01－02@1,000", "01－02@1,000", "01－04@500"};
    ScriptedMessageBox boxes;
    {
        NoPermissionOverride asUser;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        Grid g = voted({{"01－03", "1000"}}, "0061");
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
        EXPECT_NE(fileText(kVote).find("01－03"), std::string::npos);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.starts_with(kUnvotedNotUpdatedMessage)) << boxes.shown()[0].text;
        EXPECT_EQ(loaded(), rest);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    EXPECT_EQ(loaded(), rest);
    Grid again = voted({{"01－04", "500"}}, "0062");  // the next vote tidies the file
    ASSERT_TRUE(VoteGridToCsv(kRace, again));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"01－02@1,000", "01－02@1,000"}));
    EXPECT_EQ(fileText(kCombi).find("01－03"), std::string::npos);

    // 01－03 saved again on purpose: offered, kept by a save of the list as shown, and bought once more.
    ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));
    const std::vector<std::string> withIt = {"01－02@1,000", "01－02@1,000", "01－03@1,000"};
    EXPECT_EQ(loaded(), withIt);
    ASSERT_NO_FATAL_FAILURE(saveAsShown());
    EXPECT_EQ(loaded(), withIt);

    Grid third = voted({{"01－03", "1000"}}, "0063");
    ASSERT_TRUE(VoteGridToCsv(kRace, third));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"01－02@1,000", "01－02@1,000"}));
}

// While the unvoted file's record cannot be read, every saved line whose bet the purchase list
// holds is kept from view (a bought row is never offered), but a save of the list as shown keeps
// those lines in the file: once the record reads again, a line saved again on purpose is offered.
TEST_F(VotedRowsLeaveUnvotedTest, NoSavedLineIsDroppedBecauseTheRecordCannotBeRead) {
    ASSERT_NO_FATAL_FAILURE(saveList());
    Grid g = voted({{"01－03", "1000"}}, "0061");
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));
    const auto sorted = [this] {
        auto lines = loaded();
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> withIt = {"01－02@1,000", "01－02@1,000", "01－03@1,000", "01－04@500"};
    ASSERT_EQ(sorted(), withIt);
    ASSERT_TRUE(exists(kUpdate));
    const std::string record = fileText(kUpdate);

    std::filesystem::remove(path(kUpdate));
    std::filesystem::create_directories(path(kUpdate));  // read as an I/O error
    const std::vector<std::string> hidden = {"01－02@1,000", "01－02@1,000", "01－04@500"};
    EXPECT_EQ(loaded(), hidden);
    ASSERT_NO_FATAL_FAILURE(saveAsShown());
    EXPECT_EQ(loaded(), hidden);


    std::filesystem::remove(path(kUpdate));
    put(kUpdate, record);
    EXPECT_EQ(sorted(), withIt);
}

// The purchase list is replaced under the saved list's record: put back from an older copy,
// rewritten with LF line ends, removed, or put back from a copy holding a row more before the
// others. The next vote's bought bet is never offered as saved (now, after the list is saved as
// shown, and after a further vote), and the line of a bet saved again on purpose, never bought,
// never leaves the file.
TEST_F(VotedRowsLeaveUnvotedTest, AReplacedPurchaseListNeverReoffersABoughtBetNorDropsASavedLine) {
    enum class Change { OlderCopy, LfLineEnds, Removed, RowMoreBefore };
    struct Case {
        Change change;
        std::vector<std::string> afterVote, atEnd;  // offered, sorted
    } cases[] = {
        {Change::OlderCopy, {"01－02@1,000", "01－03@1,000", "01－04@500"}, {"01－02@1,000", "01－03@1,000"}},
        {Change::LfLineEnds, {"01－02@1,000", "01－04@500"}, {"01－02@1,000"}},
        {Change::Removed, {"01－02@1,000", "01－03@1,000", "01－04@500"}, {"01－02@1,000", "01－03@1,000"}},
        {Change::RowMoreBefore, {"01－02@1,000", "01－04@500"}, {"01－02@1,000"}},
    };
    const auto sorted = [this] {
        auto lines = loaded();
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const auto vote = [](const std::string& kumi, const std::string& stake, const std::string& receipt) {
        Grid g = voted({{kumi, stake}}, receipt);
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.change));
        for (const char* f : {kVote, kCombi, kUpdate}) std::filesystem::remove(path(f));
        ASSERT_NO_FATAL_FAILURE(saveList());
        ASSERT_NO_FATAL_FAILURE(vote("07－08", "100", "0060"));  // a bet never saved
        const std::string older = fileText(kVote);
        ASSERT_NO_FATAL_FAILURE(vote("01－03", "1000", "0061"));
        ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));  // saved again on purpose
        ASSERT_EQ(sorted(),
                  (std::vector<std::string>{"01－02@1,000", "01－02@1,000", "01－03@1,000", "01－04@500"}));
        const std::string list = fileText(kVote);
        switch (c.change) {
            case Change::OlderCopy:
                put(kVote, older);
                break;
            case Change::LfLineEnds:
                put(kVote, ListFile::ReplaceAll(list, "\r\n", "\n"));
                break;
            case Change::Removed:
                std::filesystem::remove(path(kVote));
                break;
            case Change::RowMoreBefore: {
                Bet before;  // as long as a row of the vote's: its row after it starts at the record's count
                before.kumi = "09－10";
                before.receipt = "0059";
                put(kVote, PurchaseRecord::Line(before.cells()) + list);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(vote("01－02", "1000", "0062"));
        EXPECT_EQ(sorted(), c.afterVote);
        ASSERT_NO_FATAL_FAILURE(saveAsShown());
        EXPECT_EQ(sorted(), c.afterVote);
        ASSERT_NO_FATAL_FAILURE(vote("01－04", "500", "0063"));
        EXPECT_EQ(sorted(), c.atEnd);
        EXPECT_FALSE(pending());
        // The 01－02 line not voted and the 01－03 saved again are still in the file, offered or
        // not; the line the vote took has left it, as any vote's does.
        const std::string text = fileText(kCombi);
        int quinellas = 0;
        for (size_t at = text.find("01－02"); at != std::string::npos; at = text.find("01－02", at + 1))
            ++quinellas;
        EXPECT_EQ(quinellas, 1) << text;
        EXPECT_NE(text.find("01－03"), std::string::npos) << text;
    }
}

// A record the previous version wrote, without the hash, reads as it did: the rows after its
// byte count take their saved lines, the rows before take none; a change it left half made is
// finished so.
TEST_F(VotedRowsLeaveUnvotedTest, ARecordOfThePreviousVersionReadsAsBefore) {
    ASSERT_NO_FATAL_FAILURE(saveList());
    Grid g = voted({{"01－03", "1000"}}, "0061");
    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));
    const long long size = static_cast<long long>(std::filesystem::file_size(path(kVote)));
    put(kUpdate, "seen=" + std::to_string(size) + "\r\n");
    const std::vector<std::string> all = {"01－02@1,000", "01－02@1,000", "01－04@500", "01－03@1,000"};
    EXPECT_EQ(loaded(), all);
    Grid next = voted({{"01－04", "500"}}, "0062");
    ASSERT_TRUE(VoteGridToCsv(kRace, next));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"01－02@1,000", "01－02@1,000", "01－03@1,000"}));

    const std::string savedText = fileText(kCombi);
    const long long now = static_cast<long long>(std::filesystem::file_size(path(kVote)));
    put(kUpdate, "save=" + std::to_string(now) + "\r\n" + savedText.substr(0, savedText.find("\r\n") + 2));
    EXPECT_EQ(loaded(), std::vector<std::string>{"01－02@1,000"});
    EXPECT_FALSE(pending());
}

// A record the previous version wrote whose byte count lies past the end of the purchase list
// (the list removed, put back from an older copy, its last append lost or cut short, or a change
// left half made by that version) is a record for another list: the bet voted next is not offered
// as saved, now nor after the list is saved as shown; the lines not voted are.
TEST_F(VotedRowsLeaveUnvotedTest, ARecordOfThePreviousVersionPastTheListsEndIsForAnotherList) {
    enum class Change { Removed, OlderCopy, LastAppendCut, PendingChange };
    for (Change change : {Change::Removed, Change::OlderCopy, Change::LastAppendCut, Change::PendingChange}) {
        SCOPED_TRACE(static_cast<int>(change));
        for (const char* f : {kVote, kCombi, kUpdate}) std::filesystem::remove(path(f));
        ASSERT_NO_FATAL_FAILURE(saveList());
        Grid first = voted({{"07－08", "100"}}, "0060");  // a bet never saved
        ASSERT_TRUE(VoteGridToCsv(kRace, first));
        const std::string older = fileText(kVote);
        Grid second = voted({{"01－03", "1000"}}, "0061");
        ASSERT_TRUE(VoteGridToCsv(kRace, second));
        const std::string list = fileText(kVote), savedText = fileText(kCombi);
        const std::string at = std::to_string(std::filesystem::file_size(path(kVote)));
        put(kUpdate,
            change == Change::PendingChange ? "save=" + at + "\r\n" + savedText : "seen=" + at + "\r\n");
        switch (change) {
            case Change::Removed:
                std::filesystem::remove(path(kVote));
                break;
            case Change::OlderCopy:
            case Change::PendingChange:
                put(kVote, older);
                break;
            case Change::LastAppendCut:
                put(kVote, list.substr(0, older.size() + 20));
                break;
        }
        Grid g = voted({{"01－02", "1000"}}, "0062");
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
        const std::vector<std::string> rest = {"01－02@1,000", "01－04@500"};
        EXPECT_EQ(loaded(), rest);
        ASSERT_NO_FATAL_FAILURE(saveAsShown());
        EXPECT_EQ(loaded(), rest);
        EXPECT_FALSE(pending());
    }
}

// Two replacements of the purchase list: the first while a saved line of a bought bet stands (the
// line is held from then on), the second dropping the row that line stood for. The bet saved again
// and voted takes the line the user voted, not the held one, also while the folder refuses every
// file at the vote (the record stays as it was): it is not offered again, now, after the list is
// saved as shown, nor after a further vote.
TEST_F(VotedRowsLeaveUnvotedTest, AVotedLineIsNeverTakenForAHeldOneAfterTwoReplacements) {
    enum class Second { OlderCopy, Removed, RowCutOut };
    const std::string folder = path("appdata/CombiLst");
    const auto sorted = [this] {
        auto lines = loaded();
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const auto vote = [](const std::string& kumi, const std::string& stake, const std::string& receipt) {
        Grid g = voted({{kumi, stake}}, receipt);
        ASSERT_TRUE(VoteGridToCsv(kRace, g));
    };
    for (int c = 0; c < 6; ++c) {
        const Second second = static_cast<Second>(c % 3);
        const bool refusing = c >= 3;
        SCOPED_TRACE(std::to_string(c % 3) + (refusing ? " refusing" : ""));
        for (const char* f : {kVote, kCombi, kUpdate}) std::filesystem::remove(path(f));
        ASSERT_NO_FATAL_FAILURE(saveList());
        ASSERT_NO_FATAL_FAILURE(vote("07－08", "100", "0060"));
        const std::string older = fileText(kVote);
        ASSERT_NO_FATAL_FAILURE(vote("01－03", "1000", "0061"));
        ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));
        put(kVote, ListFile::ReplaceAll(fileText(kVote), "\r\n", "\n"));  // the first replacement
        ASSERT_NO_FATAL_FAILURE(saveAsShown());
        ASSERT_NE(fileText(kUpdate).find(" held=1"), std::string::npos) << fileText(kUpdate);
        ASSERT_NO_FATAL_FAILURE(saveOneMore("01－03", "1,000"));  // saved again, to buy once more
        const std::vector<std::string> all = {"01－02@1,000", "01－02@1,000", "01－03@1,000", "01－04@500"};
        ASSERT_EQ(sorted(), all);
        switch (second) {
            case Second::OlderCopy:
                put(kVote, older);
                break;
            case Second::Removed:
                std::filesystem::remove(path(kVote));
                break;
            case Second::RowCutOut: {
                std::string text = fileText(kVote);
                const size_t row = text.rfind('\n', text.find("01－03")) + 1;
                text.erase(row, text.find('\n', row) + 1 - row);
                put(kVote, text);
                break;
            }
        }
        EXPECT_EQ(sorted(), all);
        const std::vector<std::string> rest = {"01－02@1,000", "01－02@1,000", "01－04@500"};
        if (refusing) {
            ScriptedMessageBox boxes;
            NoPermissionOverride asUser;
            std::filesystem::permissions(folder,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
            ASSERT_NO_FATAL_FAILURE(vote("01－03", "1000", "0062"));
            EXPECT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(sorted(), rest);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        } else {
            ASSERT_NO_FATAL_FAILURE(vote("01－03", "1000", "0062"));
        }
        EXPECT_EQ(sorted(), rest);
        ASSERT_NO_FATAL_FAILURE(saveAsShown());
        EXPECT_EQ(sorted(), rest);
        ASSERT_NO_FATAL_FAILURE(vote("01－04", "500", "0063"));
        EXPECT_EQ(sorted(), (std::vector<std::string>{"01－02@1,000", "01－02@1,000"}));
        EXPECT_FALSE(pending());
    }
}

// Random runs of what the program and the user do to the two files: lines saved (appended, or
// with the list as shown), shown as the bet window shows them, bets voted, the purchase list
// replaced (an older copy, LF line ends, removed, a row cut out, appends lost) and the record put
// back as the previous version wrote it. After every step no bet is offered more often than it
// was saved and not voted since, and the file holds at least that many lines of it.
TEST_F(VotedRowsLeaveUnvotedTest, RandomRunsNeverOfferABoughtBetNorDropASavedLine) {
    const std::vector<std::string> bets = {"01－02", "01－03", "01－04"};
    std::mt19937 random(20261214);
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    const auto count = [](const std::vector<std::string>& lines, const std::string& kumi) {
        return std::count(lines.begin(), lines.end(), kumi + "@1,000");
    };
    for (int run = 0; run < 30; ++run) {
        for (const char* f : {kVote, kCombi, kUpdate}) std::filesystem::remove(path(f));
        std::map<std::string, long> unbought;  // saved and not voted since
        std::vector<std::string> copies;       // the purchase list as it was after each step
        std::string steps;
        for (int step = 0; step < 24; ++step) {
            const std::string kumi = bets[pick(bets.size())];
            const std::string record = exists(kUpdate) ? fileText(kUpdate) : "";
            const bool earlierForm = record.starts_with("seen=") && record.find(' ') == std::string::npos;
            switch (pick(7)) {
                case 0:
                    saveOneMore(kumi, "1,000");
                    ++unbought[kumi];
                    steps += " save+" + kumi;
                    break;
                case 1: {
                    Grid shown = emptyPurchaseGrid();
                    int32_t n = 0;
                    ASSERT_TRUE(CombiCsvToGrid(kRace, shown, n) || n == 0);
                    setRow(shown, n + 1, saved(kumi, "1,000", std::to_string(n + 1)).cells());
                    ASSERT_TRUE(CombiGridToCsv(kRace, shown, 0));
                    ++unbought[kumi];
                    steps += " save=" + kumi;
                    break;
                }
                case 2: {
                    Grid shown = emptyPurchaseGrid();
                    int32_t n = 0, heldBack = 0;
                    CombiCsvToGrid(kRace, shown, n, &heldBack);
                    steps += " shown";
                    break;
                }
                case 3:
                case 4: {
                    Grid g = voted({{kumi, "1000"}}, "9999");
                    ASSERT_TRUE(VoteGridToCsv(kRace, g));
                    if (unbought[kumi] > 0) --unbought[kumi];
                    steps += " vote" + kumi;
                    break;
                }
                case 5: {
                    // The previous version's record only ever saw the list grow: after it, the list
                    // only loses appends (or goes).
                    if (!exists(kVote)) break;
                    std::string list = fileText(kVote);
                    switch (earlierForm ? 2 + pick(2) : pick(4)) {
                        case 0:
                            if (!copies.empty()) put(kVote, copies[pick(copies.size())]);
                            steps += " older";
                            break;
                        case 1:
                            put(kVote, ListFile::ReplaceAll(list, "\r\n", "\n"));
                            steps += " lf";
                            break;
                        case 2:
                            std::filesystem::remove(path(kVote));
                            steps += " removed";
                            break;
                        case 3: {
                            const size_t cut = list.rfind('\n', list.size() - 2);
                            put(kVote, cut == std::string::npos ? "" : list.substr(0, cut + 1));
                            steps += " lost";
                            break;
                        }
                    }
                    break;
                }
                case 6: {
                    // As the previous version would have written it: for the list as it is, holding
                    // no line.
                    UnvotedFile::View view;
                    std::string error;
                    if (UnvotedFile::Read(kRace, view, error) && view.record == UnvotedFile::Record::Seen &&
                        view.held == 0 && !earlierForm) {
                        put(kUpdate, record.substr(0, record.find(' ')) + "\r\n");
                        steps += " earlier";
                    }
                    break;
                }
            }
            if (exists(kVote)) copies.push_back(fileText(kVote));
            SCOPED_TRACE("run " + std::to_string(run) + ":" + steps);
            const std::vector<std::string> offered = loaded();
            std::vector<std::string> inFile;
            if (exists(kCombi)) {
                const std::string text = fileText(kCombi);
                for (const auto& kumi : bets)
                    for (size_t at = text.find(kumi); at != std::string::npos; at = text.find(kumi, at + 1))
                        inFile.push_back(kumi + "@1,000");
            }
            for (const auto& kumi : bets) {
                ASSERT_LE(count(offered, kumi), unbought[kumi]) << kumi;
                ASSERT_GE(count(inFile, kumi), unbought[kumi]) << kumi;
            }
        }
    }
}

}  // namespace
}  // namespace kestrova::test
