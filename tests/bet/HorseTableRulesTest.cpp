/*
 * Checks the rules that act on a filled horse table: sorting by header, setting ticks and marks
 * from lists, toggling, and the texts shown to the user. The tests build a table through
 * FillRaceCard and FillOdds, call one rule, then read whole columns back as comma-joined text.
 * Sort states live in a SortFlags that the caller keeps between clicks. A second group drives
 * wClose through a recording registry to check which windows it unloads and in what order.
 */
#include <gtest/gtest.h>

#include "bet/BetTestData.h"
#include "bet/DependentWindows.h"
#include "bet/HorseTable.h"
#include "bet/HorseTableRules.h"
#include "core/UserInterface.h"

namespace kestrova {
namespace {

using test::kRaceKey;

// One runner is made per win price, and the same list serves as place odds, so sorting by either
// column gives the same order.
Grid TableWithOdds(const std::vector<std::string>& win) {
    Grid t;
    FillRaceCard(t, kRaceKey, test::RaceCard(static_cast<int>(win.size())));
    FillOdds(t, test::OddsGrid(win, win), true);
    return t;
}

// Row 0 is the heading, so joining starts at row 1; blank cells stay visible as empty places
// between commas.
std::string Column(const Grid& t, int col) {
    std::string out;
    for (int r = 1; r < t.rows(); ++r) out += (r > 1 ? "," : "") + t.text(r, col);
    return out;
}

TEST(HorseTableRules, HeaderSortsAndTheirStates) {
    Grid t = TableWithOdds({"5.0", "2.0", "取消", "9.0"});
    SortFlags flags{};
    // The steps run in sequence on the same table and flags, so each expected state depends on the
    // clicks before it. With odds 5.0, 2.0, scratched and 9.0, ascending gives horses 2, 1, 4, 3,
    // and descending gives 4, 1, 2, 3: the scratched horse stays last both ways.
    const struct {
        int col;
        const char* order;
        SortFlags after;
    } steps[] = {
        {sbh::kWinOdds, "2,1,4,3", {1, 0, 0, 0, 0}},    // ascending; the scratched horse last
        {sbh::kWinOdds, "4,1,2,3", {2, 0, 0, 0, 0}},    // descending
        {sbh::kWinOdds, "2,1,4,3", {1, 0, 0, 0, 0}},    // ascending again
        {sbh::kPlaceOdds, "2,1,4,3", {1, 0, 1, 0, 0}},  // its own state: ascending
        {sbh::kSystemMark, "1,2,3,4", {0, 0, 0, 0, 0}},  // シ: horse order, states reset
        {sbh::kWinOdds, "2,1,4,3", {1, 0, 0, 0, 0}},
        {sbh::kBracket, "1,2,3,4", {0, 0, 0, 0, 0}},  // a fixed column's header
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(HeaderSort(t, s.col, flags));
        EXPECT_EQ(Column(t, sbh::kOrder), s.order) << s.col;
        EXPECT_EQ(flags, s.after) << s.col;
    }
    EXPECT_FALSE(HeaderSort(t, sbh::kName, flags));
    EXPECT_TRUE(t.redraw());
}

TEST(HorseTableRules, SetChakukWritesOnlyWhenEveryListIsSound) {
    Grid t = TableWithOdds({"5.0", "2.0", "7.0", "9.0", "1.5", "3.0", "4.0", "6.0"});
    SortFlags flags{};
    // Leaves the table sorted by odds and a tick in the second list, so the call below must
    // restore horse order and clear old ticks. Tick lists hold horse numbers, while marks go by
    // position: "◎,,○" marks horses 1 and 3.
    HeaderSort(t, sbh::kWinOdds, flags);
    t.setText(2, sbh::kTick2, "ν");
    ASSERT_TRUE(SetCHAKUK(t, "3,7", "", "", "◎,,○"));
    EXPECT_EQ(Column(t, sbh::kOrder), "1,2,3,4,5,6,7,8");
    EXPECT_EQ(Column(t, sbh::kTick1), ",,ν,,,,ν,");
    EXPECT_EQ(Column(t, sbh::kTick2), ",,,,,,,");
    EXPECT_EQ(Column(t, sbh::kUserMark), "◎,,○,,,,,");

    // The table has eight horses, so 9 is out of range and nine marks are one too many. In "3,9"
    // the valid 3 comes first, yet nothing may be written.
    const struct {
        const char *ck1, *ck2, *ck3, *sgn;
    } bad[] = {{"0", "", "", ""}, {"x", "", "", ""}, {"3,9", "", "", ""}, {"", "2.5", "", ""},
               {"", "", "3,", ""}, {"", "", "", "1,2,3,4,5,6,7,8,9"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(SetCHAKUK(t, b.ck1, b.ck2, b.ck3, b.sgn)) << b.ck1 << "|" << b.ck2 << "|" << b.ck3;
        EXPECT_EQ(Column(t, sbh::kTick1), ",,ν,,,,ν,");
        EXPECT_EQ(Column(t, sbh::kUserMark), "◎,,○,,,,,");
    }
    EXPECT_TRUE(SetCHAKUK(t, "", "", "", ""));  // empty lists only clear
    EXPECT_EQ(Column(t, sbh::kTick1), ",,,,,,,");
    EXPECT_EQ(Column(t, sbh::kUserMark), ",,,,,,,");
}

TEST(HorseTableRules, TicksChecksAndTexts) {
    Grid t = TableWithOdds({"5.0", "2.0", "7.0"});
    EXPECT_TRUE(ToggleTick(t, 1, sbh::kTick1));
    EXPECT_EQ(t.text(1, sbh::kTick1), "ν");
    EXPECT_TRUE(ToggleTick(t, 1, sbh::kTick1));
    EXPECT_EQ(t.text(1, sbh::kTick1), "");
    t.setText(2, sbh::kTick3, "ν");
    t.setText(2, sbh::kHorse, " ");
    EXPECT_FALSE(ToggleTick(t, 2, sbh::kTick3));  // no horse number: emptied, not toggled
    EXPECT_EQ(t.text(2, sbh::kTick3), "");
    t.setText(3, sbh::kHorse, "取消");
    EXPECT_FALSE(ToggleTick(t, 3, sbh::kTick2));
    EXPECT_EQ(t.text(3, sbh::kTick2), "");

    EXPECT_FALSE(IsChecked(t, 1));
    SetChecked(t, 1, true);
    EXPECT_TRUE(IsChecked(t, 1));
    EXPECT_EQ(t.format(1, sbh::kName).backColor, 65280u);
    SetChecked(t, 1, false);
    EXPECT_EQ(t.format(1, sbh::kName).backColor, sbhcolor::kWhite);

    EXPECT_EQ(UncheckQuestion("逃げ"),
              "馬チェックコメントがありますが馬チェックをオフにしてよろしいですか？\r\n\r\nコメントは 『逃げ』 です");
    EXPECT_EQ(CommentPrompt(3, "ホース3"),
              "3. ホース3 のコメントを入力してください。\r\n\r\nコメントの削除は＜キャンセル＞をクリックして下さい。");
    EXPECT_EQ(AxisInfoText("a]b|c"), "a]\r\nb\r\nc\r\n\r\n左から 勝率 連対率 複勝率 単回収率 複回収率(%)");

    // Seven runners give a row 7, whose number must come back as two digits, "07".
    Grid m = TableWithOdds({"5.0", "2.0", "7.0", "1.0", "1.0", "1.0", "3.0"});
    EXPECT_EQ(MenuBetHorse(m, 7), "07");
    m.setText(7, sbh::kHorse, "8");  // the number does not agree with the row's horse
    EXPECT_EQ(MenuBetHorse(m, 7), "");
    m.setText(7, sbh::kHorse, "取消");
    EXPECT_EQ(MenuBetHorse(m, 7), "");
}

class RecordingRegistry : public WindowRegistry {
public:
    std::vector<std::string> loaded;
    std::vector<std::string> unloaded;
    int find(const std::string& name) override {
        for (size_t i = 0; i < loaded.size(); ++i)
            if (loaded[i] == name) return static_cast<int>(i);
        return -1;
    }
    // Erasing moves later windows down one place, so an index from find holds just until the next
    // unload.
    void unload(int index) override {
        unloaded.push_back(loaded[static_cast<size_t>(index)]);
        loaded.erase(loaded.begin() + index);
    }
};

TEST(DependentWindows, ClosedInOrderAndNothingWhenNoneIsOpen) {
    RecordingRegistry registry;
    SetWindowRegistry(&registry);
    wClose();
    EXPECT_TRUE(registry.unloaded.empty());
    registry.loaded = {"frmMain", "frmRaceRst", "frmODDS", "frmDataAls", "frmUserOpt", "frmKaime"};
    // The closing order is wClose's own, not the order of loading, and frmMain and frmKaime stay
    // open.
    wClose();
    EXPECT_EQ(registry.unloaded, (std::vector<std::string>{"frmUserOpt", "frmDataAls", "frmODDS", "frmRaceRst"}));
    EXPECT_EQ(registry.loaded, (std::vector<std::string>{"frmMain", "frmKaime"}));
    // The registry is a local object, so the global pointer to it must be dropped before the test
    // ends.
    SetWindowRegistry(nullptr);
}

}  // namespace
}  // namespace kestrova
