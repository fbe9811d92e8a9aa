// The program's own bet window voting 中山11R on the stand-in IPAT site in Qt WebEngine, with the
// vote runner the program wires: a list saved with the leave question's はい and opened again
// from the calendar is voted whole, and neither the calendar nor the side panel offers its rows
// again; a simulated vote the same. Each ends with the ledger proof.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>

#include "core/Options.h"
#include "ipat/IpatGlobals.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "sites/IpatStandIn.h"
#include "support/RaceDayClock.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui_purchase/SavedListWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowIpatVoteTest : public SavedListWindowTest {
protected:
    void SetUp() override {
        SavedListWindowTest::SetUp();
        ASSERT_TRUE(m_ipatSite.start({sites::Site::Ipat}));
        ASSERT_TRUE(m_ipatSite.writeSysHost(iniPath(), true, true));
        ipat = sites::IpatStandIn::of(m_ipatSite.server(sites::Site::Ipat)->http());
        ASSERT_TRUE(ipat);
        ipat->set("now", "11:00");
        IpatInetId = sites::IpatStandIn::kInetId;
        IpatKanyuNo = sites::IpatStandIn::kKanyuNo;
        IpatAnNo = sites::IpatStandIn::kAnNo;
        IpatParsNo = sites::IpatStandIn::kParsNo;
        IpatAcctNo = "1";
        IpatErrCode = 0;
        IpatSettleSec = 1;
        mode = IpatVoteMode;
        IpatVoteMode = 0;
        // The program as started with IPAT: its own vote runner behind the bet window.
        wiring.reset();
        info = std::make_unique<QtIpatInfoSource>(&registry);
        wiring = std::make_unique<MainWiring>(measurer, info.get());
        ASSERT_NE(DataFormLoader::Load(), nullptr);
    }
    void TearDown() override {
        IpatVoteMode = mode;
        SavedListWindowTest::TearDown();
        info.reset();
        ipat.reset();
    }
    // The ledger proof: the site's bets are the purchase-list file's rows (bought ones), nothing
    // bought twice.
    void prove(size_t bought) {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace11), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        std::vector<std::string> listed, onSite;
        for (const auto& r : rows) {
            if (r[kReceipt] == "9999") continue;
            std::string kumi = r[kKumi];
            for (size_t at; (at = kumi.find("－")) != std::string::npos;) kumi.replace(at, std::string("－").size(), "-");
            listed.push_back(kumi + "/" + std::to_string(std::stoi(r[kStake]) / 100));
        }
        for (const auto& b : ipat->ledger().bets()) onSite.push_back(b.numbers + "/" + std::to_string(b.units));
        std::sort(listed.begin(), listed.end());
        std::sort(onSite.begin(), onSite.end());
        EXPECT_EQ(listed.size(), bought);
        EXPECT_EQ(onSite, listed);
        EXPECT_EQ(ipat->ledger().resubmitted(), 0);
    }

    sites::StandInSites m_ipatSite;
    std::shared_ptr<sites::IpatStandIn> ipat;
    std::unique_ptr<QtIpatInfoSource> info;
    int16_t mode = 0;
    RaceDayClock raceDay{kRace11};  // the site's sale day: a vote is made only of Japan's today or tomorrow
};

TEST_F(BetWindowIpatVoteTest, ASavedListVotedOnIpatIsNotOfferedAgain) {
    composeAndSave({"06－07", "06－09", "07－09"});
    openFromCalendar(kRace11);
    flush();
    frmKaime* w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w), (std::vector<std::string>{"06－07", "06－09", "07－09"}));
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatGo");
    ASSERT_EQ(ipat->ledger().purchases().size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(unvoted(w).empty());
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    boxes.clear();
    w->close();
    flush();
    EXPECT_TRUE(boxTexts().empty()) << ::testing::PrintToString(boxTexts());
    nothingOfferedAgain();
    prove(3);
}

TEST_F(BetWindowIpatVoteTest, ASavedListVotedBySimulationIsNotOfferedAgain) {
    composeAndSave({"06－07", "06－09"});
    openFromSidePanel(kRace11);
    flush();
    frmKaime* w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w).size(), 2u);
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatSim");
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    w->close();
    flush();
    nothingOfferedAgain();
    prove(0);
}

}  // namespace
}  // namespace kestrova::test
