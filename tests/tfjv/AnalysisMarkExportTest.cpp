// The analysis window's mark export without the window: a day of races in memory, the meeting
// master from the stand-in vendor server, the mark files in a sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "TfjvTestSupport.h"
#include "analysis/AnalysisTestSupport.h"
#include "analysis/MarkActions.h"
#include "tfjv/AnalysisMarkExport.h"
#include "tfjv/basTFJV.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

const std::array<std::string, 7> kOnly3{"000", "002", "000", "000", "000", "000", "000"};
constexpr const char* kHome = "2026032206020802";  // 中山2R

// The races "20260322060208" + the given numbers at 中山, six runners each, item 010 valued by
// horse and race.
class MemoryDay : public DayRunHost {
public:
    // Builds one grid per race and joins them into a single day. Horse h of race r gets the value
    // (h * r) % 7, so race 2 yields 2, 4, 6, 1, 3, 5 for horses 1 to 6. As 7 is prime, the six
    // values differ unless the race number is a multiple of 7, which gives each race its own
    // ranking.
    explicit MemoryDay(const std::vector<int>& races) {
        tt = Grid(1, 2, 0, 0);
        tt.removeItem(0);
        for (int race : races) {
            const std::string key = "20260322060208" + two(race);
            tt.addRow({key.substr(0, 14), two(race)});
            cards[key] = RaceCardGrid(key, 6);
            std::vector<FixtureHorse> horses;
            for (int h = 1; h <= 6; ++h) horses.push_back({h, "", "", {std::to_string((h * race) % 7)}});
            const Grid g = PreDataGrid(key, {{"010", "1", "A"}}, horses);
            // The first race's grid is taken whole, with its header row. Later races append from
            // row 1 on, so the header stands in the joined grid once.
            if (pre.rows() == 0) {
                pre = g;
                continue;
            }
            for (int r = 1; r < g.rows(); ++r) pre.addRow(g.rowTexts(r));
        }
    }
    const Grid* timetable() override { return &tt; }
    // The request is recorded and onCard runs before the lookup, so a test can change the day in
    // the middle of the export's walk and still count that request. A null result stands for a
    // card that cannot be had: the key named in failing, or a race not in the day.
    const Grid* raceCard(const std::string& key) override {
        asked.push_back(key);
        if (onCard) onCard(key);
        const auto it = cards.find(key);
        return key == failing || it == cards.end() ? nullptr : &it->second;
    }
    const Grid* preData() override { return &pre; }
    const Grid* trq() override { return nullptr; }
    bool windowAlive() override { return alive; }
    BetWindowLink& bet() override { return betWindow; }

    Grid tt, pre{0, 0, 0, 0};
    std::map<std::string, Grid> cards;
    std::vector<std::string> asked;
    std::string failing;
    bool alive = true;
    std::function<void(const std::string&)> onCard;
    FakeBetWindow betWindow;
};

class AnalysisMarkExportTest : public TfjvSandbox {
protected:
    // CurRaceKey is saved before it is overwritten, because TearDown puts it back. The three file
    // slots are emptied first, so that slot 1, filled for the home race with the place code 06
    // found in its key, is the single one in use.
    void SetUp() override {
        TfjvSandbox::SetUp();
        m_home = CurRaceKey;
        CurRaceKey = kHome;
        for (int16_t slot = 1; slot <= 3; ++slot) TfScFileNm[slot] = TfUmFileNm[slot] = TfJyoCD[slot] = "";
        MakeScFN(kHome, 1);
        TfJyoCD[1] = "06";
        ASSERT_NO_FATAL_FAILURE(startVendor());
    }
    void TearDown() override {
        CurRaceKey = m_home;
        TfjvSandbox::TearDown();
    }
    // The board of the home race with item 010 chosen; runs the export, answering Yes.
    MarkExportResult run(MemoryDay& day) {
        // The day must hold race 2: operator[] would otherwise insert an empty card for the home
        // race and the board would be laid out from that.
        LayOutBoard(board, &day.pre, RunnerSource{&day.cards[kHome], 4, 8}, nullptr, {});
        board.caption = "中山2R";
        HeaderClick(board, 10);
        // Copied after the item is chosen and before the export, so the later comparison covers
        // the selection and the user marks that came from it.
        before = board;
        m_boxes.setNextAnswer(mb::kResultYes);
        return ExportMarksToTfjv(board, day, tfjv(), kOnly3, {});
    }
    // The export replays the selection on other races, so this checks that key, caption, selection
    // and marks are back at the home race. Runners start at row 2.
    void expectBoardAsBefore() const {
        EXPECT_EQ(CurRaceKey, kHome);
        EXPECT_EQ(board.raceKey(), kHome);
        EXPECT_EQ(board.caption, "中山2R");
        EXPECT_EQ(board.selName, before.selName);
        EXPECT_FALSE(board.AllRaceMode);
        for (int r = 2; r <= board.lastRow(); ++r)
            EXPECT_EQ(board.grid.text(r, alscol::kUser), before.grid.text(r, alscol::kUser)) << r;
    }
    std::string markFile() const { return readFile(tfjv() + "/MY_DATA/UmaMark3/UM262中.DAT"); }

