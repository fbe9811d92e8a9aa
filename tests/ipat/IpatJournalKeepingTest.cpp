// The keeping of a bought pass's rows written whole again (ipat/IpatJournalKeeping.h): the rows
// come from the pass, not from what the purchase list reads back; a run of zero bytes a lost write
// left is no line and spoils no row after it; the saved list never offers a bet the rows took.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JournalBets.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "ipat/IpatJournalKeeping.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

class IpatJournalKeepingTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
    }
    // A bought pass of `bets` with its receipt.
    static JournalPass bought(std::vector<JournalBet> bets, const std::string& receipt) {
        JournalPass p = pass(std::move(bets));
        p.id = "20260322110000-001";
        p.state = JournalState::Bought;
        p.receipt = receipt;
        p.time = "2026/03/22 11:00:00";
        return p;
    }
    // The lines of the pass's rows as the bet window writes them (CP932).
    static std::string linesOf(const JournalPass& p) {
        std::string text;
        const Grid rows = windowRowsOf(p);
        for (int r = 1; r < rows.rows(); ++r) {
            PurchaseRecord::Fields f(kColumns);
            for (int c = 0; c < kColumns; ++c) f[c] = rows.text(r, c);
            f[kVoteState] = "2";
            text += PurchaseRecord::Line(f);
        }
        return Utf8ToCp932(text);
    }
    static std::string list() { return RaceFilePaths::Vote(kRace); }
    // The combinations of the list's rows, and how many lines are damaged.
    static std::vector<std::string> rows(size_t& damagedLines) {
        std::vector<PurchaseRecord::Fields> records;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(list(), PurchaseRecord::Kind::Purchase, records, damaged, error);
        damagedLines = damaged.size();
        std::vector<std::string> kumi;
        for (const auto& r : records) kumi.push_back(r[kKumi]);
        return kumi;
    }
    std::string error;
};

