/*
 * Checks how the marks on an analysis board become the candidate lists for first, second and third
 * place, and how those lists reach a bet window or the clipboard text. The fixture lays out a
 * nine-horse race and writes the marks by hand, so expected lists follow from known horses and not
 * from scoring. Tests store the selections as CK1 to CK3 in the sandbox's ini file, expand them
 * into board.candidates, and read the outcome from the board, the scripted boxes and the fake bet
 * window.
 */
#include "analysis/AnalysisTestSupport.h"
#include "analysis/Candidates.h"
#include "analysis/MarkActions.h"

namespace kestrova::test {
namespace {

// The grid helpers split this key after 14 characters, which leaves 11 as the race number. Its
// first six characters also name the folder of the saved list.
constexpr const char* kRace = "2026032206020811";

// The marks of nine horses after scoring (E1): ◎ h3, ○ h4, ▲ h2, 注 h1, △ h5, ▽ h6, ☆ h7;
// 激1 h6, 激2 h8, 激3 h2; 軸 h7.
class CandidatesTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        CurRaceKey = kRace;
        card = RaceCardGrid(kRace, 9);
        std::vector<FixtureHorse> horses;
        for (int h = 1; h <= 9; ++h)
            horses.push_back({h, h == 6 ? "激1" : h == 8 ? "激2" : h == 2 ? "激3" : "", "", {"1"}});
        pre = PreDataGrid(kRace, {{"010", "1", "A"}}, horses);
        // After the blank row is removed, one row is left, naming horse 7 as the axis horse.
        Grid trq(1, 3, 0, 0);
        trq.addRow({kRace, "07", "x"});
        trq.removeItem(0);
        axis = trq;
        // 4 and 8 are the card columns in which RaceCardGrid puts the names of the horse and the
        // jockey.
        LayOutBoard(board, &pre, RunnerSource{&card, 4, 8}, &axis, {});
        // Horses start in board row 2, so horse h is in row h + 1: the tests reach horse 7 through
        // row 8.
        const char* marks[] = {"注", "▲", "◎", "○", "△", "▽", "☆", "", ""};
        for (int h = 1; h <= 9; ++h) board.grid.setText(h + 1, alscol::kUser, marks[h - 1]);
        // Expansion refuses a board without a selected name, so one is set directly, without a
        // header click that could replace the marks above.
        board.selName = "Ａ";
        board.SelColLst[0] = 10;
        board.caption = "中山11R  千葉ステークス";
    }
    void setCk(const std::string& a, const std::string& b, const std::string& c) {
        ASSERT_NO_FATAL_FAILURE(setOpt("CK1", a));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK2", b));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK3", c));
    }
    Grid card, pre, axis;
    AnalysisBoard board;
};

TEST_F(CandidatesTest, SelectionStringsCollectTheirHorses) {
    struct Case {
        std::string ck, caption;
    };
    // The flags run ◎, ○, ▲, then the four lesser marks, 激1, the axis horse and the other two 激
    // ranks. The second case thus takes horses 3, 4, 2 and 6 and lists them by number. In the
    // third, horse 7 qualifies both by ☆ and as axis but appears once. Only a flag of exactly 1
    // counts, so 2 and -1 select nothing, and a twelfth flag is ignored.
    const std::vector<Case> cases = {
        {"1,0,0,0,0,0,0,0,0,0,0", " 3"},
        {"1,1,1,0,0,0,0,1,0,0,0", " 2,3,4,6"},
        {"0,0,0,1,1,1,1,0,1,1,1", " 1,2,5,6,7,8"},
        {"0,0,0,0,0,0,0,0,1,0,0", " 7"},
        {"2,1,0,0,0,0,0,0,0,0,0", " 4"},
        {"0,0,0,0,0,0,0,0,0,0,0,1", ""},
        {"-1,0,0,0,0,0,0,0,0,0,0", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectCandidates(board, CandidateSelection(c.ck)).caption, c.caption) << c.ck;
    }
    EXPECT_EQ(CandidateSelection("1,1,1,0,0,0,0,1,0,0,0"), "◎○▲激1");
}