    AnalysisBoard board;
    AnalysisBoard before;

private:
    std::string m_home;
};

TEST_F(AnalysisMarkExportTest, RacesOfTheDayGoToTheirLinesAndAFailedRaceIsNamed) {
    MemoryDay day({1, 2, 3});
    day.failing = "2026032206020803";
    const MarkExportResult r = run(day);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.failedRaces, std::vector<std::string>{"中山3R"});
    EXPECT_EQ(m_boxes.shown().back().text,
              "馬印の出力は終了しましたが、次のレースは出力できませんでした。\r\n\r\n処理できなかったレース（1件）："
              "中山3R");
    const std::vector<std::string> lines = crlfLines(markFile());
    ASSERT_EQ(lines.size(), 144u);
    // Day 8: positions 85 (1R) and 86 (2R) carry the user marks of the replayed selection.
    for (int pos : {85, 86}) {
        // A line's position is (day - 1) * 12 + race, so day 8 race 1 is 7 * 12 + 1 = 85, and it
        // sits at index 84. Each line has 42 bytes: 6 blank ones, then 36 for 18 runners at two
        // bytes each.
        EXPECT_EQ(lines[static_cast<size_t>(pos - 1)].substr(0, 6), std::string(6, ' '));
        EXPECT_NE(lines[static_cast<size_t>(pos - 1)].substr(6), std::string(36, ' ')) << pos;
    }
    EXPECT_EQ(lines[86], std::string(42, ' '));  // 3R was not reached
    // Index 85 is position 86, the home race. Row 2 is compared at offset 6, row 3 at offset 8,
    // and so on.
    for (int r = 2; r <= before.lastRow(); ++r)
        EXPECT_EQ(lines[85].substr(static_cast<size_t>(6 + (r - 2) * 2), 2),
                  MarkField(before.grid.text(r, alscol::kUser)));
    expectBoardAsBefore();
}

TEST_F(AnalysisMarkExportTest, ARunThatCannotFinishWritesNothing) {
    struct Case {
        const char* what;
        std::vector<int> races;
        std::function<void(MemoryDay&)> arrange;
        std::string message;  // "" when no closing box is shown
        size_t cardsAsked;    // the home race's card is asked for again after the walk
    };
    std::vector<int> many;
    for (int race = 1; race <= 37; ++race) many.push_back(race);
    // The card counts show where each run stopped. With 37 races no card of the walk is asked for,
    // and the 1 is the home race's card at the end. When the window closes during the first
    // request, that request is the 1 and the home card is not fetched again. Race 13 has a card in
    // the day but no place in the master, so races 2 and 13 plus the home race make 3.
    const std::vector<Case> cases = {
        {"37 races", many, [](MemoryDay&) {}, "馬印の出力に失敗しました。", 1},
        {"window closed", {1, 2, 3}, [](MemoryDay& d) { d.onCard = [&d](const std::string&) { d.alive = false; }; },
         "", 1},
        {"race missing from the master", {2, 13}, [](MemoryDay&) {}, "馬印の出力に失敗しました。", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left by an earlier case would make the check for no output meaningless.
        fs::remove_all(tfjv() + "/MY_DATA/UmaMark3");
        m_boxes.clear();
        MemoryDay day(c.races);
        c.arrange(day);
        run(day);
        const auto shown = boxTexts();
        ASSERT_FALSE(shown.empty());
        // The question is always the first box; a closing message makes it two.
        EXPECT_EQ(shown.size(), c.message.empty() ? 1u : 2u);
        if (!c.message.empty()) {
            EXPECT_EQ(shown.back(), c.message);
        }
        EXPECT_FALSE(fs::exists(tfjv() + "/MY_DATA/UmaMark3"));
        EXPECT_EQ(day.asked.size(), c.cardsAsked);
        expectBoardAsBefore();
    }
}

}  // namespace
}  // namespace kestrova::test
