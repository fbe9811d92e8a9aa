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
#include "racefiles/ListFile.h"
#include "support/MachineZone.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

// 9999/12/31 23:59:59 in Japan.
constexpr long long kLastSecond = 253402268399LL;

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
        {"2026/02/30 10:00", ""},
        {"2024/02/29 10:00", "20240229"},
        {"2026/04/31", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DayKeyOfTimeText(c.text), c.day) << c.text;
}

// A date and time that do not exist are refused, not carried over: the clock setting
// "2026-02-30T10:00" is no moment, nor is the 25th hour; the last second of 1900's February the
// 28th and a leap day are.
TEST(JapanTimeTest, ImpossibleDatesAndTimesAreRefused) {
    const struct {
        int y, mo, d, h, mi, s;
        bool exists;
    } cases[] = {
        {2026, 2, 30, 10, 0, 0, false},   {2026, 2, 29, 10, 0, 0, false},  {2024, 2, 29, 10, 0, 0, true},
        {1900, 2, 29, 0, 0, 0, false},    {2000, 2, 29, 0, 0, 0, true},    {2026, 4, 31, 0, 0, 0, false},
        {2026, 13, 1, 0, 0, 0, false},    {2026, 0, 1, 0, 0, 0, false},    {2026, 3, 0, 0, 0, 0, false},
        {2026, 3, 22, 24, 0, 0, false},   {2026, 3, 22, 23, 60, 0, false}, {2026, 3, 22, 23, 59, 60, false},
        {2026, 12, 31, 23, 59, 59, true},
    };
    for (const auto& c : cases) {
        const auto moment = JapanMomentOf(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(moment.has_value(), c.exists)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
        if (moment) {
            EXPECT_EQ(*moment, JapanMoment(c.y, c.mo, c.d, c.h, c.mi, c.s));
        }
    }
    // Years before 1000 keep four digits, as a pass id writes them.
    EXPECT_EQ(JapanTimeText(JapanMoment(999, 1, 2, 3, 4, 5)), "0999/01/02 03:04:05");
    EXPECT_EQ(JapanDayKey(JapanMoment(5, 6, 7, 0, 0, 0)), "00050607");
}

// A pass of the earlier form (no send time in its file) takes the moment its id names, also one
// before 1970-01-01 09:00 in Japan (before the epoch); the recovery's rewrite keeps that moment,
// so the pass reads the same after it, in every zone. An id that names no time makes the file
// damaged. The send time a file may hold ends with the year 9999 in Japan's time.
TEST_F(ProgramClockTest, APassOfTheEarlierFormReadsTheSameAfterTheRecoveryRewroteIt) {
    IpatJournal journal = IpatJournal::Default();
    std::filesystem::create_directories(journal.folder());
    // The file of a pass begun at `id`, without its send time, as the earlier form wrote it.
    const auto writeOldForm = [&journal](const std::string& id) {
        JournalPass p = pass({bet("3", "01－02", "1,000", "1")});
        p.id = id;
        std::string text = JournalPassText(p), kept;
        for (const std::string& line : ListFile::Split(text, '\n'))
            if (!line.empty() && !line.starts_with("submitted")) kept += line + "\n";
        writeFile(journal.folder() + "/" + id + ".pass", kept);
    };
    const struct {
        const char* id;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"19700101000000-001", 1970, 1, 1, 0, 0, 0},      {"19700101085959-001", 1970, 1, 1, 8, 59, 59},
        {"19700101090000-001", 1970, 1, 1, 9, 0, 0},      {"18991231235959-001", 1899, 12, 31, 23, 59, 59},
        {"00010101000000-001", 1, 1, 1, 0, 0, 0},         {"20260322110509-001", 2026, 3, 22, 11, 5, 9},
        {"99991231235959-001", 9999, 12, 31, 23, 59, 59},
    };
    for (const char* zone : {MachineZone::kUtc, MachineZone::kNewYork}) {
        MachineZone machine(zone);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.id);
            std::filesystem::remove_all(journal.folder());
            std::filesystem::create_directories(journal.folder());
            writeOldForm(c.id);
            const long long moment = static_cast<long long>(JapanMoment(c.y, c.mo, c.d, c.h, c.mi, c.s));
            const std::string day = std::string(c.id).substr(0, 8);
            JournalPass read;
            ASSERT_TRUE(journal.find(c.id, read));
            EXPECT_EQ(read.submittedAt, moment);
            EXPECT_EQ(PassDay(read), day);
            std::vector<std::string> errors;
            journal.recover([](const JournalPass&, std::string&) { return true; }, errors);
            std::vector<std::string> damaged;
            const auto passes = journal.current(&damaged);
            EXPECT_TRUE(damaged.empty()) << ::testing::PrintToString(damaged);
            ASSERT_EQ(passes.size(), 1u);
            EXPECT_EQ(passes[0].state, JournalState::Unknown);  // rewritten by the recovery
            EXPECT_EQ(passes[0].submittedAt, moment);
            EXPECT_EQ(PassDay(passes[0]), day);
            EXPECT_EQ(PassSendTime(passes[0]), read.submitted);
        }
    }
    // An id that names no time is no pass the journal wrote.
    for (const char* id :
         {"20260230100000-001", "20261301100000-001", "20260322250000-001", "20260322116000-001"}) {
        SCOPED_TRACE(id);
        std::filesystem::remove_all(journal.folder());
        std::filesystem::create_directories(journal.folder());
        writeOldForm(id);
        std::vector<std::string> damaged;
        EXPECT_TRUE(journal.current(&damaged).empty());
        EXPECT_EQ(damaged.size(), 1u);
    }
    // The last second of the year 9999 in Japan is a send time; the next is not.
    for (const long long at : {kLastSecond, kLastSecond + 1}) {
        SCOPED_TRACE(at);
        std::filesystem::remove_all(journal.folder());
        const JournalPass p = beginAt(JapanMoment(2026, 3, 22, 11, 0, 0));
        std::string text = JournalPassText(p);
        const std::string key = "submitted_at\t" + std::to_string(p.submittedAt);
        text.replace(text.find(key), key.size(), "submitted_at\t" + std::to_string(at));
        writeFile(journal.folder() + "/" + p.id + ".pass", text);
        std::vector<std::string> damaged;
        const auto passes = journal.current(&damaged);
        ASSERT_EQ(passes.size(), at == kLastSecond ? 1u : 0u);
        if (at == kLastSecond) {
            EXPECT_EQ(PassDay(passes[0]), "99991231");
        }
    }
}

}  // namespace
}  // namespace kestrova::test
