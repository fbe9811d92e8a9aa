// A bought bet is never offered again, against the stand-in IPAT site through the bet window's
// purchase list and the real vote runner: a saved list voted leaves the saved file (also by a
// simulated vote), a partial answer short of the balance's rise is asked again, rows added after
// a failed write are voted and not taken for the bought pass, a pass is written once whoever
// writes it, the end box tells whether the list holds a pass, and a vote's completion is its own.
// Each ends with the ledger proof: the ledger's bets are the purchase-list file's rows and nothing
// was bought twice.
#include <gtest/gtest.h>

#include <stdexcept>

#include "VoteWebFixture.h"
#include "ipat/AnswerWeighing.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/PurchaseList.h"

namespace kestrova::test {
namespace {

std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

constexpr const char* kSaveQuestion = "未投票の買い目があります。";
constexpr const char* kSimQuestion = "シミュレーションモードで投票します。よろしいですか？";
constexpr const char* kShortCheckStart = "チェックが付いている買い目の合計は";

class IpatPassRowsWebTest : public IpatVoteWebTest {
protected:
    void SetUp() override {
        IpatVoteWebTest::SetUp();
        IpatVoteMode = 0;
        std::error_code ec;
        std::filesystem::remove_all(RaceFilePaths::AppDataFolder("CombiLst"), ec);
        std::filesystem::create_directories(RaceFilePaths::AppDataFolder("CombiLst"));
        shortChecks.clear();
        shortCheckAnswers.clear();
        boxes.respond = [this](const std::string& text, int r) {
            // The save question: はい (overwrite); the simulated vote: yes.
            if (text.rfind(kSaveQuestion, 0) == 0 || text == kSimQuestion) return mb::kResultYes;
            if (text.rfind(kShortCheckStart, 0) == 0) {
                shortChecks.push_back(text);
                const bool yes = shortCheckAnswers.empty() || shortCheckAnswers.front();
                if (!shortCheckAnswers.empty()) shortCheckAnswers.erase(shortCheckAnswers.begin());
                return yes ? mb::kResultYes : mb::kResultNo;
            }
            return answer(text, r);
        };
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(RaceFilePaths::Vote(kRace), ec);
        IpatVoteWebTest::TearDown();
    }
    // The race left (its unvoted rows saved with はい) and opened again: the saved rows load.
    int reopen() {
        EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
        area.KaimeCls();
        int32_t found = 0;
        area.CombiDisp(found);
        return found;
    }
    // Rows added at the end of the list, unvoted.
    void addRows(const std::vector<Bet>& bets) {
        Grid added{2, kColumns, 1, 0};
        FillVoteGrid(added, kRace, bets);
        const int first = grid.rows();
        grid.setRows(first + static_cast<int>(bets.size()));
        for (int k = 0; k < static_cast<int>(bets.size()); ++k)
            for (int c = 0; c < kColumns; ++c)
                grid.setText(first + k, c, c == kNo ? std::to_string(first + k) : added.text(1 + k, c));
    }
    // The purchase list's file made unwritable and unreadable (a folder in its place), or not.
    static void blockList(bool blocked) {
        std::error_code ec;
        if (blocked)
            std::filesystem::create_directories(RaceFilePaths::Vote(kRace));
        else
            std::filesystem::remove(RaceFilePaths::Vote(kRace), ec);
    }
    bool savedFileExists() const { return std::filesystem::exists(RaceFilePaths::Combi(kRace)); }
    // The ledger proof without a further vote.
    void prove(size_t rows) {
        EXPECT_EQ(ledgerBets(), listBets());
        EXPECT_EQ(listFile().size(), rows);
        EXPECT_EQ(Suite().ipat->ledger().resubmitted(), 0);
        EXPECT_FALSE(IpatBusy::active());
    }

