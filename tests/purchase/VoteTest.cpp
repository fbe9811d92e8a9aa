/*
 * Drives the vote commands of the purchase area with a scripted runner in place of the real IPAT
 * one, and checks the grid, the message boxes and the vote file afterwards. A vote asks its
 * question, checks the unvoted rows, hands them to the runner as records, copies accepted records
 * back to their rows, saves them, and then tells the runner whether the save worked. A row's vote
 * state follows this path: 0 is unvoted, 1 accepted but not yet saved, 2 saved. The last test
 * covers the helpers that split a combination, turn a stake into units and judge whether a bet can
 * be voted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "PurchaseFixture.h"
#include "purchase/IpatVoteRec.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseHistory.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kVoteFile = "appdata/IpatLst/2024060105030511.lst";
const std::string kQuestion = "合計金額入力画面を表示します。\r\n\r\nIPAT投票してよろしいですか？";

// Accepts every record unless told otherwise; records what it was handed.
class ScriptedRunner : public IpatVoteRunner {
public:
    // When set, it replaces the default of accepting every record, and its result becomes the
    // result of run.
    std::function<bool(std::vector<IpatVoteRec>&)> onRun;
    int runs = 0;
    // A copy taken before any record is accepted, so it shows the records as the vote built them.
    std::vector<IpatVoteRec> handed;
    std::vector<bool> finished;

    bool run(std::vector<IpatVoteRec>& records) override {
        ++runs;
        handed = records;
        if (onRun) return onRun(records);
        for (auto& r : records) accept(r);
        return true;
    }
    // Receives the callback that writes accepted bets back in the middle of a run. A test that
    // wants to call it must store it here first.
    std::function<void(std::function<bool()>)> onWriteBack;
    std::function<void()> onFinish;
    void writeBackWith(std::function<bool()> writeBack) override {
        if (onWriteBack) onWriteBack(std::move(writeBack));
    }
    // saved tells whether the accepted bets reached the file. The list keeps one entry per vote,
    // so a missing or doubled call shows up.
    void finish(bool saved) override {
        finished.push_back(saved);
        if (onFinish) onFinish();
    }
    // Fills in what an accepted bet gets from the vote. ListNo is left alone, because it is what
    // leads the record back to its row.
    static void accept(IpatVoteRec& r) {
        r.VoteStat = 9;
        r.AcctNo = "1";
        r.UkeNo = "0000";
        r.VoteTime = "2024/06/01 15:20:00";
    }
};

class VoteTest : public PurchaseTest {
protected:
    // Starts at row 1, since row 0 is the heading.
    void stakes(const std::string& s) {
        for (int r = 1; r < area.GridKaimeLst().rows(); ++r) setCell(r, kStake, s);
    }
    ScriptedRunner runner;
};

TEST_F(VoteTest, RefusalsSendNothing) {
    // With no bets the refusal comes before the question, so no answer is queued here.
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(shown(), std::vector<std::string>{"有効な買い目がありません。"});

    addWithOdds({"2.0", "3.0"});
    stakes("100");
    box.clear();
    box.setNextAnswer(mb::kResultNo);
    // Mode 0 has a question of its own. Answering No ends the vote with that question as the only
    // box.
    IpatVoteMode = 0;
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "最後までシステムがIPAT連携します。\r\n\r\nIPAT投票してよろしいですか？"});
    IpatVoteMode = 1;

    struct Bad {
        int row, col;
        std::string text, message;
    };
    const std::string zero = "購入額０円の買い目があります。投票を中止します。";
    const std::string stake = "購入額が正しくない買い目があります。投票を中止します。";
    const std::string kumi = "組合せが正しくない買い目があります。投票を中止します。";
    const std::string races = "他のレースの買い目が含まれている為、投票を中止します。";
    // Each entry spoils one cell of row 2 while row 1 stays valid, so one bad bet must stop the
    // whole vote. Text that is not a number, an empty stake and a negative one get the zero
    // message. 250 is not a multiple of 100, and 1,000,000 is above the largest votable stake,
    // 999,900.
    const std::vector<Bad> bad = {
        {2, kStake, "0", zero},         {2, kStake, "-100", zero},  {2, kStake, "abc", zero},
        {2, kStake, "", zero},          {2, kStake, "250", stake},  {2, kStake, "1,000,000", stake},
        {2, kKumi, "01－01", kumi},     {2, kKumi, "01－19", kumi}, {2, kKumi, "01－0A", kumi},
        {2, kKumi, "01－02－03", kumi}, {2, kSikiCd, "8", kumi},    {2, kRaceKey2, "12", races},
    };
    for (const auto& b : bad) {
        // The old text is put back after the check, so that the next case has one fault only and
        // its message cannot come from an earlier one.
        const std::string old = cell(b.row, b.col);
        setCell(b.row, b.col, b.text);
        box.clear();
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatGo_Click(runner);
        EXPECT_EQ(shown(), (std::vector<std::string>{kQuestion, b.message})) << b.text;
        setCell(b.row, b.col, old);
    }
    EXPECT_EQ(runner.runs, 0);
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"0", "0"}));

    // A bad stake on a voted row does not matter; all voted is its own refusal.
    for (int r : {1, 2}) setCell(r, kVoteMark, "済"), setCell(r, kVoteState, "2");
    // Both rows count as voted now, so the zero stake is skipped and the vote stops for want of
    // unvoted bets instead.
    setCell(1, kStake, "0");
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(shown(), (std::vector<std::string>{kQuestion, "すべて投票済です。"}));
    EXPECT_EQ(runner.runs, 0);
}

TEST_F(VoteTest, ConfirmModeTakesFiftyBetsAtMost) {
    std::vector<std::string> lines;
    // The bets are identical on purpose: the limit counts rows, not different combinations.
    for (int i = 0; i < 51; ++i) lines.push_back("01－02");
    add(lines);
    stakes("100");
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(shown().back(),
              "合計金額入力画面で一度、止まるモードを選択している場合\r\n一度に投票件数が５０件を超える投票は"
              "できません。");
    EXPECT_EQ(runner.runs, 0);
    // Row 51 is the last bet, because the heading is row 0. Removing it leaves exactly 50 bets,
    // which the limit still lets through.
    area.GridKaimeLst().removeItem(51);
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(runner.handed.size(), 50u);
}

// Sorts the list before voting, so that a row's position and its number differ, and accepts only
// some of the bets.
TEST_F(VoteTest, AcceptedBetsAreWrittenBackByListNumberAndSaved) {
    addWithOdds({"2.0", "3.0", "4.0"});
    area.cmdFIX_Click({"1－8\r\n", 2, -1, false});
    area.cmdFIX_Click({"03→01→12\r\n", 7, -1, false});
    stakes("1,200");
    // The records are handed over in the order shown, so the trifecta, number 5, comes first.
    area.GridKaimeLst_Click(0, kNo);
    area.GridKaimeLst_Click(0, kNo);  // descending: Ｎｏ 5 4 3 2 1
    // Accepts numbers 2, 4 and 5. In the descending list these are rows 4, 2 and 1, which gives
    // the marks 済, 済, blank, 済, blank checked below.
    runner.onRun = [](std::vector<IpatVoteRec>& recs) {
        for (auto& r : recs)
            if (r.ListNo == "2" || r.ListNo == "4" || r.ListNo == "5") ScriptedRunner::accept(r);
        return true;
    };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    ASSERT_EQ(runner.handed.size(), 5u);
    const IpatVoteRec& trifecta = runner.handed[0];
    EXPECT_EQ(trifecta.RaceKey, kRaceKey);
    EXPECT_EQ(trifecta.SikiCD, 7);
    EXPECT_EQ(trifecta.Kumi1 + "|" + trifecta.Kumi2 + "|" + trifecta.Kumi3, "03|01|12");
    // A stake of 1,200 makes 12 units of 100.
    EXPECT_EQ(trifecta.Maisuu, 12);
    EXPECT_EQ(trifecta.ListNo, "5");
    // This bet was entered as 1－8, and its numbers stay single digits without a leading zero.
    EXPECT_EQ(runner.handed[1].Kumi1 + runner.handed[1].Kumi2, "18");
    // Number 4 was accepted later, but this copy was taken before that.
    EXPECT_EQ(runner.handed[1].VoteStat, 0);

    EXPECT_EQ(column(kNo), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"済", "済", "", "済", ""}));
    // The accepted rows are at 2 rather than 1 because the save has already succeeded.
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2", "0", "2", "0"}));
    EXPECT_EQ(column(kReceipt), (std::vector<std::string>{"0000", "0000", "", "0000", ""}));
    EXPECT_EQ(area.GridKaimeLst().format(1, kVoteMark).backColor, listcolors::kLightCyan);
    // The receipt number is kept in the grid, but a width of 0 hides its column.
    EXPECT_EQ(area.GridKaimeLst().colWidth(kReceipt), 0);
    const std::string file = fileText(kVoteFile);
    // One line per accepted bet; the two bets left over are not written.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3);
    EXPECT_NE(file.find("03→01→12"), std::string::npos);
    EXPECT_EQ(host.buyIns, std::vector<bool>{true});
    EXPECT_EQ(runner.finished, std::vector<bool>{true});
    EXPECT_TRUE(IpatVoteList.empty());

    // The rows left over can be voted again; a vote the runner ends early with nothing accepted
    // changes nothing, and the runner still reports its end.
    runner.onRun = [](std::vector<IpatVoteRec>&) { return false; };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    // Only numbers 3 and 1 are still unvoted, so two records go out this time.
    EXPECT_EQ(runner.handed.size(), 2u);
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2", "0", "2", "0"}));
    // The second vote also ends with true although run returned false: the value speaks of saving,
    // and there was nothing left unsaved.
    EXPECT_EQ(runner.finished, (std::vector<bool>{true, true}));
}

// However the vote ends (a failure after some bets were accepted, a run-time error), the accepted
// rows are marked and written before the runner reports the end; the runner may keep them earlier
// itself (before a box), and writing them again adds nothing.
TEST_F(VoteTest, EveryEndOfTheVoteKeepsWhatWasAccepted) {
    struct Case {
        const char* name;
        bool keepEarly;
        bool throws;
    } cases[] = {{"failure", false, false}, {"kept before a box, then failure", true, false},
                 {"run-time error", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed because a later case would otherwise count the lines of an earlier
        // one.
        std::filesystem::remove(dir() / kVoteFile);
        // An empty list, as the window starts with it.
        area.GridKaimeLst().setRows(2);
        // Rows set to 2 leave the heading and one row, which is blanked here. The three new bets
        // then take up the list from row 1, as the check of the combinations confirms.
        for (int col = 0; col < kColumns; ++col) setCell(1, col, "");
        box.clear();
        addWithOdds({"2.0", "3.0", "4.0"});
        stakes("100");
        ASSERT_EQ(column(kKumi), (std::vector<std::string>{"01－02", "01－03", "01－04"}));
        runner.finished.clear();
        std::function<bool()> writeBack;
        // The callback is passed on before run starts, so onRun below can already use it.
        runner.onWriteBack = [&](std::function<bool()> w) { writeBack = std::move(w); };
        std::vector<std::string> fileAtEnd;
        // Reads the file at the moment finish is called. Reading it after the vote could not tell
        // whether the save came before or after that call.
        runner.onFinish = [&] { fileAtEnd = {fileText(kVoteFile)}; };
        runner.onRun = [&](std::vector<IpatVoteRec>& recs) {
            ScriptedRunner::accept(recs[0]);
            ScriptedRunner::accept(recs[2]);
            if (c.keepEarly) {
                // Called twice here, and the vote writes back once more when it ends. The file
                // must still hold two lines, so a row already saved is not appended again.
                EXPECT_TRUE(writeBack());
                const auto marks = column(kVoteMark);
                EXPECT_EQ(std::count(marks.begin(), marks.end(), "済"), 2);
                EXPECT_TRUE(writeBack());
            }
            // The exception must be dealt with inside cmdIpatGo_Click; if it came through, the
            // checks below would not be reached. By then recs[0] and recs[2] are accepted and must
            // still be saved.
            if (c.throws) throw std::runtime_error("broken");
            return false;
        };
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatGo_Click(runner);
        EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"済", "", "済"}));
        EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "0", "2"}));
        EXPECT_EQ(runner.finished, std::vector<bool>{true});
        // Exactly one entry means that finish was called, and only once.
        ASSERT_EQ(fileAtEnd.size(), 1u);
        EXPECT_EQ(std::count(fileAtEnd[0].begin(), fileAtEnd[0].end(), '\n'), 2);
        EXPECT_TRUE(IpatVoteList.empty());
        // If the busy state outlived a failed vote, the commands that are refused during a vote
        // would stay refused.
        EXPECT_FALSE(area.voteBusy());
    }
}

TEST_F(VoteTest, FailedSaveIsShownAndVotedRowsStayUntilSaved) {
    addWithOdds({"2.0", "3.0"});
    stakes("100");
    {
        // The limit makes saving fail and lasts until the end of this block. The same save is
        // tried again after it and succeeds.
        FileSizeLimit limit(10);
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatGo_Click(runner);
        EXPECT_EQ(shown().back(),
                  "投票は受け付けられましたが、投票済の買い目を保存できませんでした。\r\n"
                  "保存できるまで、このレースの買い目はそのまま残ります。");
        // The mask 0xF0 picks the icon bits out of the message box style, leaving out the buttons.
        EXPECT_EQ(box.shown().back().style & 0xF0, mb::kIconStop);
        // State 1 keeps the bets apart from saved ones: they are bought, but still have to be
        // written.
        EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"1", "1"}));
        EXPECT_EQ(runner.finished, std::vector<bool>{false});
        // The failed save leaves no part of a line in the file.
        EXPECT_EQ(fileText(kVoteFile), "");
        // Leaving the race saves them again; while that fails the window stays on the race.
        box.clear();
        EXPECT_NE(area.CombiSave(), LeaveSave::Done);
        EXPECT_EQ(shown(), std::vector<std::string>{"投票済の買い目を保存できませんでした。\r\n保存できるまで"
                                                    "、このレースの買い目はそのまま残ります。"});
        // Nor do other commands drop them from the screen.
        box.setNextAnswer(mb::kResultYes);
        // Even with Yes queued, the heading and both bets must remain, since the grid holds the
        // only record of these purchases.
        area.cmdBUYINS_Click();
        EXPECT_EQ(area.GridKaimeLst().rows(), 3);
    }
    // With room to write again, the retry saves both rows and moves them from 1 to 2.
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2"}));
    EXPECT_TRUE(exists(kVoteFile));
}

TEST_F(VoteTest, NothingChangesTheListWhileAVoteRuns) {
    addWithOdds({"2.0", "3.0"});
    stakes("100");
    // Marks row 1 for deletion, so that cmdDEL_Click would have something to remove if it were let
    // through.
    setCell(1, kDelete, "ν");
    // Calls the commands from inside run, as clicks arriving during a vote would. Deleting or
    // sorting now could leave a record without its row or with the wrong one.
    runner.onRun = [&](std::vector<IpatVoteRec>& recs) {
        EXPECT_TRUE(area.voteBusy());
        box.setNextAnswer(mb::kResultYes);
        area.cmdDEL_Click();
        area.GridKaimeLst_Click(0, kOdds);
        area.GridKaimeLst_Click(0, kNo);
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatSim_Click();
        // A nested vote would enter this same lambda again, so a run count of 1 shows that it was
        // refused.
        area.cmdIpatGo_Click(runner);
        area.cmdBUYINS_Click();
        area.cmdCombiDisp_Click();
        area.cmdCalc_Click(2);
        EXPECT_NE(area.CombiSave(), LeaveSave::Done);
        // Accepted after all the attempts; the mark must still land on number 2.
        ScriptedRunner::accept(recs[1]);
        return true;
    };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_FALSE(area.voteBusy());
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"", "済"}));
    int refusals = 0;
    for (const auto& s : shown()) refusals += s == "投票処理中です。終了するまでお待ち下さい。";
    // Nine calls were made during the vote. The bound of 7 leaves room for up to two that are
    // refused without this box.
    EXPECT_GE(refusals, 7);
}

TEST_F(VoteTest, SimulatedVoteMarksSavesAndShowsInHistory) {
    addWithOdds({"2.0", "3.0"});
    stakes("500");
    // A deletion mark does not keep the bet out of the vote, and voting clears it.
    setCell(1, kDelete, "ν");
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(shown(), std::vector<std::string>{"シミュレーションモードで投票します。よろしいですか？"});
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"仮", "仮"}));
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2"}));
    // A simulated vote uses the fixed receipt number 9999 and the account 0, which tell its rows
    // from real ones, as the mark 仮 does.
    EXPECT_EQ(column(kReceipt), (std::vector<std::string>{"9999", "9999"}));
    EXPECT_EQ(column(kDelete), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(column(kAccount), (std::vector<std::string>{"0", "0"}));
    EXPECT_FALSE(cell(1, kVoteTime).empty());
    EXPECT_EQ(host.buyIns, std::vector<bool>{true});
    EXPECT_EQ(host.contestOffers, 1);
    const std::string file = fileText(kVoteFile);
    EXPECT_NE(file.find("\"2\",\"3\""), std::string::npos);
    EXPECT_NE(file.find("\"9999\""), std::string::npos);

    Grid hist(1, 30, 1, 0);
    int32_t count = 0;
    // Reads the bets back through the history code, so the file written above must also be in the
    // form that the history expects. The dates span the whole of 2024, which includes the race
    // day.
    ASSERT_TRUE(VoteCsvHist(hist, "20240101", "20241231", "", "9999", count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(hist.text(1, hist::kReceipt), "9999");

    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(shown().back(), "未投票の買い目はありません。");

    // A zero stake on an unvoted row stops before anything is marked.
    addWithOdds({"4.0", "5.0"});
    // Row 3 gets a valid stake and row 4 none. Both stay at state 0, so the check covers the new
    // rows before the first one is marked.
    setCell(3, kStake, "100");
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(shown().back(), "購入額０円の買い目があります。投票を中止します。");
    EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2", "0", "0"}));
}

// One combination and the three parts expected from it; parts that do not exist are empty.
struct SplitCase {
    int16_t siki;
    std::string kumi, k1, k2, k3;
};

TEST(IpatVoteRecTest, SplitUnitsAndValidity) {
    // The parts keep their digits as written, so 3－7 gives 3 and 7 without zeros. The last entry,
    // type 8, gives three empty parts although its text is a number.
    const std::vector<SplitCase> cases = {
        {0, "05", "05", "", ""},
        {1, "12", "12", "", ""},
        {2, "3－7", "3", "7", ""},
        {3, "01－12", "01", "12", ""},
        {5, "01→12", "01", "12", ""},
        {7, "01→12→05", "01", "12", "05"},
        {6, "01－02－03", "01", "02", "03"},
        {8, "01", "", "", ""},
    };
    for (const auto& c : cases) {
        std::string a, b, d;
        SplitKumi(c.siki, c.kumi, a, b, d);
        EXPECT_EQ(a + "|" + b + "|" + d, c.k1 + "|" + c.k2 + "|" + c.k3) << c.kumi;
    }
    EXPECT_EQ(Maisuu("1,200"), 12);
    // Halves go to the even unit: 250 is 2.5 and becomes 2, while 350 is 3.5 and becomes 4. Stakes
    // like these must be refused by IsVotableStake, or the units would not match the amount.
    EXPECT_EQ(Maisuu("250"), 2);
    EXPECT_EQ(Maisuu("350"), 4);
    EXPECT_FALSE(Maisuu("x"));
    // Commas are allowed, and both ends of the range are covered: 100 and 999,900.
    for (auto s : {"100", "1,000", "999,900"}) EXPECT_TRUE(IsVotableStake(s)) << s;
    for (auto s : {"0", "50", "150", "-100", "1,000,000", "", "100.5"}) EXPECT_FALSE(IsVotableStake(s)) << s;
    // Type 2 takes single digits from 1 to 8 and may repeat one, as in 1－1. The other types here
    // take two digits from 01 to 18.
    for (auto [t, k] : std::vector<std::pair<std::string, std::string>>{
             {"0", "01"}, {"1", "18"}, {"2", "1－1"}, {"2", "8－8"}, {"4", "01－18"}, {"7", "18→01→02"}})
        EXPECT_TRUE(IsVotableKumi(t, k)) << t << k;
    // Among the refusals are a number without its leading zero, a repeat that is not adjacent
    // (01－02－01), a missing third number and types that do not exist.
    for (auto [t, k] : std::vector<std::pair<std::string, std::string>>{{"0", "00"},
                                                                        {"0", "19"},
                                                                        {"0", "1"},
                                                                        {"2", "0－1"},
                                                                        {"2", "9－1"},
                                                                        {"3", "01－01"},
                                                                        {"5", "02→02"},
                                                                        {"6", "01－02－01"},
                                                                        {"7", "01→02"},
                                                                        {"x", "01"},
                                                                        {"10", "01"},
                                                                        {"3", "ab－cd"}})
        EXPECT_FALSE(IsVotableKumi(t, k)) << t << k;
}

}  // namespace
}  // namespace kestrova::test
