// The one rule for "these rows are this pass", the weighing of a user's answer about a pass whose
// outcome is unknown, and the end box's account of what the purchase list holds: plain functions
// and the vote's outcome record, without a browser.
#include <gtest/gtest.h>

#include <filesystem>

#include "JournalBets.h"
#include "core/ProgramClock.h"
#include "ipat/AnswerWeighing.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/PassRows.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/RaceFilePaths.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

BoughtRow row(const std::string& acct, const std::string& receipt, const std::string& siki,
              const std::string& kumi, const std::string& stake, const std::string& voteDay = "",
              const std::string& race = kRace) {
    return {acct, receipt, siki, kumi, stake, voteDay, race};
}

// A pass of slot 1 sent at 10:59:58 on 2026/03/22 in Japan by member a1b2c3d4e5f60718.
JournalPass sentOn22nd(std::vector<JournalBet> bets) {
    JournalPass p = pass(std::move(bets));
    p.submitted = "2026/03/22 10:59:58";
    return p;
}

// Rows pair with bets one to one under the same account and receipt, whatever their time or the
// stake's separators; a confirm or simulated vote's receipt pairs with nothing.
TEST(PassRowsTest, RowsPairWithThePassesBetsOneToOne) {
    JournalPass p = sentOn22nd(
        {bet("3", "01－02", "1,000", "1"), bet("3", "01－02", "1000", "2"), bet("5", "02→01", "300", "3")});
    const std::string acct = PassAccount(p);
    struct Case {
        const char* name;
        std::string receipt;
        std::vector<BoughtRow> rows;
        std::vector<bool> held;
    } cases[] = {
        {"one row for two identical bets",
         "0061",
         {row(acct, "0061", "3", "01－02", "1000")},
         {true, false, false}},
        {"every bet",
         "0061",
         {row(acct, "0061", "5", "02→01", "300"), row(acct, "0061", "3", "01－02", "1000"),
          row(acct, "0061", "3", "01－02", "1000")},
         {true, true, true}},
        {"another receipt", "0061", {row(acct, "0062", "3", "01－02", "1000")}, {false, false, false}},
        {"another account",
         "0061",
         {row(PurchaseAccountCell("2", "20260322", p.member), "0061", "3", "01－02", "1000")},
         {false, false, false}},
        {"another stake", "0061", {row(acct, "0061", "3", "01－02", "100")}, {false, false, false}},
        {"another race",
         "0061",
         {row(acct, "0061", "3", "01－02", "1000", "", "2026032206020812")},
         {false, false, false}},
        {"a garbled race key",
         "0061",
         {row(acct, "0061", "3", "01－02", "1000", "", "20260322060208l1")},
         {false, false, false}},
        {"a confirm vote", "0000", {row(acct, "0000", "3", "01－02", "1000")}, {false, false, false}},
        {"a simulated vote", "9999", {row(acct, "9999", "3", "01－02", "1000")}, {false, false, false}},
        {"no receipt yet", "", {row(acct, "", "3", "01－02", "1000")}, {false, false, false}},
    };
    for (const Case& c : cases) {
        p.receipt = c.receipt;
        EXPECT_EQ(PassBetsHeld(p, c.rows), c.held) << c.name;
    }
}

