/*
 * Checks how a downloaded odds grid is turned into the list the user sees, then sorted, filtered
 * by horse, ticked and handed to a bet window. OddsGrid makes the source in the store's layout,
 * and BuildOddsList writes the list into a second grid on which the other calls work. Ticks live
 * in that grid, so a successful rebuild has to come before ticking and the hand-over after it. The
 * hand-over passes the ticked rows through the global OddsKaimeLst and OddsKaimeCnt, from which
 * the fake window takes its copy.
 */
#include "analysis/AnalysisTestSupport.h"
#include "analysis/OddsList.h"
#include "core/GridHelpers.h"

namespace kestrova::test {
namespace {

// The first 14 characters of a race key; the race number, 11 in these grids, stands in a column of
// its own.
constexpr const char* kKey1 = "20260322060208";

// A store odds grid: row 0 the heading (status in column 6), then code/odds/rank rows.
Grid OddsGrid(const std::vector<std::vector<std::string>>& rows,
              const std::string& status = "最終オッズ(馬番順)") {
    // Each inner row needs all three strings, with "" for a blank one, because r[0] to r[2] are
    // read directly. They land in columns 2 to 4.
    Grid g(1, 7, 0, 0);
    g.setText(0, 0, kKey1);
    g.setText(0, 1, "11");
    g.setText(0, 6, status);
    for (const auto& r : rows) g.addRow({kKey1, "11", r[0], r[1], r[2]});
    return g;
}

// Starts at row 1 to leave out the heading.
std::vector<std::string> column(const Grid& g, int c) {
    std::vector<std::string> out;
    for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, c));
    return out;
}

// Adds nothing to the base, but gives these tests the scripted boxes and puts CurRaceKey back
// after each one.
class OddsListTest : public AnalysisTest {};

TEST_F(OddsListTest, UmaRenBuildColoursPadsSortsAndFilters) {
    // The rows cover the colour cases: 5.6 and 9.9 come out red, 12.0 black and a scratched pair
    // blue. The scratched pair has no rank and gets 9999, which keeps it last when sorting by
    // popularity.
    const Grid src =
        OddsGrid({{"0102", "5.6", "1"}, {"0103", "12.0", "3"}, {"0203", "取消", ""}, {"0110", "9.9", "2"}});
    Grid g;
    const OddsBuild b = BuildOddsList(OddsType::UmaRen, &src, "", "", g);
    EXPECT_TRUE(b.listed);
    // The heading's status loses its bracketed part, 馬番順, which would no longer hold once the list
    // is sorted another way.
    EXPECT_EQ(b.status, "最終オッズ");
    EXPECT_EQ(b.sortCaption0, "↑馬番順↑");
    EXPECT_EQ(b.sortCaption1, "↑人気順↑");
    EXPECT_EQ(g.cols(), 8);
    EXPECT_EQ(g.rowTexts(0), (std::vector<std::string>{"RaceKey1", "RaceKey2", "式別CD", "式別", "選択",
                                                       "組合せ", "オッズ", "人気"}));
    EXPECT_EQ(column(g, 5), (std::vector<std::string>{"01－02", "01－03", "02－03", "01－10"}));
    EXPECT_EQ(column(g, 7), (std::vector<std::string>{"1", "3", "9999", "2"}));
    EXPECT_EQ(g.format(1, 6).foreColor, oddscolor::kRed);
    EXPECT_EQ(g.format(2, 6).foreColor, oddscolor::kBlack);
    EXPECT_EQ(g.format(3, 6).foreColor, oddscolor::kBlue);
    EXPECT_EQ(g.format(4, 6).foreColor, oddscolor::kRed);
    EXPECT_EQ(g.text(1, 2), "3");
    EXPECT_EQ(g.text(1, 3), "馬連");
    EXPECT_FALSE(IsTickable(g, 3));

    // Sort 0 orders by combination, so 01－10 moves ahead of 02－03. Sort 1 orders by popularity: 1,
    // 2, 3, 9999.
    SortOddsList(g, 0);
    EXPECT_EQ(column(g, 5), (std::vector<std::string>{"01－02", "01－03", "01－10", "02－03"}));
    SortOddsList(g, 1);
    EXPECT_EQ(column(g, 5), (std::vector<std::string>{"01－02", "01－10", "01－03", "02－03"}));

    // 馬連 has no finishing order, so the filter finds horse 03 in either position.
    BuildOddsList(OddsType::UmaRen, &src, "03", "", g);
    EXPECT_EQ(column(g, 5), (std::vector<std::string>{"01－03", "02－03"}));
    // No pair contains horse 18. The list then keeps one blank row under the heading, so code that
    // reads row 1 must expect empty text.
    BuildOddsList(OddsType::UmaRen, &src, "18", "", g);
    EXPECT_EQ(g.rows(), 2);  // header and one empty row
    EXPECT_EQ(g.text(1, 5), "");
}