    std::vector<std::string> shortChecks;
    std::vector<bool> shortCheckAnswers;  // answers to the check, in order; yes when none is left
};

// A saved list reopened and voted whole is never offered again; voted in part, only the rest is;
// a simulated vote the same.
TEST_F(IpatPassRowsWebTest, ASavedListVotedIsNotOfferedAgain) {
    auto bets = mixedBets();
    bets.resize(10);
    fill(bets);
    ASSERT_EQ(reopen(), 10);
    vote();
    EXPECT_EQ(unvotedRows(), 0);
    EXPECT_FALSE(savedFileExists());
    EXPECT_EQ(reopen(), 0);
    prove(10);

    // Some voted: 6 saved rows, 2 of them dropped from the list before the vote.
    SetUp();
    bets = mixedBets();
    bets.erase(bets.begin(), bets.begin() + 20);
    bets.resize(6);
    fill(bets);
    ASSERT_EQ(reopen(), 6);
    grid.setRows(5);
    vote();
    EXPECT_EQ(unvotedRows(), 0);
    ASSERT_EQ(reopen(), 2);
    EXPECT_EQ(grid.text(1, kKumi), bets[4].kumi);
    EXPECT_EQ(grid.text(2, kKumi), bets[5].kumi);
    finishAndProve(6, 1);
    EXPECT_FALSE(savedFileExists());
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);

    // A simulated vote of a saved list.
    SetUp();
    fill(bets);
    ASSERT_EQ(reopen(), 6);
    area.cmdIpatSim_Click();
    EXPECT_EQ(unvotedRows(), 0);
    EXPECT_FALSE(savedFileExists());
    EXPECT_EQ(reopen(), 0);
    EXPECT_EQ(listFile().size(), 6u);
    EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
}

// The receipt was not read and stated no count; the balance rose by the pass's whole total. An
// answer ticking 1 of 8 is asked about once more, naming the ticked total and the rise; いいえ
// opens the list again and the whole pass ticked settles it: nothing is bought twice.
TEST_F(IpatPassRowsWebTest, PartialTicksShortOfAWholeRiseAreAskedAgain) {
    const long long total = fillEightUnderAnUncountedReceipt();
    allBought = false;
    shortCheckAnswers = {false};
    tickAnswer = [this](const BetQuestion& q) {
        BetChoice c = ledgerChoice(q);
        if (betQuestions.size() == 1) {
            c.bought.assign(q.bets.size(), false);
            c.bought[0] = true;
        }
        return c;
    };
    vote();
    siteNormal();
    ASSERT_EQ(betQuestions.size(), 2u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(std::count(betQuestions[1].ticked.begin(), betQuestions[1].ticked.end(), true), 1);
    ASSERT_EQ(shortChecks.size(), 1u);
    EXPECT_EQ(shortChecks[0], replaced(replaced(replaced(ipat_vote_text::kTickedShortOfRise, "%1",
                                                         YenText(mixedBets()[0].units * 100)),
                                                "%2", YenText(total)),
                                       "%3", YenText(total)));
    EXPECT_EQ(unvotedRows(), 0);
    tickAnswer = {};
    finishAndProve(8, 1);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
}

// A pass bought while the journal and the purchase list both fail to write: its rows wait in the
// window. Two rows identical to two of its bets are added, the pass is answered bought with its
// receipt: the waiting rows are the pass's, the two new rows are voted.
TEST_F(IpatPassRowsWebTest, RowsAddedAfterAFailedWriteAreVotedNotTakenForThePass) {
    auto bets = mixedBets();
    bets.resize(8);
    fill(bets);
    runner.journal().setWriteFault([](const JournalPass& p) { return p.state == JournalState::Bought; });
    blockList(true);
    vote();
    runner.journal().setWriteFault({});
    blockList(false);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u);
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(grid.text(r, kVoteState), "1") << r;
    addRows({bets[0], bets[1]});
    answerReceipt = purchases[0].receipt;
    vote();
    const auto all = Suite().ipat->ledger().purchases();
    ASSERT_EQ(all.size(), 2u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(all[1].bets.size(), 2u);
    EXPECT_EQ(grid.text(9, kReceipt), all[1].receipt);
    EXPECT_EQ(grid.text(10, kReceipt), all[1].receipt);
    finishAndProve(10, 0);
}

// Two votes whose writes fail, then a third once the disk is back: the journal's pass (answered
// with the receipt at a later time) and the window's waiting rows of it are one pass, written once.
TEST_F(IpatPassRowsWebTest, APassIsWrittenOnceWhenTheJournalAndTheWindowBothHoldIt) {
    auto bets = mixedBets();
    bets.resize(11);
    fill({bets.begin(), bets.begin() + 8});
    runner.journal().setWriteFault([](const JournalPass& p) { return p.state == JournalState::Bought; });
    blockList(true);
    vote();
    runner.journal().setWriteFault({});
    const auto first = Suite().ipat->ledger().purchases();
    ASSERT_EQ(first.size(), 1u);
    // The journal is back, the list is not: the pass is answered bought, two new rows are bought.
    addRows({bets[8], bets[9]});
    answerReceipt = first[0].receipt;
    vote();
    answerReceipt.clear();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 2u) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(listFile().empty());
    blockList(false);
    addRows({bets[10]});
    vote();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 3u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(unvotedRows(), 0);
    for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.text(r, kVoteState), "2") << r;
    prove(11);
}

