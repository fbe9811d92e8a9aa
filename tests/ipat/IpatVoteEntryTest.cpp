// What the vote page is given for each bet record, and the confirmation's total line.
#include <gtest/gtest.h>

#include "ipat/IpatVoteDriver.h"

namespace kestrova::test {
namespace {

using Box = ipat_script::VoteBetEntry::Box;

// Flattens the boxes to name:type:value strings in the entry's own order, so one vector comparison
// checks the names, types, values and order together.
std::vector<std::string> boxes(const ipat_script::VoteBetEntry& e) {
    std::vector<std::string> out;
    for (const Box& b : e.boxes) out.push_back(b.name + ":" + b.type + ":" + b.value);
    return out;
}

TEST(IpatVoteEntryTest, ListsUnitsAndBoxesByBetType) {
    struct Case {
        // Codes 0 to 7 are covered once each, except 2, which has three cases; 8 is refused
        // further down.
        int16_t siki;
        const char *k1, *k2, *k3;
        // The step follows from how the numbers are picked: 000 for a single horse, 020 for
        // checkboxes where order does not count, 050 for radio columns where it does.
        const char* step;
        const char* sikiText;
        // Order matters here: 馬単 12 then 01 must stay uma 12, umb 01, because sorting the numbers
        // would make it a different bet.
        std::vector<std::string> boxes;
    } cases[] = {
        {0, "05", "", "", "IpatVoteNo000", "単勝", {"uma:radio:05"}},
        {1, "18", "", "", "IpatVoteNo000", "複勝", {"uma:radio:18"}},
        // 枠連: the same bracket twice is its box and "99"; two brackets never tick "99", also
        // where their numbers share a bit (1-3, 2-3).
        {2, "3", "3", "", "IpatVoteNo020", "枠連", {"uma:checkbox:3", "uma:checkbox:99"}},
        {2, "1", "3", "", "IpatVoteNo020", "枠連", {"uma:checkbox:1", "uma:checkbox:3"}},
        {2, "2", "3", "", "IpatVoteNo020", "枠連", {"uma:checkbox:2", "uma:checkbox:3"}},
        {3, "01", "12", "", "IpatVoteNo020", "馬連", {"uma:checkbox:01", "uma:checkbox:12"}},
        {4, "02", "07", "", "IpatVoteNo020", "ワイド", {"uma:checkbox:02", "uma:checkbox:07"}},
        {5, "12", "01", "", "IpatVoteNo050", "馬単", {"uma:radio:12", "umb:radio:01"}},
        {6, "01", "02", "05", "IpatVoteNo020", "３連複", {"uma:checkbox:01", "uma:checkbox:02", "uma:checkbox:05"}},
        {7, "01", "12", "05", "IpatVoteNo050", "３連単", {"uma:radio:01", "umb:radio:12", "umc:radio:05"}},
    };
    for (const auto& c : cases) {
        IpatVoteRec rec;
        // The key is the date 20260322 followed by 06, 02, 08 and 09. The expected label 中山(日)
        // comes from 06 and that date, a Sunday, and race 09 is expected without its leading zero,
        // as "9".
        rec.RaceKey = "2026032206020809";
        rec.SikiCD = c.siki;
        rec.Kumi1 = c.k1;
        rec.Kumi2 = c.k2;
        rec.Kumi3 = c.k3;
        rec.Maisuu = 12;
        ipat_script::VoteBetEntry e;
        std::string step;
        // A refusal ends the whole test here, since the checks below would read an entry that was
        // not filled.
        ASSERT_TRUE(IpatVoteDriver::EntryOf(rec, e, step)) << c.siki;
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(e.jyo, "中山(日)");
        EXPECT_EQ(e.race, "9");
        EXPECT_EQ(e.siki, c.sikiText);
        EXPECT_EQ(e.kumi, "通常");
        EXPECT_EQ(e.units, 12);
        EXPECT_EQ(boxes(e), c.boxes) << c.siki << " " << c.k1 << c.k2;
    }
    // A bet type or a number the page has no box for is not entered at all.
    IpatVoteRec bad;
    // The race key is the valid one used above, so the race cannot be what gets these records
    // refused.
    bad.RaceKey = "2026032206020809";
    bad.SikiCD = 8;
    ipat_script::VoteBetEntry e;
    std::string step;
    EXPECT_FALSE(IpatVoteDriver::EntryOf(bad, e, step));
    bad.SikiCD = 3;
    // 馬連 needs two numbers and Kumi2 is still empty, so a valid first number alone is not enough.
    bad.Kumi1 = "01";
    EXPECT_FALSE(IpatVoteDriver::EntryOf(bad, e, step));
}

// The log line of a bet the vote page refused says what the page offered instead.
TEST(IpatVoteEntryTest, EntryFailureSaysWhatThePageAnswered) {
    ipat_script::VoteBetEntry e;
    e.jyo = "中山(日)";
    e.race = "6";
    e.siki = "馬連";
    // An answer is the step that failed, then mostly a colon and a detail. An empty list after
    // "offers " is worded differently from "nolist", where the page has no list at all, and an
    // answer of no known form is passed on unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"IpatVoteRace:offers 7, 8, 9",
         "bet 1: IPAT's vote page offers no race \"6\" of \"中山(日)\" (closed, cancelled or not on sale); it "
         "offers the races 7, 8, 9"},
        {"IpatVoteRace:offers ",
         "bet 1: IPAT's vote page offers no race \"6\" of \"中山(日)\" (closed, cancelled or not on sale); its "
         "race list is empty"},
        {"IpatVoteJYO:offers 阪神(日)",
         "bet 1: IPAT's vote page offers no meeting \"中山(日)\" (closed, cancelled or not on sale); it offers the "
         "meetings 阪神(日)"},
        {"IpatVoteSiki:nolist", "bet 1: IPAT's vote page offers no bet type \"馬連\"; the page has no bet type list"},
        {"IpatVoteKumi:offers フォーメーション",
         "bet 1: IPAT's vote page offers no entry method \"通常\"; it offers the entry methods フォーメーション"},
        {"IpatVoteMaisuu", "bet 1: IPAT's vote page has no amount box"},
        {"IpatVoteNo020:box uma 07", "bet 1: IPAT's vote page has no number box uma 07"},
        {"IpatVoteNo020:checked", "bet 1: IPAT's vote page did not tick exactly the bet's numbers"},
        {"IpatVoteNo050:set", "bet 1: IPAT's vote page has no set button"},
        {"something else", "bet 1: something else"},
    };
    // The same entry serves each case: the step in the answer decides which of its values the
    // message quotes.
    for (const auto& [answer, text] : cases) EXPECT_EQ(IpatVoteDriver::DescribeEntryFailure("1", e, answer), text);
}

TEST(IpatVoteEntryTest, TotalLine) {
    // The gap after the label is a full-width space here and an ASCII one in the next case; both
    // must be skipped, and the commas dropped.
    EXPECT_EQ(IpatVoteDriver::ParseTotal("合計金額　1,200円"), "1200");
    EXPECT_EQ(IpatVoteDriver::ParseTotal("  合計金額 12,345,600 円\n"), "12345600");
    // Without digits the result is empty rather than "0", so a total that could not be read
    // differs from a total of zero.
    EXPECT_EQ(IpatVoteDriver::ParseTotal("合計金額円"), "");
}

}  // namespace
}  // namespace kestrova::test