TEST_F(OddsListTest, FiltersOfTheOrderedAndTripleTypes) {
    struct Case {
        OddsType type;
        std::vector<std::string> codes;
        std::string h1, h2;
        std::vector<std::string> kept;
    };
    // For 馬単 the chosen horse must come first, so 0103 is dropped, while ワイド accepts it in either
    // position. The triple types want both chosen horses somewhere in the code, in any order:
    // 070305 passes for 03 and 07, but 050103 lacks 07. Choosing the same horse twice works like
    // choosing it once, and two blanks keep everything.
    const std::vector<Case> cases = {
        {OddsType::UmaTan, {"0301", "0103"}, "03", "", {"03→01"}},
        {OddsType::Wide, {"0301", "0103", "0102"}, "03", "", {"03－01", "01－03"}},
        {OddsType::Tan3,
         {"030507", "070305", "010307", "050103"},
         "03",
         "07",
         {"03→05→07", "07→03→05", "01→03→07"}},
        {OddsType::Puku3, {"010205", "010203", "050607"}, "", "05", {"01－02－05", "05－06－07"}},
        {OddsType::Puku3, {"010205", "010203"}, "05", "05", {"01－02－05"}},
        {OddsType::Tan3, {"010203", "030201"}, "", "", {"01→02→03", "03→02→01"}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& code : c.codes) rows.push_back({code, "", ""});
        const Grid src = OddsGrid(rows);
        Grid g;
        BuildOddsList(c.type, &src, c.h1, c.h2, g);
        EXPECT_EQ(column(g, 5), c.kept) << static_cast<int>(c.type) << " " << c.h1 << "/" << c.h2;
    }
    // Popularity runs per type.
    const Grid src = OddsGrid({{"010203", "票数なし", ""}});
    // A combination without votes is blue like a scratched one but can still be ticked. Its
    // missing rank becomes 99999 for ３連単 and 9999 for ３連複.
    Grid g;
    BuildOddsList(OddsType::Tan3, &src, "", "", g);
    EXPECT_EQ(g.text(1, 7), "99999");
    EXPECT_TRUE(IsTickable(g, 1));
    EXPECT_EQ(g.format(1, 6).foreColor, oddscolor::kBlue);
    BuildOddsList(OddsType::Puku3, &src, "", "", g);
    EXPECT_EQ(g.text(1, 7), "9999");
}

TEST_F(OddsListTest, WakuRenColours) {
    // Bracket codes have one digit per side, so "18" reads as 1－8, not as horse 18. The cell takes
    // the colours of the first bracket, and a missing rank becomes 999.
    const Grid src = OddsGrid({{"18", "25.0", ""}});
    Grid g;
    const OddsBuild b = BuildOddsList(OddsType::Waku, &src, "", "", g);
    EXPECT_EQ(b.sortCaption0, "↑枠番順↑");
    EXPECT_EQ(g.text(0, 5), "枠");
    EXPECT_EQ(g.text(1, 5), "1－8");
    EXPECT_EQ(g.format(1, 5).backColor, WAKU_COLOR("1", false));
    EXPECT_EQ(g.format(1, 5).foreColor, WAKU_COLOR("1", true));
    EXPECT_EQ(g.text(1, 7), "999");
}