// A pass answered bought whose rows are not in the window, while the purchase list cannot be
// written, and the vote then ends at the log-in: the end box says the list lacks the pass. The
// next vote writes it from the journal.
TEST_F(IpatPassRowsWebTest, EndBoxSaysTheListLacksAPassItCouldNotWrite) {
    auto bets = mixedBets();
    bets.resize(10);
    fill({bets.begin(), bets.begin() + 8});
    Suite().ipat->set("receipt_no_h2", "1");
    answerUnknown = false;
    vote();
    siteNormal();
    answerUnknown = true;
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
    const auto unknown = IpatJournal::Default().unknown(kRace);
    ASSERT_EQ(unknown.size(), 1u);
    // The race opened again (the rows not saved), two other rows composed.
    area.KaimeCls();
    fill({bets.begin() + 8, bets.end()});
    blockList(true);
    Suite().ipat->set("closed", "1");
    vote();
    EXPECT_EQ(questions, 2);
    const std::string lacks =
        replaced(replaced(replaced(ipat_vote_text::kJournalWriteFailed, "%1", unknown[0].id), "%2",
                          IpatJournal::Default().folder()),
                 "%3", ipat_vote_text::kJournalListNotSaved);
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), lacks), 1) << ::testing::PrintToString(texts);
    blockList(false);
    siteNormal();
    finishAndProve(10, 1);
}

// A vote completes and the side-panel refresh after it throws; the next vote ends before IPAT
// (the journal cannot be read) and reports no completion.
TEST_F(IpatPassRowsWebTest, ACompletionIsReportedOnlyByTheVoteThatCompleted) {
    QtIpatVoteRunner throwing{
        &registry, &grid, {[] { throw std::runtime_error("the panel failed"); }, {}}, kVoteTimeouts};
    auto bets = mixedBets();
    bets.resize(4);
    fill({bets.begin(), bets.begin() + 2});
    area.cmdIpatGo_Click(throwing);
    flush();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back().rfind("投票が完了しました。", 0), 0u);
    const std::string damaged = IpatJournal::Default().folder() + "/20260322110000-999.pass";
    std::ofstream(damaged) << "not a pass";
    addRows({bets[2], bets[3]});
    boxes.clear();
    area.cmdIpatGo_Click(throwing);
    flush();
    const auto texts = boxTexts();
    // The box names the journal's file that cannot be read.
    EXPECT_EQ(texts.back(), std::string(ipat_vote_text::kJournalUnreadable) + "\r\n" + damaged)
        << ::testing::PrintToString(texts);
    for (const auto& t : texts) EXPECT_EQ(t.find("投票が完了しました。"), std::string::npos) << t;
    std::filesystem::remove(damaged);
    finishAndProve(4, 1);
}