// A receipt belongs to its member and its IPAT day: receipt 0003 of the day before, or of another
// member under the same slot, is another purchase. A pass's account cell is its slot, the day it
// was sent (not the day a question about it was answered) and its member. A row of the earlier
// form (the bare slot) is a purchase of its own vote time's day: it pairs with a pass of that day
// and slot only, and one kept without a member pairs by the day it was sent. Exact pairs are taken
// first, so an old row is not used up by a bet that has its own; a question is answered without
// asking only by rows of the pass's own form, day and member.
TEST(PassRowsTest, AReceiptBelongsToItsDayAndMember) {
    JournalPass p = sentOn22nd({bet("3", "01－05", "1,000", "1"), bet("3", "01－05", "1000", "2")});
    p.receipt = "0003";
    p.time = "2026/03/23 09:00:00";  // answered "bought" the next morning: the day it was sent counts
    const std::string today = PassAccount(p);
    EXPECT_EQ(today, "1/20260322/a1b2c3d4e5f60718");
    JournalPass old = p;
    old.member.clear();
    EXPECT_EQ(PassAccount(old), "1");
    const std::string yesterday = PurchaseAccountCell("1", "20260321", p.member);
    const std::string otherMember = PurchaseAccountCell("1", "20260322", "ffeeddccbbaa9988");
    const std::string otherSlot = PurchaseAccountCell("2", "20260322", p.member);
    const auto quinella = [](const std::string& acct, const std::string& voteDay = "") {
        return row(acct, "0003", "3", "01－05", "1000", voteDay);
    };
    const BoughtRow oldRowThatDay = quinella("1", "20260322"), oldRowTheDayBefore = quinella("1", "20260321");
    struct Case {
        const char* name;
        bool member;  // the pass kept its member
        std::vector<BoughtRow> rows;
        std::vector<bool> held;
        std::vector<bool> heldByOwnForm;
    } cases[] = {
        {"the day before", true, {quinella(yesterday)}, {false, false}, {false, false}},
        {"another member that day", true, {quinella(otherMember)}, {false, false}, {false, false}},
        {"another slot that day", true, {quinella(otherSlot)}, {false, false}, {false, false}},
        {"the same purchase", true, {quinella(today)}, {true, false}, {true, false}},
        {"both of the same purchase", true, {quinella(today), quinella(today)}, {true, true}, {true, true}},
        {"the day before and that day",
         true,
         {quinella(yesterday), quinella(today)},
         {true, false},
         {true, false}},
        {"an old row of that day", true, {oldRowThatDay}, {true, false}, {false, false}},
        {"an old row of the day before", true, {oldRowTheDayBefore}, {false, false}, {false, false}},
        {"an old row without a day", true, {quinella("1")}, {false, false}, {false, false}},
        {"an old row of another slot", true, {quinella("2", "20260322")}, {false, false}, {false, false}},
        {"an old row beside the pass's own",
         true,
         {quinella(today), oldRowThatDay},
         {true, true},
         {true, false}},
        {"an old pass, a new row of that day", false, {quinella(today)}, {true, false}, {false, false}},
        {"an old pass, a new row of the day before",
         false,
         {quinella(yesterday)},
         {false, false},
         {false, false}},
        {"an old pass, a new row of another slot",
         false,
         {quinella(otherSlot)},
         {false, false},
         {false, false}},
        {"an old pass, an old row of that day", false, {oldRowThatDay}, {true, false}, {true, false}},
        {"an old pass, an old row of the day before",
         false,
         {oldRowTheDayBefore},
         {false, false},
         {false, false}},
    };
    for (const Case& c : cases) {
        const JournalPass& pass = c.member ? p : old;
        EXPECT_EQ(PassBetsHeld(pass, c.rows), c.held) << c.name;
        EXPECT_EQ(PassBetsHeld(pass, c.rows, Pairing::OwnForm), c.heldByOwnForm) << c.name;
    }
    // The account cell keeps the slot the history names.
    for (const std::string& cell : {today, std::string("1")}) EXPECT_EQ(AccountSlot(cell), "1") << cell;
}

// A pass's IPAT day is Japan's date of the moment it was sent, whatever zone the machine is in and
// whatever zone the time shown in its file was written in: Sunday 08:30 in Japan is Saturday
// 23:30 in UTC.
TEST(PassRowsTest, APassesDayIsJapansDateOfItsSendTime) {
    JournalPass p = sentOn22nd({bet("3", "01－05", "1000", "1")});
    p.submittedAt = static_cast<long long>(JapanMoment(2026, 3, 22, 8, 30, 0));
    p.submitted = "2026/03/21 23:30:00";  // as a machine set to UTC showed it
    EXPECT_EQ(PassDay(p), "20260322");
    EXPECT_EQ(PassAccount(p), "1/20260322/a1b2c3d4e5f60718");
    EXPECT_EQ(PassSendTime(p), "2026/03/22 08:30:00");
    p.submittedAt = 0;  // a pass kept without the moment: the day of the time shown
    EXPECT_EQ(PassDay(p), "20260321");
}