// Without a list: 枠連 of 8 runners or fewer is not sold, whatever the download brought; odds that
// could not be fetched (a failed download, no page read, 枠連 of more runners without a
// combination) say so with the bet type's name. Either leaves the previous list as it was.
TEST_F(OddsListTest, NotSoldAndNotFetchedAreToldApart) {
    const Grid wakuRows = OddsGrid({{"18", "25.0", ""}});
    const Grid headingOnly = OddsGrid({});
    // A single cell and, below, seven blank columns: neither has a heading, so both count as no
    // page read.
    const Grid reset(1, 1, 0, 0);
    const Grid neverFetched(1, 7, 0, 0);
    const Grid umaRenRows = OddsGrid({{"0102", "5.6", "1"}});
    // The fetch pair is the failed flag and the number of runners. For 枠連, 1 to 8 runners means
    // not sold, and this outranks a failed download, as {true, 5} shows. A count of 0 means
    // unknown and is reported as a failure, not as unsold. A failed flag also overrides rows that
    // are present. A heading without rows is a failure for 枠連 with 9 runners, but a valid empty
    // list for 馬連.
    const struct {
        OddsType type;
        const Grid* source;
        OddsFetch fetch;
        bool listed;
        const char* status;
    } cases[] = {
        {OddsType::Waku, &headingOnly, {false, 8}, false, "枠連発売なし"},
        {OddsType::Waku, &reset, {false, 7}, false, "枠連発売なし"},
        {OddsType::Waku, &reset, {true, 5}, false, "枠連発売なし"},
        {OddsType::Waku, &reset, {true, 18}, false, "枠連オッズ取得失敗"},
        {OddsType::Waku, &reset, {false, 18}, false, "枠連オッズ取得失敗"},
        {OddsType::Waku, &headingOnly, {false, 9}, false, "枠連オッズ取得失敗"},
        {OddsType::Waku, &headingOnly, {false, 0}, false, "枠連オッズ取得失敗"},
        {OddsType::Waku, nullptr, {false, 16}, false, "枠連オッズ取得失敗"},
        {OddsType::Waku, &wakuRows, {false, 16}, true, "最終オッズ"},
        {OddsType::Waku, &wakuRows, {true, 16}, false, "枠連オッズ取得失敗"},
        {OddsType::UmaRen, &reset, {true, 16}, false, "馬連オッズ取得失敗"},
        {OddsType::Wide, &reset, {false, 16}, false, "ワイドオッズ取得失敗"},
        {OddsType::UmaTan, &neverFetched, {false, 16}, false, "馬単オッズ取得失敗"},
        {OddsType::Puku3, &reset, {true, 8}, false, "３連複オッズ取得失敗"},
        {OddsType::Tan3, &reset, {true, 16}, false, "３連単オッズ取得失敗"},
        {OddsType::UmaRen, &umaRenRows, {false, 8}, true, "最終オッズ"},
        {OddsType::UmaRen, &headingOnly, {false, 16}, true, "最終オッズ"},  // a page without combinations
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(OddsInfo(c.type).name) + " runners " + std::to_string(c.fetch.runners) +
                     (c.fetch.failed ? " failed" : ""));
        Grid g;
        // Each case starts from a ticked 馬連 list, so that an unsuccessful build can be seen to
        // leave both the rows and the ticks alone.
        BuildOddsList(OddsType::UmaRen, &umaRenRows, "", "", g);
        TickAll(g, true);
        const OddsBuild b = BuildOddsList(c.type, c.source, "", "", g, c.fetch);
        EXPECT_EQ(b.listed, c.listed);
        EXPECT_EQ(b.status, c.status);
        // The caption follows the requested type even when the list itself was not replaced.
        EXPECT_EQ(b.sortCaption0, OddsInfo(c.type).sortCaption);
        if (!c.listed) {
            EXPECT_EQ(g.text(1, 5), "01－02");  // left as it was, hidden
            EXPECT_EQ(g.text(1, 4), kTickMark);
        }
    }
}

TEST(OddsListRunners, RunnerCountCountsTheWinPlaceRows) {
    Grid grid5(1, 15, 0, 0);
    EXPECT_EQ(RunnerCount(&grid5), 0);
    EXPECT_EQ(RunnerCount(nullptr), 0);
    for (const char* n : {"1", "2", "3"}) {
        // Adds a blank row of full width and then fills column 3, which holds the horse number in
        // this grid.
        grid5.addRow(std::vector<std::string>(15));
        grid5.setText(grid5.rows() - 1, 3, n);
    }
    EXPECT_EQ(RunnerCount(&grid5), 3);
}

