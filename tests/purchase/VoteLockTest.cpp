// A bet that an IPAT vote may already have bought is not voted by the simulated vote either.
#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "purchase/IpatVoteRec.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class VoteLockTest : public PurchaseTest {
protected:
    void TearDown() override {
        IpatBetLocked = {};
        PurchaseTest::TearDown();
    }
};

TEST_F(VoteLockTest, SimulatedVoteRefusesALockedBetAndMarksNothing) {
    addWithOdds({"2.0", "3.0"});
    for (int r = 1; r <= 2; ++r) setCell(r, kStake, "500");
    std::vector<std::string> asked;
    IpatBetLocked = [&](const std::string& race, const std::string& siki, const std::string& kumi,
                        const std::string& stake) {
        asked.push_back(race + "/" + siki + "/" + kumi + "/" + stake);
        return kumi == "01－03";
    };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(shown().back(), kIpatBetLockedText);
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(asked.front(), std::string(kRaceKey) + "/3/01－02/500");

    IpatBetLocked = [](const std::string&, const std::string&, const std::string&, const std::string&) { return false; };
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"仮", "仮"}));
}

}  // namespace
}  // namespace kestrova::test