TEST_F(IpatJournalKeepingTest, TheRewriteWritesThePassesRowsFromThePassAndDropsZeros) {
    const JournalPass earlier = bought({bet("3", "05－06", "100", "1")}, "0079");
    const JournalPass other = bought({bet("3", "07－08", "100", "1")}, "0081");
    const JournalPass p = bought({bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2")}, "0080");
    const std::string e = linesOf(earlier), a = linesOf(p), o = linesOf(other);
    const std::string zeros(a.size(), '\0');
    const struct {
        const char* name;
        std::optional<std::string> onDisk;
        std::vector<std::string> kept;  // the combinations after the rewrite, in order
        size_t damaged;
    } cases[] = {
        {"no purchase list", std::nullopt, {"01－02", "01－03"}, 0},
        {"every row there", e + a, {"05－06", "01－02", "01－03"}, 0},
        {"the rows lost as zeros at the end", e + zeros, {"05－06", "01－02", "01－03"}, 0},
        {"the zeros run into another pass's row written after them",
         e + zeros + o,
         {"05－06", "07－08", "01－02", "01－03"},
         0},
        // The cut short row stays a damaged line, as every reader keeps one; its bet is written again.
        {"the pass's second row cut short",
         e + a.substr(0, a.size() - 20),
         {"05－06", "01－02", "01－03"},
         1},
        {"zeros alone", zeros, {"01－02", "01－03"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(list());
        if (c.onDisk) std::ofstream(list(), std::ios::binary) << *c.onDisk;
        ASSERT_TRUE(RewritePassKeeping(p, error)) << error;
        size_t damaged = 0;
        EXPECT_EQ(rows(damaged), c.kept);
        EXPECT_EQ(damaged, c.damaged);
        const std::string bytes = *ReadFileBytes(list());
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        // Written again, it stays as it is.
        ASSERT_TRUE(RewritePassKeeping(p, error)) << error;
        EXPECT_EQ(*ReadFileBytes(list()), bytes);
    }
}

// Zeros are no line and spoil no line after them; every other byte stays.
TEST_F(IpatJournalKeepingTest, ZerosAreNoLine) {
    using namespace std::string_literals;
    const struct {
        std::string bytes, kept;
    } cases[] = {
        {"a\r\n\0\0\0b\r\n\0\0"s, "a\r\nb\r\n"},
        {"\0\0\r\n"s, ""},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n\r\nb\nc\r\n", "a\r\n\r\nb\nc\r\n"},
        {"a\r\n\r\n\0\0\0b\n"s, "a\r\n\r\nb\n"},
        {"cut\0\0b\r\n"s, "cut\r\nb\r\n"},
        {"cut\r\0\0b\r\n"s, "cut\r\nb\r\n"},
        {"cut\0\0\r\nb\r\n"s, "cut\r\nb\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(PurchaseListWithoutZeros(c.bytes), c.kept) << c.bytes.size();
}

// The purchase list holds earlier rows with an empty line and a line ended by a bare line feed
// among them, and the saved list's record was written for it. The rewrite of a pass left in doubt
// changes nothing of those bytes, so the record stays sound and every saved line is offered: with
// the pass's rows there, or lost as zeros after the bytes the record counts.
TEST_F(IpatJournalKeepingTest, TheRewriteKeepsEveryByteItNeedNotChange) {
    const JournalPass earlier = bought({bet("3", "05－06", "100", "1")}, "0079");
    const JournalPass other = bought({bet("3", "07－08", "100", "1")}, "0081");
    const JournalPass p = bought({bet("3", "01－02", "100", "1")}, "0080");
    std::string o = linesOf(other);
    o.erase(o.size() - 2, 1);  // its line ended by a bare line feed
    const std::string before = linesOf(earlier) + "\r\n" + o, rows = linesOf(p);
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the pass's rows lost as zeros" : "the pass's rows there");
        fs::remove_all(dir() / "appdata" / "CombiLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        std::ofstream(list(), std::ios::binary | std::ios::trunc) << (lost ? before : before + rows);
        // Saved after the earlier purchase: 05－06 again, to buy it a second time, and 09－10.
        Grid saved(3, kColumns, 1, 0);
        const JournalBet savedBets[] = {bet("3", "05－06", "100", "1"), bet("3", "09－10", "100", "2")};
        for (int r = 1; r <= 2; ++r)
            for (int c = 0; c < kColumns; ++c) saved.setText(r, c, savedBets[r - 1].cells[c]);
        ASSERT_TRUE(CombiGridToCsv(kRace, saved, 0));
        if (lost) std::ofstream(list(), std::ios::binary | std::ios::app) << std::string(rows.size(), '\0');

        ASSERT_TRUE(RewritePassKeeping(p, error)) << error;
        EXPECT_EQ(*ReadFileBytes(list()), before + rows);
        Grid shown(2, kColumns, 1, 0);
        int32_t count = 0, heldBack = 0;
        ASSERT_TRUE(CombiCsvToGrid(kRace, shown, count, &heldBack));
        EXPECT_EQ(heldBack, 0);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(shown.text(1, kKumi), "05－06");
        EXPECT_EQ(shown.text(2, kKumi), "09－10");
    }
}

// The saved list held the voted bets; the purchase list lost the pass's rows (zeros where they
// were), so its record no longer matches the list. Written again, the rows take the saved lines
// and only the bet left unvoted is offered.
TEST_F(IpatJournalKeepingTest, TheSavedListOffersNoBetTheRewrittenRowsTook) {
    const JournalPass p = bought({bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2")}, "0080");
    Grid saved(4, kColumns, 1, 0);
    const JournalBet savedBets[] = {p.bets[0], p.bets[1], bet("3", "09－10", "100", "3")};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < kColumns; ++c) saved.setText(r, c, savedBets[r - 1].cells[c]);
    ASSERT_TRUE(CombiGridToCsv(kRace, saved, 0));
    Grid window = windowRowsOf(p);
    ASSERT_TRUE(VoteGridToCsv(kRace, window));
    // The saved list as the cut left it: the voted lines back, the record of the list before.
    const std::string lostRows = *ReadFileBytes(list());
    std::ofstream(list(), std::ios::binary | std::ios::trunc) << std::string(lostRows.size(), '\0');
    ASSERT_TRUE(CombiGridToCsv(kRace, saved, 0));
    std::ofstream(list(), std::ios::binary | std::ios::trunc) << std::string(lostRows.size(), '\0');

    ASSERT_TRUE(RewritePassKeeping(p, error)) << error;
    size_t damaged = 0;
    EXPECT_EQ(rows(damaged), (std::vector<std::string>{"01－02", "01－03"}));
    UnvotedFile::View view;
    ASSERT_TRUE(UnvotedFile::Read(kRace, view, error)) << error;
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_NE(view.lines[0].find("09－10"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::test