// The bet window's rows waiting for the purchase list ("1") are told apart from rows written
// ("2") and unvoted ones; their time plays no part.
TEST(PassRowsTest, WaitingRowsAreTheWindowsRowsAtOne) {
    JournalPass p = sentOn22nd(
        {bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2"), bet("3", "01－04", "300", "3")});
    p.receipt = "0061";
    p.time = "2026/03/22 11:00:00";
    Grid grid = windowRowsOf(p);
    grid.setText(2, kVoteState, "2");
    grid.setText(3, kVoteState, "0");
    grid.setText(1, kVoteTime, "2026/03/22 11:09:00");
    EXPECT_EQ(PassBetsHeld(p, WaitingRows(grid)), (std::vector<bool>{true, false, false}));
}

// An answer "bought" takes the vote's records of the pass's bets that nothing keeps yet: with the
// pass's eight rows waiting in the window, two new rows identical to two of its bets stay the
// vote's own; with two of its bets not kept, the first two pending records alike are taken.
TEST(PassRowsTest, AnAnswerTakesOnlyRecordsOfBetsNothingKeeps) {
    JournalPass p = sentOn22nd(
        {bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2"), bet("3", "01－02", "100", "3")});
    p.receipt = "0061";
    const Grid window = windowRowsOf(p);
    // The vote's records: the same first two bets once more, an accepted one, another race's.
    std::vector<IpatVoteRec> records(5);
    std::vector<JournalBet> rows = {p.bets[0], p.bets[1], p.bets[0], p.bets[2], p.bets[1]};
    for (auto& r : records) r.RaceKey = kRace;
    records[2].VoteStat = 9;
    records[4].RaceKey = "2026032206020812";
    const auto held = PassBetsHeld(p, WaitingRows(window));
    EXPECT_EQ(held, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(RecordsOfAnswer(p.bets, held, kRace, records, rows).empty());
    EXPECT_EQ(RecordsOfAnswer(p.bets, {false, false, false}, kRace, records, rows), (std::vector<size_t>{0, 1, 3}));
    EXPECT_EQ(RecordsOfAnswer(p.bets, {true, false, true}, kRace, records, rows), std::vector<size_t>{1});
}

IpatVoteDriver::BalanceEvidence rise(long long unexplained, long long pass) { return {unexplained, pass}; }

// A per-bet answer is asked about again when it is not what IPAT told: ticks that are not the
// receipt's count, nothing ticked while the rise is at least the pass's total, and (without a count) ticks
// adding up to less than the pass's total while the rise covers it (naming the ticked total, the
// rise and the total).
TEST(AnswerWeighingTest, AnswersThatAreNotWhatIpatToldAreAskedAgain) {
    // Eight bets of 100 to 800 yen: 3,600 yen.
    std::vector<JournalBet> bets;
    for (int k = 1; k <= 8; ++k) bets.push_back(bet("3", "01－0" + std::to_string(k + 1), std::to_string(100 * k), std::to_string(k)));
    const JournalPass whole = pass(bets);
    JournalPass counted = whole;
    counted.receiptCount = 7;
    const std::vector<bool> none(8, false), all(8, true);
    std::vector<bool> first(8, false), sevenOfEight(8, true);
    first[0] = true;
    sevenOfEight[7] = false;
    const auto whole3600 = rise(3600, 3600), more = rise(5000, 3600), less = rise(3500, 3600), flat = rise(0, 3600);
    using K = AnswerCheck::Kind;
    struct Case {
        const char* name;
        const JournalPass* pass;
        std::vector<bool> ticks;
        const IpatVoteDriver::BalanceEvidence* evidence;
        std::vector<K> checks;
    } cases[] = {
        {"1 of 8 ticked, the rise the whole total", &whole, first, &whole3600, {K::ShortOfRise}},
        {"1 of 8 ticked, a rise beyond the total", &whole, first, &more, {K::ShortOfRise}},
        {"1 of 8 ticked, a rise short of the total", &whole, first, &less, {}},
        {"1 of 8 ticked, no rise", &whole, first, &flat, {}},
        {"1 of 8 ticked, no balance read", &whole, first, nullptr, {}},
        {"all ticked, the rise the whole total", &whole, all, &whole3600, {}},
        {"nothing ticked, the rise the whole total", &whole, none, &whole3600, {K::NothingBought}},
        {"nothing ticked, a rise beyond the total", &whole, none, &more, {K::NothingBought}},
        {"nothing ticked, a rise short of the total", &whole, none, &less, {}},
        {"nothing ticked, no rise", &whole, none, &flat, {}},
        // The receipt's count is what IPAT said about the pass: the balance adds nothing to it.
        {"7 of a receipt's 7 ticked, the rise the whole total", &counted, sevenOfEight, &whole3600, {}},
        {"1 of a receipt's 7 ticked, the rise the whole total", &counted, first, &whole3600, {K::TickCount}},
        {"7 of a receipt's 7 ticked, no balance read", &counted, sevenOfEight, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checks = WeighBetAnswer(*c.pass, c.ticks, c.evidence);
        std::vector<K> kinds;
        for (const auto& check : checks) kinds.push_back(check.kind);
        EXPECT_EQ(kinds, c.checks);
        for (const auto& check : checks) EXPECT_EQ(check.noReopens, check.kind != K::NothingBought);
    }
    const auto checks = WeighBetAnswer(whole, first, &whole3600);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].question,
              "チェックが付いている買い目の合計は 100円 ですが、IPATの当日購入額は 3,600円 増えています（この投票の合計 "
              "3,600円）。\r\n"
              "チェックのない買い目は、購入されていなかったものとして投票できる状態に戻ります。\r\n"
              "このチェックのまま確定しますか？\r\n　はい：確定する\r\n　いいえ：チェックをやり直す");
    // The whole pass answered "not bought": the same rule as nothing ticked.
    const struct {
        const char* name;
        const IpatVoteDriver::BalanceEvidence* evidence;
        bool asked;
    } wholePass[] = {
        {"the rise the whole total", &whole3600, true},
        {"a rise beyond the total", &more, true},
        {"a rise short of the total", &less, false},
        {"no rise", &flat, false},
        {"no balance read", nullptr, false},
    };
    for (const auto& c : wholePass) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeighNotBought(c.evidence).has_value(), c.asked);
        EXPECT_EQ(WeighBetAnswer(whole, none, c.evidence).size(), c.asked ? 1u : 0u);
    }
    // The question names the rise and the pass's total.
    EXPECT_EQ(WeighNotBought(&more)->question,
              "IPATの当日購入額は 5,000円 増えていて、この投票の合計 3,600円 以上です。\r\n"
              "本当に購入されていなかったとして、これらの買い目を投票できる状態に戻しますか？");
}

class OutcomeBoxTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::filesystem::create_directories(dir() / "appdata" / "IpatLst");
        journal = IpatJournal::Default();
    }
    // A pass answered bought with `receipt`.
    JournalPass bought(const std::string& kumi, const std::string& receipt) {
        JournalPass p = pass({bet("3", kumi, "100", "1")});
        EXPECT_TRUE(journal.begin(p, error)) << error;
        EXPECT_TRUE(journal.answer(p.id, true, receipt, "2026/03/22 11:09:00", error)) << error;
        EXPECT_TRUE(journal.find(p.id, p));
        return p;
    }
    std::string box(const std::string& passes, const std::string& line) const {
        std::string text = ipat_vote_text::kJournalWriteFailed;
        text.replace(text.find("%1"), 2, passes);
        text.replace(text.find("%2"), 2, journal.folder());
        text.replace(text.find("%3"), 2, line);
        return text;
    }
    IpatJournal journal{""};
    std::string error;
};

