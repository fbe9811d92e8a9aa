// The vote runner's answers about a pass whose outcome is unknown, without a browser: what is
// taken as bought without asking, what the question shows, the time an answered pass's rows carry,
// and a vote refused when the settings file cannot keep the member of the account in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/FileIO.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ProgramClock.h"
#include "core/ScriptedDialogs.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/JournalBets.h"
#include "ipat/PassRows.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/MachineZone.h"
#include "support/Sandbox.h"
#include "ui/ipat/QtIpatVoteRunner.h"
#include "ui/ipat/frmIpatBets.h"

namespace kestrova::test {
namespace {

// Sunday's race, 馬連 01－05 of 1,000 yen bought under Sunday's receipt 0003, with Saturday's
// purchase of the same bet under Saturday's receipt 0003 in the list beside it.
constexpr const char* kSundayRace = "2024060205030611";
constexpr const char* kMember = "a1b2c3d4e5f60718";
constexpr const char* kSendTime = "2024/06/02 10:00:00";

// On a machine set to New York, the program's clock at Sunday noon in Japan; a pass sent at 10:00
// that morning whose outcome is unknown, its receipt number 0003 noted, its file's total not its
// bets' sum.
class VoteRunnerAnswerTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::filesystem::create_directories(dir() / "appdata" / "IpatLst");
        m_settle = IpatSettleSec;
        IpatSettleSec = 0;
        journal = IpatJournal::Default();
        runner = std::make_unique<QtIpatVoteRunner>(nullptr, nullptr, QtIpatVoteRunner::Hooks{},
                                                    IpatTimeouts(), IpatJournal::Default());
        ASSERT_NO_FATAL_FAILURE(unknownPass());
    }
    // The pass sent at 10:00 and still unknown at noon, alone in the journal.
    void unknownPass() {
        std::filesystem::remove_all(journal.folder());
        SetProgramClock([] { return JapanMoment(2024, 6, 2, 10, 0, 0); });
        pass = test::pass({quinella()});  // of slot 1, by kMember
        pass.raceKey = kSundayRace;
        std::string error;
        ASSERT_TRUE(journal.begin(pass, error)) << error;
        ASSERT_TRUE(journal.settle(pass.id, JournalState::Unknown, "", "", error)) << error;
        ASSERT_TRUE(journal.noteReceipt(pass.id, "0003", -1, error)) << error;
        const std::string file = journal.folder() + "/" + pass.id + ".pass";
        std::string text = readFile(file);
        text.replace(text.find("total\t1000\n"), 11, "total\t99900\n");
        writeFile(file, text);
        SetProgramClock([] { return JapanMoment(2024, 6, 2, 12, 0, 0); });
    }
    void TearDown() override {
        SetProgramClock({});
        SetBetChooser({});
        IpatSettleSec = m_settle;
        Sandbox::TearDown();
    }
    static JournalBet quinella() { return bet("3", "01－05", "1000", "1", kSundayRace); }
    // The bet window's record of the same bet, still to be voted.
    static std::vector<IpatVoteRec> records() {
        IpatVoteRec rec;
        rec.RaceKey = kSundayRace;
        rec.SikiCD = 3;
        rec.Kumi1 = "01";
        rec.Kumi2 = "05";
        rec.Maisuu = 10;
        rec.ListNo = "1";
        return {rec};
    }
    // Writes one bought row of the quinella into the purchase list.
    static void listRow(const std::string& account, const std::string& receipt, const std::string& time) {
        Grid grid(2, kColumns, 1, 0);
        const JournalBet b = quinella();
        for (int c = 0; c < kColumns; ++c) grid.setText(1, c, b.cells[c]);
        grid.setText(1, kVoteState, "1");
        grid.setText(1, kVoteMark, "済");
        grid.setText(1, kAccount, account);
        grid.setText(1, kReceipt, receipt);
        grid.setText(1, kVoteTime, time);
        ASSERT_TRUE(VoteGridToCsv(kSundayRace, grid));
    }
    std::vector<PurchaseRecord::Fields> listRows() const {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kSundayRace), PurchaseRecord::Kind::Purchase, rows, damaged,
                             error);
        return rows;
    }
    JournalPass current() const {
        JournalPass p;
        EXPECT_TRUE(journal.find(pass.id, p));
        return p;
    }
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& b : boxes.shown())
            if (b.text.rfind("購入されたかどうか確認できていないIPAT投票があります。", 0) == 0)
                out.push_back(b.text);
        return out;
    }

    MachineZone machine{MachineZone::kNewYork};
    ScriptedMessageBox boxes;
    ScriptedInputBox input;
    // Made in SetUp, inside the sandbox.
    IpatJournal journal{""};
    JournalPass pass;
    std::unique_ptr<QtIpatVoteRunner> runner;

