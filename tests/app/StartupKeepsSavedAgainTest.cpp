// The start after a vote whose rows the disk lost: the user had saved the bet again after the
// vote, to buy it later, and the start's recovery writes the pass's rows again. The line saved
// again is offered when the saved list is next shown, and the purchase list holds the pass once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/IpatInfoStandIn.h"
#include "app/MainWiring.h"
#include "core/FileIO.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/IpatJournal.h"
#include "ipat/PassRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/JournalPasses.h"
#include "support/Sandbox.h"
#include "ui/common/QtTextMeasurer.h"

namespace kestrova::test {
namespace {

using namespace kaime;
namespace fs = std::filesystem;
constexpr const char* kRace = "2026032206020811";

void saveCombinations(const std::vector<std::string>& kumis) {
    Grid g(static_cast<int>(kumis.size()) + 1, kColumns, 1, 0);
    for (size_t k = 0; k < kumis.size(); ++k) {
        const JournalBet b = RowBet(kRace, "3", kumis[k], "100", std::to_string(k + 1));
        for (int c = 0; c < kColumns; ++c) g.setText(static_cast<int>(k) + 1, c, b.cells[c]);
    }
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
}

class StartupKeepsSavedAgainTest : public Sandbox {};

TEST_F(StartupKeepsSavedAgainTest, ALineSavedAgainAfterTheVoteIsOfferedAfterTheStart) {
    const std::string list = RaceFilePaths::Vote(kRace);
    QtTextMeasurer measurer;
    IpatInfoStandIn ipat;
    for (const bool zeros : {false, true}) {
        SCOPED_TRACE(zeros ? "zeros where the rows were" : "the rows lost");
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        ASSERT_NO_FATAL_FAILURE(saveCombinations({"02－03"}));

        // The vote of 02－03, written by the bet window; the journal never records it saved.
        IpatJournal journal = IpatJournal::Default();
        std::string error;
        JournalPass p;
        p.raceKey = kRace;
        p.acctNo = "0";
        p.member = "a1b2c3d4e5f60718";
        p.bets = {RowBet(kRace, "3", "02－03", "100", "1")};
        p.totalYen = 100;
        ASSERT_TRUE(journal.begin(p, error)) << error;
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0042", "2026/03/22 11:02:00", error))
            << error;
        ASSERT_TRUE(journal.find(p.id, p));
        Grid window(2, kColumns, 1, 0);
        for (int c = 0; c < kColumns; ++c) window.setText(1, c, p.bets[0].cells[c]);
        window.setText(1, kVoteState, "1");
        window.setText(1, kVoteMark, "済");
        window.setText(1, kAccount, PassAccount(p));
        window.setText(1, kReceipt, p.receipt);
        window.setText(1, kVoteTime, p.time);
        ASSERT_TRUE(VoteGridToCsv(kRace, window));
        ASSERT_NO_FATAL_FAILURE(saveCombinations({"02－03"}));  // to buy it once more
        const std::string rows = readFile(list);
        if (zeros)
            writeFile(list, std::string(rows.size(), '\0'));
        else
            fs::remove(list);

        ForgetUnconfirmedFlushes();  // a new run
        {
            ScriptedMessageBox boxes;
            MainWiring wiring(measurer, &ipat);
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id)));
        std::vector<PurchaseRecord::Fields> bought;
        std::vector<ListFile::DamagedLine> damaged;
        PurchaseRecord::Load(list, PurchaseRecord::Kind::Purchase, bought, damaged, error);
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(bought[0][kReceipt], "0042");

        Grid saved(2, kColumns, 1, 0);
        int32_t count = 0, heldBack = 0;
        ASSERT_TRUE(CombiCsvToGrid(kRace, saved, count, &heldBack));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(saved.text(1, kKumi), "02－03");
        EXPECT_EQ(heldBack, 0);
    }
}

}  // namespace
}  // namespace kestrova::test