// The race's saved list cannot be read, or its update file is damaged, when a saved list is
// voted: the bought rows reach the purchase list all the same, one box names the file and why,
// a later vote is not refused, and the saved list, read again, offers none of the bought rows.
TEST_F(IpatPassRowsWebTest, TheBoughtRowsReachThePurchaseListWhateverBecomesOfTheSavedList) {
    enum class Fault { SavedListUnreadable, UpdateFileDamaged };
    for (Fault fault : {Fault::SavedListUnreadable, Fault::UpdateFileDamaged}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SetUp();
        auto bets = mixedBets();
        bets.resize(6);
        fill({bets.begin(), bets.begin() + 4});
        ASSERT_EQ(reopen(), 4);
        const std::string saved = RaceFilePaths::Combi(kRace), update = saved + ".voted";
        std::ifstream in(saved, std::ios::binary);
        const std::string savedBytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        if (fault == Fault::SavedListUnreadable) {
            std::filesystem::remove(saved);
            std::filesystem::create_directories(saved);  // read as an I/O error
        } else {
            std::ofstream(update, std::ios::binary) << "size=12";  // its line end cut off
        }
        boxes.clear();
        vote();
        ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
        EXPECT_EQ(unvotedRows(), 0);
        EXPECT_EQ(listFile().size(), 4u);
        const auto texts = boxTexts();
        const auto named = std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(kUnvotedNotUpdatedMessage) != std::string::npos &&
                   t.find(fault == Fault::SavedListUnreadable ? saved : update) != std::string::npos;
        });
        EXPECT_EQ(named, 1) << ::testing::PrintToString(texts);
        for (const auto& t : texts)
            EXPECT_EQ(t.find(ipat_vote_text::kJournalUnreadable), std::string::npos) << t;
        // A later vote goes through.
        addRows({bets[4], bets[5]});
        vote();
        EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u) << ::testing::PrintToString(boxTexts());
        EXPECT_EQ(unvotedRows(), 0);
        // The saved list read again (the file back in its place) offers none of the bought rows.
        if (fault == Fault::SavedListUnreadable) {
            std::filesystem::remove(saved);
            std::ofstream(saved, std::ios::binary) << savedBytes;
        }
        area.KaimeCls();
        int32_t found = -1;
        area.CombiDisp(found);
        EXPECT_EQ(found, 0);
        prove(6);
    }
}

// A saved list voted while the purchase list cannot be written; the program ends, the start-up
// recovery cannot write either; once the list can be written the race is opened (its saved rows
// load) and voted: the vote's own recovery writes the bought pass, and its rows are shown 済 with
// the receipt instead of being bought again.
TEST_F(IpatPassRowsWebTest, RowsTheVotesRecoveryWritesAreNotBoughtAgain) {
    auto bets = mixedBets();
    bets.resize(4);
    fill(bets);
    ASSERT_EQ(reopen(), 4);
    blockList(true);
    vote();
    const auto bought = Suite().ipat->ledger().purchases();
    ASSERT_EQ(bought.size(), 1u);
    // The program ends with the rows unwritten; the start-up recovery cannot write them either.
    area.KaimeCls();
    std::vector<std::string> errors;
    EXPECT_GT(IpatJournal::Default().recover(&SaveJournalPass, errors), 0);
    blockList(false);
    // The race opened: the saved rows load, unvoted.
    int32_t found = 0;
    area.CombiDisp(found);
    ASSERT_EQ(found, 4);
    vote();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(purchases[0].bets.size(), 4u);
    EXPECT_EQ(unvotedRows(), 0);
    // The rows carry the purchase as the list records it: its account cell (day and member) too.
    const auto list = listFile();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NE(list[0][kAccount].find('/'), std::string::npos) << list[0][kAccount];
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid.text(r, kVoteMark), "済") << r;
        EXPECT_EQ(grid.text(r, kReceipt), bought[0].receipt) << r;
        EXPECT_EQ(grid.text(r, kAccount), list[0][kAccount]) << r;
    }
    area.KaimeCls();
    area.CombiDisp(found);
    EXPECT_EQ(found, 0);
    prove(4);
}

// A bought pass the purchase list cannot take when the next vote starts: one box says which file
// failed and why (not that the vote's records cannot be read), and the other rows are voted.
TEST_F(IpatPassRowsWebTest, AListThatCannotTakeABoughtPassIsNamedAndOtherRowsVote) {
    auto bets = mixedBets();
    bets.resize(5);
    fill({bets.begin(), bets.begin() + 2});
    blockList(true);
    vote();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
    area.KaimeCls();  // the program ends with the pass unwritten
    fill({bets.begin() + 2, bets.begin() + 4});
    boxes.clear();
    vote();
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u) << ::testing::PrintToString(boxTexts());
    const std::string head = replaced(ipat_vote_text::kListNotWritten, "%1", "");
    const auto texts = boxTexts();
    const auto named = std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return t.rfind(head.substr(0, head.find("\r\n")), 0) == 0 &&
               t.find(RaceFilePaths::Vote(kRace)) != std::string::npos;
    });
    EXPECT_EQ(named, 1) << ::testing::PrintToString(texts);
    for (const auto& t : texts) EXPECT_EQ(t.find(ipat_vote_text::kJournalUnreadable), std::string::npos) << t;
    blockList(false);
    addRows({bets[4]});
    vote();
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 3u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(unvotedRows(), 0);
    prove(5);
}

