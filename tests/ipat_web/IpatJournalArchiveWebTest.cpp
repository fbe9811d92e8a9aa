// The vote over a journal holding years of earlier passes: a journal that kept every pass is
// brought to the archive layout by the vote's own recovery, without a question, and the vote then
// buys each bet once; a pass unknown since an earlier day still locks its rows and is asked about.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "support/JournalPasses.h"

namespace kestrova::test {
namespace {

// The journal's own folder: how many pass files it holds.
size_t livePassFiles() {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(IpatJournal::Default().folder(), ec))
        n += e.path().extension() == ".pass" ? 1 : 0;
    return n;
}

TEST_F(IpatVoteWebTest, JournalThatKeptEveryPassIsConvertedOnceThenTheVoteBuysEachBetOnce) {
    IpatJournal journal = IpatJournal::Default();
    ASSERT_TRUE(WriteEarlierPasses(journal, 2000, EarlierLayout::Unretired));
    ASSERT_EQ(livePassFiles(), 2000u);
    const auto bets = mixedBets();
    fill(bets);
    IpatVoteMode = 0;
    // No page of this vote hangs: the conversion beside it on a loaded machine does not turn a slow
    // page into a failed step.
    votePatiently();
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 3u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(questions, 0);
    for (const std::string& text : boxTexts())
        EXPECT_EQ(text.find("IPAT投票の記録フォルダー"), std::string::npos) << text;
    // The earlier passes and this vote's three are all in the archive, the journal's folder is empty.
    EXPECT_EQ(livePassFiles(), 0u);
    EXPECT_EQ(journal.passes().size(), 2003u);
    JournalPass earliest;
    ASSERT_TRUE(journal.find(EarlierPass(0).id, earliest));
    EXPECT_EQ(earliest.raceKey, EarlierPass(0).raceKey);
    finishAndProve(120, 1);
    EXPECT_EQ(Suite().ipat->ledger().bets().size(), 120u);
}

TEST_F(IpatVoteWebTest, PassUnknownSinceAnEarlierDayLocksItsRowsAndIsAskedAbout) {
    IpatJournal journal = IpatJournal::Default();
    ASSERT_TRUE(WriteEarlierPasses(journal, 1000, EarlierLayout::Archived));
    auto bets = mixedBets();
    bets.resize(20);
    fill(bets);
    // Submitted in December and never answered; IPAT has no purchase of it.
    JournalPass old;
    old.id = "20251221113000-001";
    old.raceKey = kRace;
    old.acctNo = "1";
    old.state = JournalState::Unknown;
    for (int r = 1; r <= 2; ++r) {
        JournalBet b;
        for (int c = 0; c < kColumns; ++c) b.cells.push_back(grid.text(r, c));
        old.totalYen += std::atoll(b.stake().c_str());
        old.bets.push_back(b);
    }
    std::filesystem::create_directories(journal.folder());
    std::ofstream(journal.folder() + "/" + old.id + ".pass", std::ios::binary) << JournalPassText(old);

    // Not answered: its two rows are left out, the others are bought. No page of these votes hangs:
    // each waits for its pages as long as the program does, however busy the machine.
    answerUnknown = false;
    IpatVoteMode = 0;
    votePatiently();
    EXPECT_EQ(questions, 1);
    ASSERT_FALSE(questionTexts.empty());
    EXPECT_NE(questionTexts[0].find("送信 2025/12/21 11:30:00"), std::string::npos) << questionTexts[0];
    const auto texts = boxTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(ipat_vote_text::kLocked)), texts.end());
    EXPECT_EQ(unvotedRows(), 2);
    EXPECT_EQ(Suite().ipat->ledger().bets().size(), 18u);
    EXPECT_TRUE(journal.isLocked(kRace, grid.text(1, kSikiCd), grid.text(1, kKumi), grid.text(1, kStake)));

    // Answered "not bought" at the next vote: retired, and its rows are voted once.
    answerUnknown = true;
    finishAndProve(20, 1, true);
    EXPECT_EQ(questions, 2);
    JournalPass answered;
    ASSERT_TRUE(journal.find(old.id, answered));
    EXPECT_EQ(answered.state, JournalState::NotBought);
    EXPECT_TRUE(std::filesystem::exists(journal.archivePathOf(old.id)));
    EXPECT_EQ(livePassFiles(), 0u);
}

}  // namespace
}  // namespace kestrova::test