private:
    int32_t m_settle = 0;
};

// Only a row of the pass's own IPAT day and member answers "bought" without asking: Saturday's row
// under receipt 0003 (of the earlier form, vote time 2024/06/01 19:40, or with its day and
// member), a row of the earlier form of that Sunday (which tells no member) or none leave the
// question, which shows the bets' sum and the send time in Japan.
TEST_F(VoteRunnerAnswerTest, OnlyARowOfItsOwnDayAndMemberAnswersWithoutAsking) {
    const struct Case {
        const char* name;
        std::string account, time;
        bool asked;
    } cases[] = {
        {"Saturday's row of the earlier form", "1", "2024/06/01 19:40", true},
        {"Saturday's row", PurchaseAccountCell("1", "20240601", kMember), "2024/06/01 19:40:00", true},
        {"a row of the earlier form that Sunday", "1", "2024/06/02 10:00:05", true},
        {"another member's row that Sunday", PurchaseAccountCell("1", "20240602", "ffeeddccbbaa9988"),
         "2024/06/02 10:00:05", true},
        {"no row", "", "", true},
        {"its own row", PurchaseAccountCell("1", "20240602", kMember), "2024/06/02 10:00:05", false},
    };
    const std::string fileText = readFile(journal.folder() + "/" + pass.id + ".pass");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(RaceFilePaths::Vote(kSundayRace));
        writeFile(journal.folder() + "/" + pass.id + ".pass", fileText);
        if (!c.account.empty()) {
            ASSERT_NO_FATAL_FAILURE(listRow(c.account, "0003", c.time));
        }
        boxes.clear();
        auto recs = records();
        runner->AskUnknown(kSundayRace, recs);  // the question is cancelled: not checked yet
        const auto asked = questions();
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(current().state, c.asked ? JournalState::Unknown : JournalState::Bought);
        EXPECT_EQ(recs[0].VoteStat, 0);
        if (c.asked) {
            EXPECT_NE(asked[0].find("1件　合計 1,000円　送信 2024/06/02 10:00:00"), std::string::npos)
                << asked[0];
        } else {
            EXPECT_EQ(current().time, kSendTime);
        }
    }
}

// A pass answered "bought", whole or bet by bet, is the purchase made when it was sent: its rows
// (the bet window's record, and the row the recovery writes) carry that time, not the answer's.
TEST_F(VoteRunnerAnswerTest, AnAnsweredPassesRowsCarryItsSendTime) {
    const std::string sunday = PurchaseAccountCell("1", "20240602", kMember);
    for (const bool each : {false, true}) {
        SCOPED_TRACE(each ? "bet by bet" : "the whole pass");
        if (each) {
            // Answered again from the start: the first answer's pass and rows are gone.
            std::filesystem::remove(RaceFilePaths::Vote(kSundayRace));
            ASSERT_NO_FATAL_FAILURE(unknownPass());
            SetBetChooser([](const BetQuestion& q) {
                BetChoice c;
                c.answered = true;
                c.bought.assign(q.bets.size(), true);
                c.receipt = "0003";
                return c;
            });
        }
        boxes.setNextAnswer(mb::kResultYes);                         // bought
        boxes.setNextAnswer(each ? mb::kResultNo : mb::kResultYes);  // every bet, or some
        input.setNextAnswer("0003");
        auto recs = records();
        EXPECT_TRUE(runner->AskUnknown(kSundayRace, recs));
        EXPECT_EQ(recs[0].VoteStat, 9);
        EXPECT_EQ(recs[0].AcctNo, sunday);
        EXPECT_EQ(recs[0].UkeNo, "0003");
        EXPECT_EQ(recs[0].VoteTime, kSendTime);
        EXPECT_EQ(current().state, JournalState::Bought);
        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0) << ::testing::PrintToString(errors);
        const auto rows = listRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][kVoteTime], kSendTime);
        EXPECT_EQ(rows[0][kAccount], sunday);
    }
}

