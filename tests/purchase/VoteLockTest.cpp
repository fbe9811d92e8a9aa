// A bet that an IPAT vote may already have bought is not voted by the simulated vote either.
#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "purchase/IpatVoteRec.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// IpatBetLocked lives outside the fixture, so whatever a test assigns to it would still be in
// force for the next test.
class VoteLockTest : public PurchaseTest {
protected:
    void TearDown() override {
        // The lambdas assigned below capture locals of the test body by reference. Those locals
        // are gone by now, so the hook is emptied before the base class cleans up.
        IpatBetLocked = {};
        PurchaseTest::TearDown();
    }
};

TEST_F(VoteLockTest, SimulatedVoteRefusesALockedBetAndMarksNothing) {
    addWithOdds({"2.0", "3.0"});
    for (int r = 1; r <= 2; ++r) setCell(r, kStake, "500");
    std::vector<std::string> asked;
    // Only the second bet is reported as locked. That neither row gets a mark shows that the bets
    // are checked before the first one is marked.
    IpatBetLocked = [&](const std::string& race, const std::string& siki, const std::string& kumi,
                        const std::string& stake) {
        asked.push_back(race + "/" + siki + "/" + kumi + "/" + stake);
        return kumi == "01－03" ? IpatBetLock::MaybeBought : IpatBetLock::None;
    };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(shown().back(), kIpatBetLockedText);
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(asked.front(), std::string(kRaceKey) + "/3/01－02/500");

    // A bet known bought is never asked about: the box says where its row is, the strongest reason
    // of the rows told.
    const struct {
        // first is the answer for 01－02, the bet in row 1, and second the answer for the bet in
        // row 2.
        IpatBetLock first, second;
        const char* shown;
    } cases[] = {
        {IpatBetLock::WrittenUnconfirmed, IpatBetLock::None, kIpatBetUnconfirmedText},
        {IpatBetLock::None, IpatBetLock::BoughtUnsaved, kIpatBetBoughtText},
        {IpatBetLock::BoughtUnsaved, IpatBetLock::WrittenUnconfirmed, kIpatBetBoughtText},
        {IpatBetLock::WrittenUnconfirmed, IpatBetLock::MaybeBought, kIpatBetLockedText},
    };
    // A refusal leaves both rows unvoted, so the same two rows serve every case. The third and
    // fourth cases give the rows different reasons: bought outranks unconfirmed, and so does maybe
    // bought.
    for (const auto& c : cases) {
        IpatBetLocked = [&c](const std::string&, const std::string&, const std::string& kumi,
                             const std::string&) { return kumi == "01－02" ? c.first : c.second; };
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatSim_Click();
        EXPECT_EQ(shown().back(), c.shown);
        EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"", ""}));
    }

    // With no lock reported the same two rows go through, so the refusals above left nothing
    // behind that blocks a later vote.
    IpatBetLocked = [](const std::string&, const std::string&, const std::string&, const std::string&) {
        return IpatBetLock::None;
    };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"仮", "仮"}));
}

// A vote mode other than exactly 0 is confirm voting: its question, and its limit of 50 bets.
TEST_F(VoteLockTest, AnyModeButZeroIsConfirmVoting) {
    class Refuse : public IpatVoteRunner {
    public:
        bool run(std::vector<IpatVoteRec>&) override { return false; }
        void finish(bool) override {}
    } runner;
    std::vector<std::string> lines;
    // Builds 51 different pairs, one over the limit: b = 2 to 10 give 1 + 2 + ... + 9 = 45, and b
    // = 11 adds six more, ending with 06－11.
    for (int b = 2; b <= 18; ++b)
        for (int a = 1; a < b && lines.size() < 51; ++a)
            lines.push_back(std::string(a < 10 ? "0" : "") + std::to_string(a) + "－" + (b < 10 ? "0" : "") +
                            std::to_string(b));
    add(lines);
    for (int r = 1; r < area.GridKaimeLst().rows(); ++r) setCell(r, kStake, "100");
    // Row 0 is the heading, so 51 bets make 52 rows.
    ASSERT_EQ(area.GridKaimeLst().rows(), 52);
    // 2 is neither 0 nor the 1 used elsewhere for confirm voting, so the test fails if the mode is
    // compared with 1.
    IpatVoteMode = 2;
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatGo_Click(runner);
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "合計金額入力画面を表示します。\r\n\r\nIPAT投票してよろしいですか？",
                           "合計金額入力画面で一度、止まるモードを選択している場合\r\n一度に投票件数が５０件を超える投票はできません。"}));
}

}  // namespace
}  // namespace kestrova::test
