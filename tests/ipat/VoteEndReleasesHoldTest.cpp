// A vote whose end fails after IPAT's pages (the fit of the list's columns, the repaint after the
// race's purchase-list file is read again) still ends: what was bought is written, the runner
// reports the end and the vote's hold on IPAT goes, so the next vote and the side panel's IPAT
// reads go ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ipat/IpatBusy.h"
#include "purchase/IpatVoteRec.h"
#include "purchase/PurchaseFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kVoteFile = "appdata/IpatLst/2024060105030511.lst";

// Holds IPAT from run() until finish(), as the program's runner does, and accepts every record.
class HoldingRunner : public IpatVoteRunner {
public:
    int runs = 0;
    std::vector<bool> heldInRun;  // whether each run got the hold
    std::vector<bool> finished;
    bool run(std::vector<IpatVoteRec>& records) override {
        ++runs;
        m_hold.emplace();
        heldInRun.push_back(m_hold->acquired());
        if (!m_hold->acquired()) return false;
        for (auto& r : records) {
            r.VoteStat = 9;
            r.AcctNo = "1";
            r.UkeNo = "0001";
            r.VoteTime = "2024/06/01 15:20:00";
        }
        return true;
    }
    void finish(bool saved) override {
        finished.push_back(saved);
        m_hold.reset();
    }
    void forget() {
        runs = 0;
        heldInRun.clear();
        finished.clear();
    }

private:
    std::optional<IpatVoteHold> m_hold;
};

class VoteEndReleasesHoldTest : public PurchaseTest {
protected:
    void TearDown() override {
        measurer.fails = false;
        host.buyInsFails = false;
        PurchaseTest::TearDown();
    }
    // 馬連 rows of these combinations (KumiCode) added at 100 yen each, then the list voted.
    void addAndVote(const std::vector<std::string>& codes) {
        std::vector<std::string> lines;
        for (const std::string& code : codes) {
            store.addKumi(7, code, "5.0");
            lines.push_back(code.substr(0, 2) + "－" + code.substr(2));
        }
        add(lines);
        for (int r = 1; r < area.GridKaimeLst().rows(); ++r)
            if (cell(r, kVoteMark).empty()) setCell(r, kStake, "100");
        box.setNextAnswer(mb::kResultYes);
        area.cmdIpatGo_Click(runner);
    }
    size_t linesInFile() const {
        const std::string text = fileText(kVoteFile);
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    HoldingRunner runner;
};

TEST_F(VoteEndReleasesHoldTest, AFailureAfterThePagesStillWritesAndEndsTheVote) {
    const struct {
        const char* name;
        bool fitFails, buyInsFails;
    } cases[] = {
        {"the columns' fit throws", true, false},
        {"the repaint after the list is read again throws", false, true},
        {"both throw", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir() / kVoteFile);
        area.GridKaimeLst().setRows(2);
        for (int col = 0; col < kColumns; ++col) setCell(1, col, "");
        box.clear();
        runner.forget();
        measurer.fails = c.fitFails;
        host.buyInsFails = c.buyInsFails;
        addAndVote({"0102", "0103"});
        measurer.fails = false;
        host.buyInsFails = false;

        ASSERT_EQ(runner.heldInRun, std::vector<bool>{true});
        EXPECT_EQ(runner.finished, std::vector<bool>{true});
        EXPECT_FALSE(IpatBusy::active());
        EXPECT_FALSE(area.voteBusy());
        EXPECT_TRUE(IpatVoteList.empty());
        EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"済", "済"}));
        EXPECT_EQ(column(kVoteState), (std::vector<std::string>{"2", "2"}));
        EXPECT_EQ(linesInFile(), 2u);
        // An IPAT read (the side panel's) takes the mark at once.
        {
            IpatBusyScope read;
            EXPECT_TRUE(read.acquired());
        }
        // And the next vote runs with the hold of its own.
        addAndVote({"0105"});
        EXPECT_EQ(runner.heldInRun, (std::vector<bool>{true, true}));
        EXPECT_EQ(runner.finished, (std::vector<bool>{true, true}));
        EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"済", "済", "済"}));
        EXPECT_EQ(linesInFile(), 3u);
        EXPECT_FALSE(IpatBusy::active());
    }
}

}  // namespace
}  // namespace kestrova::test