TEST_F(CandidatesTest, ExpandHandOverAndClipboard) {
    ASSERT_NO_FATAL_FAILURE(setCk("1,0,0,0,0,0,0,0,0,0,0", "1,1,1,0,0,0,0,1,0,0,0", "0,0,0,1,1,1,1,0,1,1,1"));
    ASSERT_TRUE(ExpandCandidates(board, IniFilePath()));
    EXPECT_EQ(board.candidates, (std::array<std::string, 3>{" 3", " 2,3,4,6", " 1,2,5,6,7,8"}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(CandidateClipboardText(board),
              "中山11R  千葉ステークス\r\n１着候補:3\r\n２着候補:2,3,4,6\r\n３着候補:1,2,5,6,7,8\r\n");

    FakeBetWindow bet;
    bet.race = kRace;
    // The leading space of each stored list is gone in what the window receives; the fourth string
    // holds the marks by horse number.
    ASSERT_TRUE(HandOverCandidates(board, bet));
    ASSERT_EQ(bet.chakuk.size(), 1u);
    EXPECT_EQ(bet.chakuk[0], (std::vector<std::string>{"3", "2,3,4,6", "1,2,5,6,7,8", "注,▲,◎,○,△,▽,☆,,"}));
    EXPECT_TRUE(std::filesystem::exists(dir() / "appdata/UserLst/202603/2026032206020811.lst"));

    board.candidates = {};
    EXPECT_EQ(CandidateClipboardText(board),
              "中山11R  千葉ステークス\r\n１着候補:\r\n２着候補:\r\n３着候補:\r\n");
}

TEST_F(CandidatesTest, AxisFallbackTakesTheFirstTopMarkWithItsBox) {
    // Clearing horse 7's axis entry leaves the axis flag without a horse, so expansion falls back
    // on the user mark ◎. With horses 3 and 5 tied, just the first, 3, is taken, and each affected
    // place shows its own box.
    board.grid.setText(8, alscol::kTarsel, "");
    board.grid.setText(6, alscol::kUser, "◎");  // horses 3 and 5 tie on ◎
    ASSERT_NO_FATAL_FAILURE(setCk("1,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,1,0,0", "0,0,0,0,0,0,0,0,1,0,0"));
    ASSERT_TRUE(ExpandCandidates(board, IniFilePath()));
    EXPECT_EQ(board.candidates[1], " 3");
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "２着候補はTarselが無いのでユーザー印'◎'を\r\n２着候補に展開しました。",
                           "３着候補はTarselが無いのでユーザー印'◎'を\r\n３着候補に展開しました。"}));
    // In the all-races run: no box.
    boxes.clear();
    board.AllRaceMode = true;
    ExpandCandidates(board, IniFilePath());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CandidatesTest, RefusalsShowTheirTextsAndChangeNothing) {
    // CK2 is blank, which refuses the whole expansion in the single-race mode and leaves the
    // earlier lists in place.
    ASSERT_NO_FATAL_FAILURE(setCk("1,0,0,0,0,0,0,0,0,0,0", "", "1"));
    board.candidates = {" 1", " 2", " 3"};
    EXPECT_FALSE(ExpandCandidates(board, IniFilePath()));
    EXPECT_EQ(texts().back(), "ユーザー設定がありません。\r\nユーザー設定を行って下さい。");
    EXPECT_EQ(board.candidates[0], " 1");
    board.AllRaceMode = true;  // blank CK: empty list, no box
    boxes.clear();
    EXPECT_TRUE(ExpandCandidates(board, IniFilePath()));
    EXPECT_EQ(board.candidates[1], "");
    EXPECT_TRUE(boxes.shown().empty());
    board.AllRaceMode = false;

    // CK2 is still blank here, so getting the text about the missing user marks shows that the
    // name is checked before the selections.
    AnalysisBoard unnamed = board;
    unnamed.selName.clear();
    EXPECT_FALSE(ExpandCandidates(unnamed, IniFilePath()));
    EXPECT_EQ(texts().back(), "ユーザー印がありません。\r\nユーザー印を作成して下さい。");

    FakeBetWindow bet;
    bet.race = kRace;
    // The run above emptied the second list, so all three are filled again. Each step below then
    // repairs the previous cause of refusal, so that the next check is the one reached.
    board.candidates = {" 1", " 2", " 3"};
    bet.isLoaded = false;
    EXPECT_FALSE(HandOverCandidates(board, bet));
    EXPECT_EQ(texts().back(), "買い目作成画面が閉じている為、セットできません。");
    bet.isLoaded = true;
    CurRaceKey = "2026032206020812";
    EXPECT_FALSE(HandOverCandidates(board, bet));
    EXPECT_EQ(
        texts().back(),
        "買い目作成画面のレース番号と相違しています。\r\n画面を開き直してレース番号を一致させて下さい。");
    CurRaceKey = kRace;
    board.candidates[2] = "";
    EXPECT_FALSE(HandOverCandidates(board, bet));
    EXPECT_EQ(texts().back(), "着候補が展開されていません。");
    board.candidates[2] = " 3";
    bet.accept = false;
    EXPECT_FALSE(HandOverCandidates(board, bet));
    EXPECT_EQ(texts().back(), kSetChakukFailedMessage);
    EXPECT_TRUE(bet.chakuk.empty());
}

TEST_F(CandidatesTest, MarkStringFollowsHorseNumbers) {
    EXPECT_EQ(MarkString(board), "注,▲,◎,○,△,▽,☆,,");
    // The string is as long as the highest horse number, not the row count: moving horse 9 to
    // number 11 gives 11 fields, with 8 to 11 empty.
    board.grid.setText(10, alscol::kUma, "11");  // a gap in the numbering
    EXPECT_EQ(MarkString(board), "注,▲,◎,○,△,▽,☆,,,,");
}

}  // namespace
}  // namespace kestrova::test
