// The user-mark frame: marks "①②③" of the horse table expanded into a formation.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"
#include "selection/UserMarkHost.h"

namespace kestrova::test {
namespace {

// The horse table and purchase list as the expansion sees them; records what it was asked to do.
class FakeHost : public UserMarkHost {
public:
    std::vector<UserMarkRow> rows;
    // Calls in the order they arrive, so a test can check what ran first and last.
    std::vector<std::string> calls;
    std::string fixedText;
    int16_t fixedMulti = -1;
    SelectionPanel* panel = nullptr;

    std::vector<UserMarkRow> userMarkRows() override { return rows; }
    void compactHorseTable() override { calls.push_back("compact"); }
    // Logged as "walk" plus the row, with "+" added when markRead is set: row 1 with marks gives
    // "walk1+", row 18 without gives "walk18".
    void walkHorseTable(int row, bool markRead) override {
        calls.push_back("walk" + std::to_string(row) + (markRead ? "+" : ""));
    }
    // Copies the panel's text and multi box at the moment of the call, so later changes to the
    // panel can't alter what the test compares. Needs `panel` set, which SetUp does.
    void cmdFIX_Click() override {
        calls.push_back("fix");
        fixedText = panel->TxtKUMI;
        fixedMulti = panel->chkUtMlt();
    }
};

class UserMarks : public SelectionFixture {
protected:
    // The base set-up must come first, as it lays out the 18-horse race. The rows are then added
    // in horse order, so horse n sits at index n - 1, which mark() relies on.
    void SetUp() override {
        SelectionFixture::SetUp();
        host.panel = &panel();
        engine.setUserMarkHost(&host);
        engine.clickOptUser(0);  // as the race set-up does
        for (int n = 1; n <= 18; ++n) host.rows.push_back({std::to_string(n), "", "", ""});
    }
    // `horse` counts from 1; a column other than 1 or 2 falls through to mark3.
    void mark(int horse, int column) {
        UserMarkRow& r = host.rows[static_cast<size_t>(horse - 1)];
        (column == 1 ? r.mark1 : column == 2 ? r.mark2 : r.mark3) = "ν";
    }
    FakeHost host;
};

TEST_F(UserMarks, MissingMarksShowMessageAndChangeNothing) {
    engine.clickOptUser(1);  // 馬単: marks only in "①"
    mark(3, 1);
    engine.cmdUSER_Click(0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"ユーザー印が未設定です。"});
    EXPECT_EQ(panel().SikiCD, siki::kTansho);

    engine.clickOptUser(3);  // ３連単: "①" and "②" marked, "③" only blanks
    // Horse 3's mark in "①" is still there from the first half, so "③" is the column left without
    // a mark.
    mark(5, 2);
    host.rows[6].mark3 = "  ";
    box.clear();
    engine.cmdUSER_Click(0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"ユーザー印が未設定です。"});
    EXPECT_EQ(panel().SikiCD, siki::kTansho);
    EXPECT_TRUE(ticks(1).empty());
}

TEST_F(UserMarks, TrifectaMarksBecomeFormation) {
    engine.clickOptUser(3);
    mark(1, 1);
    mark(2, 1);
    for (const int n : {1, 2, 3}) mark(n, 2);
    for (const int n : {1, 2, 3, 4}) mark(n, 3);
    engine.cmdUSER_Click(0);
    EXPECT_EQ(panel().SikiCD, siki::kSanrentan);
    EXPECT_EQ(panel().HosCD, hos::kFormation);
    EXPECT_EQ(ticks(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(ticks(2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ticks(3), (std::vector<int>{1, 2, 3, 4}));
    // Two firsts, then two seconds other than the first, then two thirds of the four left: 2 x 2 x
    // 2 = 8.
    EXPECT_EQ(panel().lblTensu, "8");
    // 14 is the byte length of one line: three two-digit numbers, two arrows of three bytes in
    // UTF-8, and CR LF.
    EXPECT_EQ(panel().TxtKUMI.substr(0, 14), "01→02→03\r\n");
    EXPECT_EQ(host.calls.front(), "walk1+");
    EXPECT_EQ(host.calls.back(), "walk18");
    EXPECT_TRUE(box.shown().empty());
}

// Horse 4 stays ticked in both rows; 4 with 4 is dropped when the combinations are built, leaving
// 4 with 7.
TEST_F(UserMarks, HorseInTwoColumnsIsNeverPairedWithItself) {
    engine.clickOptUser(0);  // 馬連
    mark(4, 1);
    mark(4, 2);
    mark(7, 2);
    engine.cmdUSER_Click(0);
    EXPECT_EQ(ticks(1), std::vector<int>{4});
    EXPECT_EQ(ticks(2), (std::vector<int>{4, 7}));
    EXPECT_EQ(panel().TxtKUMI, "04－07\r\n");
}

TEST_F(UserMarks, SetWithExactaMultiAddsToPurchaseList) {
    engine.clickOptUser(1);
    engine.clickChkUtMlt();
    mark(3, 1);
    mark(1, 2);
    mark(7, 2);
    host.rows[6].horseNumber = "取消";  // not numeric: adds nothing
    engine.cmdUSER_Click(1);
    // front() and back() on an empty vector are undefined, so the test stops here if too little
    // was recorded.
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls.front(), "compact");
    EXPECT_EQ(host.calls.back(), "fix");
    EXPECT_EQ(host.fixedText, "03→01\r\n");
    EXPECT_EQ(host.fixedMulti, 1);
}

TEST_F(UserMarks, OtherOptionClearsMulti) {
    engine.clickOptUser(1);
    EXPECT_TRUE(panel().chkUtMltEnabled());
    engine.clickChkUtMlt();
    EXPECT_EQ(panel().chkUtMlt(), 1);
    engine.clickOptUser(0);
    EXPECT_FALSE(panel().chkUtMltEnabled());
    EXPECT_EQ(panel().chkUtMlt(), 0);
    engine.clickChkUtMlt();  // disabled: no effect
    EXPECT_EQ(panel().chkUtMlt(), 0);
}

TEST_F(UserMarks, ExpansionStartsFromEmptyFormation) {
    choose(siki::kUmaren, hos::kFormation);
    click(1, {9});
    click(2, {10});
    mark(1, 1);
    mark(2, 2);
    engine.cmdUSER_Click(0);  // same bet type: the panel is laid out afresh all the same
    // Had 9 and 10 stayed ticked, the text would also hold 01－10, 02－09 and 09－10.
    EXPECT_EQ(ticks(1), std::vector<int>{1});
    EXPECT_EQ(ticks(2), std::vector<int>{2});
    EXPECT_EQ(panel().TxtKUMI, "01－02\r\n");
}

}  // namespace
}  // namespace kestrova::test
