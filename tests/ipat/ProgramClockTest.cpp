// Under a stand-in clock every time a vote shows or writes is the stand-in clock's: the purchase
// list's vote time, a pass's send time and id, and the archive's day folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "JournalBets.h"
#include "core/ProgramClock.h"
#include "ipat/IpatJournal.h"
#include "purchase/IpatVoteRec.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

class ProgramClockTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = 22;
        tm.tm_hour = 13;
        tm.tm_min = 20;
        tm.tm_isdst = -1;
        standIn = std::mktime(&tm);
        SetProgramClock([this] { return standIn; });
    }
    void TearDown() override {
        SetProgramClock({});
        Sandbox::TearDown();
    }
    std::time_t standIn = 0;
};

TEST_F(ProgramClockTest, AVotesTimesComeFromTheStandInClock) {
    EXPECT_EQ(ProgramTime(), standIn);
    EXPECT_EQ(VoteTimeText(), "2026/03/22 13:20:00");

    IpatJournal journal = IpatJournal::Default();
    JournalPass p = pass({bet("3", "01－02", "1,000", "1")});
    std::string error;
    ASSERT_TRUE(journal.begin(p, error)) << error;
    EXPECT_EQ(p.id.substr(0, 15), "20260322132000-");
    EXPECT_EQ(p.submitted, "2026/03/22 13:20:00");
    EXPECT_EQ(p.submittedAt, static_cast<long long>(standIn));

    // Settled, it is kept in the stand-in day's folder of the archive.
    ASSERT_TRUE(journal.settle(p.id, JournalState::Refused, "", VoteTimeText(), error)) << error;
    const std::filesystem::path archived = journal.archivePathOf(p.id);
    EXPECT_EQ(archived.parent_path().filename(), "20260322");
    EXPECT_TRUE(std::filesystem::exists(archived));

    // The machine's clock again once the stand-in clock is taken away.
    SetProgramClock({});
    EXPECT_LE(std::abs(static_cast<long long>(ProgramTime() - std::time(nullptr))), 1);
}

}  // namespace
}  // namespace kestrova::test
