// The combination generators and the generation driver: counts and exact text per bet type and mode.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"
#include "core/UserInterface.h"

namespace kestrova::test {
namespace {

// One selection and the exact list it must produce. Pairs and triples in normal mode give a single
// combination without a line end; the other non-empty lists end each line with CRLF. Combinations
// without order are written in ascending order: axis 9 with partners 12 and 1 gives 01－09, then
// 09－12.
struct GenCase {
    const char* name;
    // Decides which same-bracket pairs exist. Axis 3 with partners 3 and 5 gives only 3－5 for 10
    // horses, where bracket 3 has one runner, but also 3－3 for 16.
    int horses;
    int16_t siki;
    int16_t mode;
    // Selects which places the axis takes. With 0 the row 1 horse comes first, as in 03→01; with 1
    // it comes second, as in 01→05. For 三連複, 3 stands for one axis and 4 for two, and 4 with a
    // single axis ticked yields nothing.
    int16_t wheelCode;  // -1: the layout's default
    // Numbers ticked in each row, in no required order. A horse may stand in several rows;
    // combinations that would use it twice are dropped. Rows {1}, {1, 2} and {1, 2, 3} make six
    // raw triples, of which only 01→02→03 has three different horses.
    std::vector<int> row1, row2, row3;
    // Adds the other finishing orders of each combination: axis 3 with partners 1 and 7 grows from
    // two lines to four.
    bool multi;
    std::string text;
    // Compared as text because the panel shows it in a label; a selection that yields nothing
    // expects "0" with an empty list.
    std::string count;
};

// Brackets: with 10 horses, brackets 1-6 hold one runner and 7-8 two; with 16, every bracket two.
const std::vector<GenCase> kCases = {
    {"TanshoTwoHorses", 18, siki::kTansho, hos::kNormal, -1, {3, 12}, {}, {}, false, "03\r\n12\r\n", "2"},
    {"FukushoOneHorse", 18, siki::kFukusho, hos::kNormal, -1, {7}, {}, {}, false, "07\r\n", "1"},
    {"UmarenNormalNoLineEnd", 18, siki::kUmaren, hos::kNormal, -1, {1, 2}, {}, {}, false, "01－02", "1"},
    {"UmarenNormalTwoLowest", 18, siki::kUmaren, hos::kNormal, -1, {4, 9, 15}, {}, {}, false, "04－09", "1"},
    {"UmarenNormalOneHorse", 18, siki::kUmaren, hos::kNormal, -1, {4}, {}, {}, false, "", "0"},
    {"WideWheelDropsEqualPair", 18, siki::kWide, hos::kWheel, -1, {5}, {5, 8}, {}, false, "05－08\r\n", "1"},
    {"UmarenWheelSorted",
     18,
     siki::kUmaren,
     hos::kWheel,
     -1,
     {9},
     {12, 1},
     {},
     false,
     "01－09\r\n09－12\r\n",
     "2"},
    {"UmarenBoxFour",
     18,
     siki::kUmaren,
     hos::kBox,
     -1,
     {1, 2, 3, 4},
     {},
     {},
     false,
     crlfLines({"01－02", "01－03", "01－04", "02－03", "02－04", "03－04"}),
     "6"},
    {"UmarenFormation",
     18,
     siki::kUmaren,
     hos::kFormation,
     -1,
     {2, 3},
     {1, 2},
     {},
     false,
     crlfLines({"01－02", "01－03", "02－03"}),
     "3"},
    {"UmarenFormationSameRows",
     18,
     siki::kUmaren,
     hos::kFormation,
     -1,
     {1, 2},
     {1, 2},
     {},
     false,
     "01－02\r\n",
     "1"},
    {"WakurenNormalPair", 10, siki::kWakuren, hos::kNormal, -1, {6, 3}, {}, {}, false, "3－6", "1"},
    {"WakurenWheelSingleRunnerAxis",
     10,
     siki::kWakuren,
     hos::kWheel,
     -1,
     {3},
     {3, 5},
     {},
     false,
     "3－5\r\n",
     "1"},
    {"WakurenWheelTwoRunnerAxis",
     16,
     siki::kWakuren,
     hos::kWheel,
     -1,
     {3},
     {3, 5},
     {},
     false,
     "3－3\r\n3－5\r\n",
     "2"},
    {"WakurenWheelPartnerBelowAxis",
     16,
     siki::kWakuren,
     hos::kWheel,
     -1,
     {5},
     {2},
     {},
     false,
     "2－5\r\n",
     "1"},
    {"WakurenFormationSameBracket",
     16,
     siki::kWakuren,
     hos::kFormation,
     -1,
     {2},
     {2, 5},
     {},
     false,
     "2－2\r\n2－5\r\n",
     "2"},
    {"WakurenFormationSingleRunner",
     10,
     siki::kWakuren,
     hos::kFormation,
     -1,
     {2},
     {2, 5},
     {},
     false,
     "2－5\r\n",
     "1"},
    {"WakurenFormationCrossPairOnce",
     16,
     siki::kWakuren,
     hos::kFormation,
     -1,
     {1, 4},
     {1, 4},
     {},
     false,
     crlfLines({"1－1", "1－4", "4－4"}),
     "3"},
    {"WakurenBoxNoSameBracket",
     16,
     siki::kWakuren,
     hos::kBox,
     -1,
     {1, 2, 3},
     {},
     {},
     false,
     crlfLines({"1－2", "1－3", "2－3"}),
     "3"},
    {"UmatanNormal", 18, siki::kUmatan, hos::kNormal, -1, {12}, {1}, {}, false, "12→01", "1"},
    {"UmatanWheelFirstInOrder",
     18,
     siki::kUmatan,
     hos::kWheel,
     0,
     {3},
     {7, 1},
     {},
     false,
     "03→01\r\n03→07\r\n",
     "2"},
    {"UmatanWheelFirstMulti",
     18,
     siki::kUmatan,
     hos::kWheel,
     0,
     {3},
     {1, 7},
     {},
     true,
     crlfLines({"01→03", "03→01", "03→07", "07→03"}),
     "4"},
    {"UmatanWheelSecond",
     18,
     siki::kUmatan,
     hos::kWheel,
     1,
     {5},
     {1, 9},
     {},
     false,
     "01→05\r\n09→05\r\n",
     "2"},
    {"UmatanWheelSecondMulti",
     18,
     siki::kUmatan,
     hos::kWheel,
     1,
     {5},
     {1, 9},
     {},
     true,
     crlfLines({"01→05", "05→01", "05→09", "09→05"}),
     "4"},
    {"UmatanBoxGenerationOrder",
     18,
     siki::kUmatan,
     hos::kBox,
     -1,
     {1, 2, 3},
     {},
     {},
     false,
     crlfLines({"01→02", "01→03", "02→01", "02→03", "03→01", "03→02"}),
     "6"},
    {"UmatanFormation",
     18,
     siki::kUmatan,
     hos::kFormation,
     -1,
     {1, 2},
     {1, 2},
     {},
     false,
     "01→02\r\n02→01\r\n",
     "2"},
    {"SanrenpukuNormal",
     18,
     siki::kSanrenpuku,
     hos::kNormal,
     -1,
     {12, 1, 5},
     {},
     {},
     false,
     "01－05－12",
     "1"},
    {"SanrenpukuNormalTwoHorses", 18, siki::kSanrenpuku, hos::kNormal, -1, {1, 5}, {}, {}, false, "", "0"},
    {"SanrenpukuOneAxis",
     18,
     siki::kSanrenpuku,
     hos::kWheel,
     3,
     {5},
     {1, 3, 8},
     {},
     false,
     crlfLines({"01－03－05", "01－05－08", "03－05－08"}),
     "3"},
    {"SanrenpukuOneAxisAlsoPartner", 18, siki::kSanrenpuku, hos::kWheel, 3, {5}, {5, 8}, {}, false, "", "0"},
    {"SanrenpukuTwoAxes",
     18,
     siki::kSanrenpuku,
     hos::kWheel,
     4,
     {2, 7},
     {1, 2, 9},
     {},
     false,
     crlfLines({"01－02－07", "02－07－09"}),
     "2"},
    {"SanrenpukuTwoAxesPartnerIsAxis",
     18,
     siki::kSanrenpuku,
     hos::kWheel,
     4,
     {2, 7},
     {7, 9},
     {},
     false,
     "02－07－09\r\n",
     "1"},
    {"SanrenpukuTwoAxesOnlyOne", 18, siki::kSanrenpuku, hos::kWheel, 4, {2}, {7, 9}, {}, false, "", "0"},
    {"SanrenpukuBoxThree",
     18,
     siki::kSanrenpuku,
     hos::kBox,
     -1,
     {4, 1, 9},
     {},
     {},
     false,
     "01－04－09\r\n",
     "1"},
    {"SanrenpukuBoxFour",
     18,
     siki::kSanrenpuku,
     hos::kBox,
     -1,
     {1, 2, 3, 4},
     {},
     {},
     false,
     crlfLines({"01－02－03", "01－02－04", "01－03－04", "02－03－04"}),
     "4"},
    {"SanrenpukuFormationDedupe",
     18,
     siki::kSanrenpuku,
     hos::kFormation,
     -1,
     {1, 2},
     {1, 2},
     {3},
     false,
     "01－02－03\r\n",
     "1"},
    {"SanrenpukuFormationRepeatDropped",
     18,
     siki::kSanrenpuku,
     hos::kFormation,
     -1,
     {1},
     {2},
     {1, 3},
     false,
     "01－02－03\r\n",
     "1"},
    {"SanrentanNormal", 18, siki::kSanrentan, hos::kNormal, -1, {12}, {1}, {5}, false, "12→01→05", "1"},
    {"SanrentanAxisFirst",
     18,
     siki::kSanrentan,
     hos::kWheel,
     0,
     {1},
     {2, 3},
     {},
     false,
     "01→02→03\r\n01→03→02\r\n",
     "2"},
    {"SanrentanAxisFirstMulti",
     18,
     siki::kSanrentan,
     hos::kWheel,
     0,
     {1},
     {2, 3},
     {},
     true,
     crlfLines({"01→02→03", "01→03→02", "02→01→03", "02→03→01", "03→01→02", "03→02→01"}),
     "6"},
    {"SanrentanAxisSecond",
     18,
     siki::kSanrentan,
     hos::kWheel,
     1,
     {1},
     {2, 3},
     {},
     false,
     "02→01→03\r\n03→01→02\r\n",
     "2"},
    {"SanrentanAxisThirdMulti",
     18,
     siki::kSanrentan,
     hos::kWheel,
     2,
     {1},
     {2, 3},
     {},
     true,
     crlfLines({"01→02→03", "01→03→02", "02→01→03", "02→03→01", "03→01→02", "03→02→01"}),
     "6"},
    {"SanrentanAxisSinglePartner", 18, siki::kSanrentan, hos::kWheel, 0, {1}, {2}, {}, false, "", "0"},
    {"SanrentanAxes23",
     18,
     siki::kSanrentan,
     hos::kWheel,
     7,
     {1, 4},
     {2},
     {3},
     false,
     "01→02→03\r\n04→02→03\r\n",
     "2"},
    {"SanrentanAxes13",
     18,
     siki::kSanrentan,
     hos::kWheel,
     6,
     {1},
     {2, 4},
     {3},
     false,
     "01→02→03\r\n01→04→03\r\n",
     "2"},
    {"SanrentanFormationSmall",
     18,
     siki::kSanrentan,
     hos::kFormation,
     -1,
     {1},
     {1, 2},
     {1, 2, 3},
     false,
     "01→02→03\r\n",
     "1"},
    {"SanrentanFormationEight",
     18,
     siki::kSanrentan,
     hos::kFormation,
     -1,
     {1, 2},
     {1, 2, 3},
     {1, 2, 3, 4},
     false,
     crlfLines(
         {"01→02→03", "01→02→04", "01→03→02", "01→03→04", "02→01→03", "02→01→04", "02→03→01", "02→03→04"}),
     "8"},
    {"SanrentanBoxThree",
     18,
     siki::kSanrentan,
     hos::kBox,
     -1,
     {1, 2, 3},
     {},
     {},
     false,
     crlfLines({"01→02→03", "01→03→02", "02→01→03", "02→03→01", "03→01→02", "03→02→01"}),
     "6"},
};

// Joins the selection fixture with a table row, so the single test body below runs once per entry
// of kCases.
class GeneratorCases : public SelectionFixture, public ::testing::WithParamInterface<GenCase> {};

TEST_P(GeneratorCases, TextAndCount) {
    const GenCase& c = GetParam();
    // The race comes first, since its number of horses settles how many runners each bracket has.
    setUpRace(c.horses);
    choose(c.siki, c.mode, c.wheelCode);
    // Stops if the panel did not take the choice; the list would otherwise come from a different
    // generator than the case names.
    ASSERT_EQ(panel().SikiCD, c.siki);
    ASSERT_EQ(panel().HosCD, c.mode);
    tickRaw(1, c.row1);
    tickRaw(2, c.row2);
    tickRaw(3, c.row3);
    if (c.multi) {
        panel().ChkGuard = 1;  // the マルチ box itself regenerates; the run below is the one checked
        panel().setChkMlt(1);
        // Cleared before the run, so that the driver starts with the guard down as in the cases
        // without multi.
        panel().ChkGuard = 0;
    }
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_EQ(panel().TxtKUMI, c.text);
    EXPECT_EQ(panel().lblTensu, c.count);
    EXPECT_TRUE(box.shown().empty()) << "messages stay off with showMsg 0";
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, which is why the
// table uses plain words.
INSTANTIATE_TEST_SUITE_P(Selection, GeneratorCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Generators = SelectionFixture;

// The old text and count are planted first, so a run that merely returned early without clearing
// them would fail.
TEST_F(Generators, NothingTickedGivesEmptyTextAndNoGenerator) {
    choose(siki::kUmaren, hos::kBox);
    panel().TxtKUMI = "stale";
    panel().lblTensu = "9";
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
}

TEST_F(Generators, WakurenZoromeSingleWithoutLineEnd) {
    setUpRace(16);
    choose(siki::kWakuren, hos::kNormal);
    tickRaw(1, {6});
    // The guard is down here, so the handler regenerates the list itself and no call of the driver
    // is needed.
    panel().setChkAll(1, 1);  // runs the ゾロ目 handler: bracket 6 holds two runners, accepted
    EXPECT_EQ(panel().chkAll(1), 1);
    EXPECT_EQ(panel().TxtKUMI, "6－6");
    EXPECT_EQ(panel().lblTensu, "1");
}

// Checks long lists by count, first line and last line instead of spelling them out. With 18
// horses there are 18 × 17 × 16 = 4896 ordered triples, a sixth of that (816) without order, 18 ×
// 17 = 306 ordered pairs and half of that (153) without order.
TEST_F(Generators, LargeListsCountAndShape) {
    struct Big {
        int16_t siki, mode;
        // How many rows the test ticks: one for a box, two or three for a formation.
        int rows;
        size_t lines;
        const char* first;
        const char* last;
    };
    const Big cases[] = {
        {siki::kSanrentan, hos::kBox, 1, 4896, "01→02→03", "18→17→16"},
        {siki::kSanrentan, hos::kFormation, 3, 4896, "01→02→03", "18→17→16"},
        {siki::kSanrenpuku, hos::kFormation, 3, 816, "01－02－03", "16－17－18"},
        {siki::kSanrenpuku, hos::kBox, 1, 816, "01－02－03", "16－17－18"},
        {siki::kUmatan, hos::kBox, 1, 306, "01→02", "18→17"},
        {siki::kUmaren, hos::kFormation, 2, 153, "01－02", "17－18"},
    };
    std::vector<int> all;
    for (int n = 1; n <= 18; ++n) all.push_back(n);
    for (const Big& b : cases) {
        SCOPED_TRACE(std::to_string(b.siki) + "/" + std::to_string(b.mode));
        choose(b.siki, b.mode);
        // With the full field in every row, a formation meets many repeats of the same horse or
        // combination, yet must end at the same number as the box.
        for (int r = 1; r <= b.rows; ++r) tickRaw(r, all);
        engine.generationDriver().EDIT_CHK(0);
        const std::string& t = panel().TxtKUMI;
        EXPECT_EQ(panel().lblTensu, std::to_string(b.lines));
        size_t count = 0;
        // Resumes two characters further on, behind the line end just found. The last line has one
        // too, so the number of line ends equals the number of lines.
        for (size_t pos = t.find("\r\n"); pos != std::string::npos; pos = t.find("\r\n", pos + 2)) ++count;
        EXPECT_EQ(count, b.lines);
        EXPECT_EQ(t.substr(0, t.find("\r\n")), b.first);
        // Keeps size() - 2 below from wrapping around on a shorter text.
        ASSERT_GE(t.size(), 2u);
        // Without the closing line end, the last CRLF left is the one in front of the final line.
        const std::string body = t.substr(0, t.size() - 2);
        EXPECT_EQ(body.substr(body.rfind("\r\n") + 2), b.last);
        // A dropped combination must not leave a blank line behind.
        EXPECT_EQ(t.find("\r\n\r\n"), std::string::npos);
    }
}

// The driver fills the rows that a mode does not ask for. A box copies row 1 to the remaining rows
// of the bet, and a triple wheel with one axis copies the partners of row 2 to row 3.
TEST_F(Generators, BoxAndWheelCopyRows) {
    choose(siki::kSanrentan, hos::kBox);
    tickRaw(1, {2, 5, 9});
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_EQ(ticks(2), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(ticks(3), (std::vector<int>{2, 5, 9}));
    // Copying must leave the guard down, since a raised guard keeps box handlers from regenerating
    // the list.
    EXPECT_EQ(panel().ChkGuard, 0);

    choose(siki::kSanrenpuku, hos::kWheel);
    tickRaw(1, {4});
    tickRaw(2, {1, 6});
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_EQ(ticks(3), (std::vector<int>{1, 6}));

    // A pair bet has two rows, so only row 2 receives the copy.
    choose(siki::kUmaren, hos::kBox);
    tickRaw(1, {3, 8});
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_EQ(ticks(2), (std::vector<int>{3, 8}));
}

TEST_F(Generators, MultiBoxRegeneratesSorted) {
    // This test goes through the click handlers, which regenerate the list on their own; the tests
    // using tickRaw start the driver themselves.
    choose(siki::kUmatan, hos::kWheel);
    click(1, {3});
    click(2, {1, 7});
    EXPECT_EQ(panel().TxtKUMI, "03→01\r\n03→07\r\n");
    // Turns the box on. The list is sorted as a whole, so 01→03 comes before 03→01 although it is
    // the added reverse.
    engine.clickChkMlt();
    EXPECT_EQ(panel().TxtKUMI, crlfLines({"01→03", "03→01", "03→07", "07→03"}));
    EXPECT_EQ(panel().lblTensu, "4");
    // The second click turns the box off again, and the count falls back from four to two.
    engine.clickChkMlt();
    EXPECT_EQ(panel().lblTensu, "2");
}

// An incomplete selection and the exact message that refuses it.
struct MsgCase {
    const char* name;
    int horses;
    int16_t siki, mode, wheelCode;
    // At least one row holds a tick in each case. With nothing ticked at all, no generator would
    // run and no message could appear, so a missing first choice is tested with a tick in row 2.
    std::vector<int> row1, row2;
    // Also sets the same-bracket box, which changes the demand from two brackets to one.
    bool zorome;
    const char* message;
};

const std::vector<MsgCase> kMsgCases = {
    {"Tansho", 18, siki::kTansho, hos::kNormal, -1, {}, {5}, false, "馬番が選択されていません！"},
    {"WakurenZorome",
     16,
     siki::kWakuren,
     hos::kNormal,
     -1,
     {},
     {5},
     true,
     "ゾロ目の時は、枠番を１つ選択して下さい。"},
    {"WakurenPair", 16, siki::kWakuren, hos::kNormal, -1, {3}, {}, false, "枠番が選択されていません！！"},
    {"Umaren", 18, siki::kUmaren, hos::kNormal, -1, {3}, {}, false, "馬番を２つ選択して下さい。"},
    {"UmatanFirst", 18, siki::kUmatan, hos::kNormal, -1, {}, {3}, false, "１着を選択して下さい。"},
    {"UmatanSecond", 18, siki::kUmatan, hos::kNormal, -1, {3}, {}, false, "２着を選択して下さい。"},
    {"Sanrenpuku", 18, siki::kSanrenpuku, hos::kNormal, -1, {3, 4}, {}, false, "馬番を３つ選択して下さい。"},
    {"SanrenpukuTwoAxes",
     18,
     siki::kSanrenpuku,
     hos::kWheel,
     4,
     {3},
     {5},
     false,
     "軸馬番２頭選択して下さい。"},
    {"SanrentanFirst", 18, siki::kSanrentan, hos::kNormal, -1, {}, {3}, false, "１着を選択して下さい。"},
    {"SanrentanSecond", 18, siki::kSanrentan, hos::kNormal, -1, {3}, {}, false, "２着を選択して下さい。"},
    {"SanrentanThird", 18, siki::kSanrentan, hos::kNormal, -1, {3}, {4}, false, "３着を選択して下さい。"},
};

class GeneratorMessages : public SelectionFixture, public ::testing::WithParamInterface<MsgCase> {};

// The refusals of incomplete selections appear only through the verification button (showMsg 1).
TEST_P(GeneratorMessages, ShownOnlyWithMessagesOn) {
    const MsgCase& c = GetParam();
    setUpRace(c.horses);
    choose(c.siki, c.mode, c.wheelCode);
    tickRaw(1, c.row1);
    tickRaw(2, c.row2);
    if (c.siki == siki::kTansho && c.row1.empty()) tickRaw(2, {5});
    if (c.zorome) {
        panel().ChkGuard = 1;
        panel().setChkAll(1, 1);  // the ゾロ目 box: its handler needs no run here
        panel().ChkGuard = 0;
    }
    // The same selection runs silently first, so the message below can come only from the button.
    engine.generationDriver().EDIT_CHK(0);
    EXPECT_TRUE(box.shown().empty());
    engine.cmdKENSYO_Click();
    // Has to stop on a wrong number, because the first entry is indexed next.
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].text, c.message);
    EXPECT_EQ(box.shown()[0].title, "Kestrova");
    // A refused selection leaves neither a list nor a count on the panel.
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
}

INSTANTIATE_TEST_SUITE_P(Selection, GeneratorMessages, ::testing::ValuesIn(kMsgCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message service that fails, standing in for any failure inside a generator.
class ThrowingBox : public MessageBoxService {
public:
    // Installs itself for as long as the object lives. The destructor puts the former service
    // back, also when a test leaves early, so later tests do not meet a service that throws.
    ThrowingBox() : m_previous(CurrentMessageBoxService()) { SetMessageBoxService(this); }
    ~ThrowingBox() override { SetMessageBoxService(m_previous); }
    int show(const std::string&, const std::string&, int) override { throw std::runtime_error("box failed"); }

private:
    // Only remembered for the restore; this class does not own it.
    MessageBoxService* m_previous;
};

TEST_F(Generators, FailedGeneratorShowsNoCombination) {
    choose(siki::kTansho, hos::kNormal);
    // Stands for the list of an earlier selection, which must not remain visible after the
    // failure.
    panel().TxtKUMI = "07\r\n";
    panel().lblTensu = "1";
    tickRaw(2, {5});  // row 1 empty: the generator refuses with a message, which fails
    ThrowingBox failing;
    // The exception raised by the box must end inside this call; if it escaped, GoogleTest would
    // fail the test before the checks below.
    engine.cmdKENSYO_Click();
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
    EXPECT_EQ(panel().KumiStr, "");
}

// A pointer service that fails: the driver's own step after a generation.
class ThrowingPointer : public PointerService {
public:
    // Fails only when the busy state is switched on; switching it off still works, so clean-up
    // after the failure can finish.
    void setBusy(bool busy) override {
        if (busy) throw std::runtime_error("pointer failed");
    }
    void processEvents() override {}
};

// Fails in the driver rather than in a generator. A good run first leaves four combinations, so
// the checks at the end also show that the older list is gone.
TEST_F(Generators, FailedDriverStepLeavesNoPartialList) {
    choose(siki::kSanrenpuku, hos::kBox);
    tickRaw(1, {1, 2, 3, 4});
    engine.generationDriver().EDIT_CHK(0);
    // Makes sure there is a list to lose before the failure is set up.
    ASSERT_EQ(panel().lblTensu, "4");
    ThrowingPointer pointer;
    SetPointerService(&pointer);
    tickRaw(1, {5});
    engine.generationDriver().EDIT_CHK(0);
    // The service is a local object, so it is taken out before it goes out of scope.
    SetPointerService(nullptr);
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
}

// Both functions take an index counted from zero: 17 becomes horse "18" and 7 becomes bracket "8".
// Horse numbers are padded to two digits, bracket numbers are not.
TEST_F(Generators, Tokens) {
    EXPECT_EQ(GenerationDriver::MkUban(0), "01");
    EXPECT_EQ(GenerationDriver::MkUban(17), "18");
    EXPECT_EQ(GenerationDriver::MkWban(7), "8");
}

}  // namespace
}  // namespace kestrova::test