// The balance rose by more than the unknown pass's total (a purchase made elsewhere on the
// account meanwhile) and the user ticks nothing: the second question is asked all the same, and
// "no" leaves the pass unknown and its rows locked.
TEST_F(IpatPassRowsWebTest, NothingTickedAgainstALargerRiseIsAskedAgain) {
    const long long total = fillEightUnderAnUncountedReceipt();
    allBought = false;
    confirmNotBought = false;
    tickAnswer = NothingTicked;
    // Once the pass is recorded, 500 yen are bought elsewhere on the account.
    const LedgerBet outside = ledgerBet(0, "18", "500");
    QTimer elsewhere;
    QObject::connect(&elsewhere, &QTimer::timeout, [&] {
        auto& ledger = Suite().ipat->ledger();
        if (ledger.purchases().size() != 1) return;
        ledger.buy(*ledger.order(ledger.addOrder("elsewhere", {outside})), IpatStandIn::kInetId,
                   Suite().ipat->dayKey(), "11:00:30");
        elsewhere.stop();
    });
    elsewhere.start(10);
    vote();
    elsewhere.stop();
    siteNormal();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
    ASSERT_EQ(betQuestions.size(), 1u) << ::testing::PrintToString(boxTexts());
    ASSERT_EQ(checkTexts.size(), 1u) << ::testing::PrintToString(boxTexts());
    // The question names the race as the bet window's title does.
    EXPECT_NE(betQuestions[0].text.find("2026年3月22日(日) 中山１１Ｒ　8件"), std::string::npos)
        << betQuestions[0].text;
    EXPECT_EQ(checkTexts[0], replaced(replaced(ipat_vote_text::kNotBoughtCheck, "%1", YenText(total + 500)),
                                      "%2", YenText(total)));
    EXPECT_EQ(IpatJournal::Default().unknown(kRace).size(), 1u);
    EXPECT_EQ(unvotedRows(), 8);
    // Answered bought from the ledger, then the proof without the purchase made elsewhere.
    allBought = true;
    confirmNotBought = true;
    tickAnswer = {};
    ASSERT_FALSE(Suite().ipat->ledger().purchases().empty());
    answerReceipt = Suite().ipat->ledger().purchases()[0].receipt;
    vote();
    EXPECT_EQ(unvotedRows(), 0);
    auto ledger = ledgerBets();
    ledger.erase(std::find(ledger.begin(), ledger.end(), outside));
    EXPECT_EQ(ledger, listBets());
    EXPECT_EQ(listFile().size(), 8u);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
}

// A pass file whose stake is beyond what the program writes (it would overflow the sums) is
// unreadable: the vote is refused, the box names that file, nothing is bought; once it is gone
// the vote goes through.
TEST_F(IpatPassRowsWebTest, AHugeStakeInAPassFileIsUnreadableAndNamed) {
    auto bets = mixedBets();
    bets.resize(4);
    fill(bets);
    JournalPass huge;
    huge.raceKey = kRace;
    huge.acctNo = "1";
    JournalBet b;
    b.cells.assign(kColumns, "");
    b.cells[kRaceKey1] = std::string(kRace).substr(0, 14);
    b.cells[kRaceKey2] = std::string(kRace).substr(14);
    b.cells[kSikiCd] = "3";
    b.cells[kKumi] = "01－02";
    b.cells[kStake] = "9223372036854775800";
    huge.bets = {b, b};
    huge.state = JournalState::Unknown;
    huge.id = "20260322105900-001";
    std::filesystem::create_directories(IpatJournal::Default().folder());
    const std::string file = IpatJournal::Default().folder() + "/" + huge.id + ".pass";
    std::ofstream(file, std::ios::binary) << JournalPassText(huge);
    vote();
    EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
    const auto texts = boxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), std::string(ipat_vote_text::kJournalUnreadable) + "\r\n" + file)
        << ::testing::PrintToString(texts);
    EXPECT_EQ(unvotedRows(), 4);
    std::filesystem::remove(file);
    finishAndProve(4, 1);
}

}  // namespace
}  // namespace kestrova::test