TEST_F(OddsListTest, TicksAndHandOver) {
    CurRaceKey = "2026032206020811";
    const Grid src = OddsGrid({{"0102", "5.6", "1"}, {"0103", "12.0", "3"}, {"0203", "取消", ""}});
    Grid g;
    BuildOddsList(OddsType::UmaRen, &src, "", "", g);
    // Ticking works in column 4 alone, and not on a scratched row.
    EXPECT_FALSE(ToggleOddsTick(g, 1, 5));  // another column
    EXPECT_FALSE(ToggleOddsTick(g, 3, 4));  // 取消
    EXPECT_TRUE(ToggleOddsTick(g, 1, 4));
    EXPECT_EQ(g.text(1, 4), "ν");

    // The fake's race stays empty, yet the hand-over below succeeds once CurRaceKey matches the
    // list. The race being compared is therefore the one in the list's own rows, 20260322060208
    // plus 11.
    FakeBetWindow bet;
    bet.isLoaded = false;
    EXPECT_FALSE(HandOverOdds(g, bet));
    EXPECT_EQ(texts().back(), "買い目作成画面が閉じている為、セットできません。");
    bet.isLoaded = true;
    CurRaceKey = "2026032206020812";
    EXPECT_FALSE(HandOverOdds(g, bet));
    EXPECT_EQ(
        texts().back(),
        "買い目作成画面のレース番号と相違しています。\r\n画面を開き直してレース番号を一致させて下さい。");
    CurRaceKey = "2026032206020811";
    ASSERT_TRUE(HandOverOdds(g, bet));
    // One call with one record: the unticked rows are not passed on.
    ASSERT_EQ(bet.picks.size(), 1u);
    ASSERT_EQ(bet.picks[0].size(), 1u);
    const OddsKaimeRec& rec = bet.picks[0][0];
    EXPECT_EQ((std::vector<std::string>{rec.RaceKey1, rec.RaceKey2, rec.SikiCD, rec.SikiName, rec.Kumi,
                                        rec.Odds, rec.Ninki}),
              (std::vector<std::string>{"20260322060208", "11", "3", "馬連", "01－02", "5.6", "1"}));

    // Ticking everything still skips the scratched third row.
    TickAll(g, true);
    EXPECT_EQ(column(g, 4), (std::vector<std::string>{"ν", "ν", ""}));
    TickAll(g, false);
    EXPECT_FALSE(HandOverOdds(g, bet));
    EXPECT_EQ(texts().back(), "買い目が未選択です。");
    // The count is back at 0, so the record from the earlier hand-over cannot be taken for a new
    // pick.
    EXPECT_EQ(OddsKaimeCnt, 0);
    // A filter that left nothing: nothing picked, not a race mismatch.
    BuildOddsList(OddsType::UmaRen, &src, "18", "", g);
    // The blank row carries no race key, so the check for ticks has to win over the comparison of
    // races.
    EXPECT_FALSE(HandOverOdds(g, bet));
    EXPECT_EQ(texts().back(), "買い目が未選択です。");
}

TEST_F(OddsListTest, HorseChoicesSkipRunnersWithoutWinOdds) {
    Grid g5(1, 15, 0, 0);
    // The label is made from columns 3, 4 and 13: number, name and popularity. The second runner
    // has 取消 in place of win odds and is left out.
    g5.addRow({kKey1, "11", "1", "07", "ドラゴン", "2.5", "", "", "", "", "", "", "", "3"});
    g5.addRow({kKey1, "11", "2", "08", "取消馬", "取消", "", "", "", "", "", "", "", ""});
    const auto choices = HorseChoices(&g5);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, "すべて");
    EXPECT_EQ(choices[1].text, "07．ドラゴン(3人気)");
    EXPECT_EQ(choices[1].number, 7);
    // Gives the two-digit form that the filters of BuildOddsList expect; 0 gives the blank that
    // means no filter.
    EXPECT_EQ(HorseArgument(7), "07");
    EXPECT_EQ(HorseArgument(0), "");
}

}  // namespace
}  // namespace kestrova::test