// The settings file cannot keep the member tag of the slot in use (here a folder stands in its
// place): the box names the file, nothing is sent and no purchase is recorded without its member.
TEST_F(VoteRunnerAnswerTest, AVoteIsRefusedWhenTheSettingsFileCannotKeepTheMember) {
    std::filesystem::remove_all(journal.folder());
    std::filesystem::create_directories(IniFilePath());
    const std::string acct = IpatAcctNo;
    const int16_t mode = IpatVoteMode;
    IpatAcctNo = "1";
    IpatVoteMode = 0;
    auto recs = records();
    EXPECT_FALSE(runner->run(recs));
    runner->finish(false);
    IpatAcctNo = acct;
    IpatVoteMode = mode;
    EXPECT_EQ(recs[0].VoteStat, 0);
    EXPECT_TRUE(journal.passes().empty());
    bool named = false;
    for (const auto& b : boxes.shown()) named = named || b.text.find(IniFilePath()) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(boxes.shown().size());
}

// A pass bought whose row an earlier run wrote to the purchase list, not recorded saved, voted
// again while every flush under the purchase lists' folder fails: the vote's recovery cannot write
// the list whole again. The bet is left out with the box for a row written and not yet confirmed,
// and the vote's end names the list in doubt with what a power cut may cost.
TEST_F(VoteRunnerAnswerTest, ABetLockedByAPassWhoseRewriteFailedGetsTheBoxThatSaysWhy) {
    std::filesystem::remove_all(journal.folder());
    SetProgramClock([] { return JapanMoment(2024, 6, 2, 10, 0, 0); });
    pass = test::pass({quinella()});
    pass.raceKey = kSundayRace;
    std::string error;
    ASSERT_TRUE(journal.begin(pass, error)) << error;
    ASSERT_TRUE(journal.settle(pass.id, JournalState::Bought, "0003", kSendTime, error)) << error;
    ASSERT_TRUE(journal.find(pass.id, pass));
    SetProgramClock([] { return JapanMoment(2024, 6, 2, 12, 0, 0); });
    Grid rows = windowRowsOf(pass);
    ASSERT_TRUE(VoteGridToCsv(kSundayRace, rows));
    const std::string list = RaceFilePaths::Vote(kSundayRace);
    const std::string lists = std::filesystem::path(list).parent_path().string();
    SetFlushFault([&lists](const std::string& path) { return PathWithin(path, lists); });
    auto recs = records();
    runner->run(recs);
    runner->finish(true);
    SetFlushFault({});
    EXPECT_EQ(recs[0].VoteStat, -1);  // left out
    EXPECT_FALSE(current().saved);
    std::vector<std::string> texts;
    for (const auto& b : boxes.shown()) texts.push_back(b.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(ipat_vote_text::kBoughtUnconfirmedLocked)),
              1)
        << ::testing::PrintToString(texts);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(ipat_vote_text::kBoughtLocked)), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("有効な買い目がありません。")), 0);
    bool named = false;
    for (const std::string& t : texts)
        named = named || (t.find(list) != std::string::npos &&
                          t.find(ipat_vote_text::kUnconfirmedPurchaseList) != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(texts);
}

}  // namespace
}  // namespace kestrova::test