// The bet window had nothing to write and the journal's own append of a bought pass failed (the
// purchase list cannot be written): the end box says the list lacks the pass. Of two passes, one
// written by the window, it says which is where.
TEST_F(OutcomeBoxTest, EndBoxSaysWhetherThePurchaseListHoldsEachPass) {
    const JournalPass a = bought("01－02", "0091");
    // The purchase list's place taken by a folder: it can be neither read nor written.
    std::filesystem::create_directories(RaceFilePaths::Vote(kRace));
    VoteOutcome outcome(journal);
    outcome.start([] { return true; });
    outcome.bought(a.id);
    EXPECT_FALSE(outcome.commit());
    EXPECT_EQ(outcome.takeBoxes(true), std::vector<std::string>{box(a.id, ipat_vote_text::kJournalListNotSaved)});
    std::filesystem::remove(RaceFilePaths::Vote(kRace));

    // Pass b's rows written by the window, its journal unable to note it saved; pass c bought
    // with its receipt read while the journal could not record it, and no row of it in the window.
    const JournalPass b = bought("01－03", "0092");
    JournalPass c = pass({bet("3", "01－04", "100", "1")});
    ASSERT_TRUE(journal.begin(c, error)) << error;
    journal.setWriteFault([&](const JournalPass& w) { return (w.id == b.id && w.saved) || w.id == c.id; });
    outcome.start([&] {
        Grid grid = windowRowsOf(b);
        return VoteGridToCsv(kRace, grid);
    });
    outcome.bought(b.id);
    outcome.journalFailed(c.id, "0093", "2026/03/22 11:10:00", "No space left on device");
    outcome.bought(c.id);
    EXPECT_FALSE(outcome.commit());
    const std::string lines = c.id + "：" + ipat_vote_text::kJournalListNotSaved + "\r\n" + b.id + "：" +
                              ipat_vote_text::kJournalListSaved;
    EXPECT_EQ(outcome.takeBoxes(true), std::vector<std::string>{box(c.id + "、" + b.id, lines)});
}

