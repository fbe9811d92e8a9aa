// The program's clock keeps Japan's time whatever zone the machine is set to, and under a stand-in
// clock every time a vote shows or writes is the stand-in clock's: the purchase list's vote time,
// a pass's send time, id and IPAT day, and the archive's day folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "JournalBets.h"
#include "core/ProgramClock.h"
#include "ipat/IpatJournal.h"
#include "ipat/PassRows.h"
#include "purchase/IpatVoteRec.h"
#include "support/MachineZone.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

class ProgramClockTest : public Sandbox {
protected:
    void TearDown() override {
        SetProgramClock({});
        Sandbox::TearDown();
    }
    // Begins a pass of slot 1 for member a1b2c3d4e5f60718 at `moment` on the program's clock.
    JournalPass beginAt(std::time_t moment) {
        SetProgramClock([moment] { return moment; });
        JournalPass p = pass({bet("3", "01－02", "1,000", "1")});
        p.member = "a1b2c3d4e5f60718";
        std::string error;
        EXPECT_TRUE(IpatJournal::Default().begin(p, error)) << error;
        return p;
    }
};

TEST_F(ProgramClockTest, AVotesTimesAreJapansOnTheStandInClockInEveryZone) {
    const std::time_t standIn = JapanMoment(2026, 3, 22, 13, 20, 0);
    EXPECT_EQ(standIn, 1774153200);  // 04:20 UTC
    for (const char* zone : {MachineZone::kUtc, MachineZone::kNewYork}) {
        SCOPED_TRACE(zone);
        MachineZone machine(zone);
        const JournalPass p = beginAt(standIn);
        EXPECT_EQ(ProgramTime(), standIn);
        EXPECT_EQ(VoteTimeText(), "2026/03/22 13:20:00");
        EXPECT_EQ(p.id.substr(0, 15), "20260322132000-");
        EXPECT_EQ(p.submitted, "2026/03/22 13:20:00");
        EXPECT_EQ(p.submittedAt, static_cast<long long>(standIn));

        // Settled, it is kept in the stand-in day's folder of the archive.
        IpatJournal journal = IpatJournal::Default();
        std::string error;
        ASSERT_TRUE(journal.settle(p.id, JournalState::Refused, "", VoteTimeText(), error)) << error;
        const std::filesystem::path archived = journal.archivePathOf(p.id);
        EXPECT_EQ(archived.parent_path().filename(), "20260322");
        EXPECT_TRUE(std::filesystem::exists(archived));
    }

    // The machine's clock again once the stand-in clock is taken away.
    SetProgramClock({});
    EXPECT_LE(std::abs(static_cast<long long>(ProgramTime() - std::time(nullptr))), 1);
}

// Saturday 10:00 and Sunday 08:30 in Japan are one day in UTC (and in New York): each is a pass of
// its own IPAT day, so each day's receipt 0001 has its own key.
TEST_F(ProgramClockTest, EachPassIsOfJapansDayItWasSentOn) {
    for (const char* zone : {MachineZone::kUtc, MachineZone::kNewYork}) {
        SCOPED_TRACE(zone);
        MachineZone machine(zone);
        const JournalPass saturday = beginAt(JapanMoment(2026, 3, 21, 10, 0, 0));
        const JournalPass sunday = beginAt(JapanMoment(2026, 3, 22, 8, 30, 0));
        EXPECT_EQ(PassAccount(saturday), "1/20260321/a1b2c3d4e5f60718");
        EXPECT_EQ(PassAccount(sunday), "1/20260322/a1b2c3d4e5f60718");
        EXPECT_EQ(sunday.submitted, "2026/03/22 08:30:00");
        EXPECT_EQ(sunday.id.substr(0, 8), "20260322");
        // Read back from its file, the pass keeps its day.
        JournalPass read;
        ASSERT_TRUE(IpatJournal::Default().find(sunday.id, read));
        EXPECT_EQ(PassAccount(read), "1/20260322/a1b2c3d4e5f60718");
    }
}

// Japan's date and time of a moment, and back; the date of a vote time as the lists hold it.
TEST(JapanTimeTest, DatesAndTimesOfJapan) {
    MachineZone machine(MachineZone::kNewYork);
    const std::time_t t = JapanMoment(2024, 6, 1, 23, 59, 59);
    EXPECT_EQ(JapanTimeText(t), "2024/06/01 23:59:59");
    EXPECT_EQ(JapanDayKey(t), "20240601");
    EXPECT_EQ(JapanDayKey(t + 1), "20240602");
    EXPECT_EQ(JapanMoment(2024, 5, 32, 0, 0, 0), JapanMoment(2024, 6, 1, 0, 0, 0));
    const struct {
        const char* text;
        const char* day;
    } cases[] = {
        {"2024/06/01 19:40", "20240601"},
        {"2024/06/01 19:40:00", "20240601"},
        {"2024/6/1 9:40:00", "20240601"},
        {"2024-06-02 08:30:00", "20240602"},
        {"2024/06/01", "20240601"},
        {"", ""},
        {"19:40", ""},
        {"2024/13/01 10:00", ""},
        {"2024/06/01X", ""},
        {"24/06/01 10:00", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DayKeyOfTimeText(c.text), c.day) << c.text;
}

}  // namespace
}  // namespace kestrova::test