using PassWritersTest = OutcomeBoxTest;

// The bet window's rows carry the receipt page's time, the journal's pass the user's later answer:
// whichever writes first, the purchase list holds the pass once.
TEST_F(PassWritersTest, APassIsWrittenOnceWhateverTimeItsWritersCarry) {
    for (bool journalFirst : {true, false}) {
        SCOPED_TRACE(journalFirst ? "the journal first" : "the window first");
        std::filesystem::remove(RaceFilePaths::Vote(kRace));
        JournalPass p = pass({bet("3", "01－02", "100", "1"), bet("3", "01－02", "100", "2"), bet("5", "02→01", "300", "3")});
        ASSERT_TRUE(journal.begin(p, error)) << error;
        JournalPass onScreen = p;
        onScreen.receipt = "0061";
        onScreen.time = "2026/03/22 11:00:00";
        Grid grid = windowRowsOf(onScreen);
        ASSERT_TRUE(journal.answer(p.id, true, "0061", "2026/03/22 11:09:00", error)) << error;
        if (!journalFirst) {
            ASSERT_TRUE(VoteGridToCsv(kRace, grid));
        }
        ASSERT_TRUE(journal.saveOnce(p.id, &SaveJournalPass, error)) << error;
        if (journalFirst) {
            ASSERT_TRUE(VoteGridToCsv(kRace, grid));
        }
        for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.text(r, kVoteState), "2") << r;
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        EXPECT_EQ(rows.size(), 3u);
    }
}

// A row of another race in the race's purchase list (its key garbled in the file) that carries the
// pass's slot, day, receipt and bet is not the pass's row: the journal's check and its save write
// the pass's own row, once; the bet window's rows of another race do not answer for the pass.
TEST_F(PassWritersTest, ARowOfAnotherRaceIsNeverThePassesRow) {
    for (const std::string otherRace : {"2026032206020812", "20260322060208l1"}) {
        SCOPED_TRACE(otherRace);
        std::filesystem::remove(RaceFilePaths::Vote(kRace));
        const JournalPass p = bought("01－02", "0061");
        Grid other = windowRowsOf(p);
        other.setText(1, kRaceKey1, otherRace.substr(0, 14));
        other.setText(1, kRaceKey2, otherRace.substr(14));
        EXPECT_EQ(PassBetsHeld(p, WaitingRows(other)), std::vector<bool>{false});
        ASSERT_TRUE(VoteGridToCsv(kRace, other));  // written into this race's list
        EXPECT_EQ(JournalBetsInList(p), std::vector<bool>{false});
        EXPECT_FALSE(JournalPassInList(p, error));
        for (int again = 0; again < 2; ++again) ASSERT_TRUE(SaveJournalPass(p, error)) << error;
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged,
                             error);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][kRaceKey1] + rows[1][kRaceKey2], kRace);
        EXPECT_EQ(JournalBetsInList(p), std::vector<bool>{true});
    }
}

}  // namespace
}  // namespace kestrova::test
