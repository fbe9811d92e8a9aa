/*
 * Runs the whole-day processing over a day held in memory and checks what it leaves behind: result
 * lines, saved files, boxes, and the race the user started from. MemoryDay supplies the grids and
 * records each race card request, and its hooks can fail a race or close a window in the middle of
 * a run. The fixture selects an item on the home race's board before each test, since a run
 * without a selection is refused. The answers to the boxes must be queued before RunAllRaces is
 * called.
 */
#include <functional>
#include <map>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Candidates.h"
#include "analysis/DayRun.h"
#include "analysis/MarkActions.h"
#include "core/TextHelpers.h"

namespace kestrova::test {
namespace {

// A day of three races at 中山 (6, 7 and 8 runners) plus a race of another day, all in memory.
class MemoryDay : public DayRunHost {
public:
    MemoryDay() {
        tt = Grid(1, 7, 0, 0);
        // The grid starts with one blank row; removing it leaves a timetable of race rows with no
        // heading.
        tt.removeItem(0);
        const std::vector<FixtureItem> items = {{"010", "1", "A"}, {"020", "1", "B"}};
        std::vector<FixtureHorse> all;
        pre = Grid(1, 152, 0, 0);
        bool first = true;
        for (int race = 1; race <= 3; ++race) {
            const std::string key = "20260322060208" + two(race);
            tt.addRow({key.substr(0, 14), two(race)});
            cards[key] = RaceCardGrid(key, 5 + race);
            // The first item's value is h * race % 7, so the order of the horses changes with the
            // race: horses 1 to 6 get 1 to 6 in race 1, but 2, 4, 6, 1, 3, 5 in race 2. The second
            // item is the horse number. Horse 1 alone has a system mark.
            std::vector<FixtureHorse> horses;
            for (int h = 1; h <= 5 + race; ++h)
                horses.push_back(
                    {h, "", h == 1 ? "◎" : "", {std::to_string(h * race % 7), std::to_string(h)}});
            const Grid g = PreDataGrid(key, items, horses);
            // The first race's grid is taken whole for its title row; later ones add their horse
            // rows from row 1, so the titles occur once.
            if (first)
                pre = g;
            else
                for (int r = 1; r < g.rows(); ++r) pre.addRow(g.rowTexts(r));
            first = false;
        }
        // This row belongs to another day and has no card, so a run that did not stop at the home
        // race's day would ask for it and show up in asked.
        tt.addRow({"20260323060209", "01"});
    }
    const Grid* timetable() override { return &tt; }
    const Grid* raceCard(const std::string& key) override {
        // The request is recorded before the hook runs, so a race during which a window closes
        // still counts as asked. A null card stands for a race that could not be read.
        asked.push_back(key);
        if (onCard) onCard(key);
        if (failing == key) return nullptr;
        const auto it = cards.find(key);
        return it == cards.end() ? nullptr : &it->second;
    }
    const Grid* preData() override { return &pre; }
    const Grid* trq() override { return nullptr; }
    bool windowAlive() override { return alive; }
    BetWindowLink& bet() override { return betWindow; }

    Grid tt, pre;
    std::map<std::string, Grid> cards;
    std::vector<std::string> asked;
    std::string failing;
    bool alive = true;
    std::function<void(const std::string&)> onCard;
    FakeBetWindow betWindow;
};

class DayRunTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        home = "2026032206020802";
        CurRaceKey = home;
        // The bet window must show the home race, because the hand-over at the end refuses a
        // different one.
        day.betWindow.race = home;
        ASSERT_NO_FATAL_FAILURE(setOpt("CK1", "1,0,0,0,0,0,0,0,0,0,0"));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "1,1,0,0,0,0,0,0,0,0,0"));
        ASSERT_NO_FATAL_FAILURE(setOpt("CK3", "1,1,1,0,0,0,0,0,0,0,0"));
        LayOutBoard(board, &day.pre, RunnerSource{&day.cards[home], 4, 8}, nullptr, {});
        board.caption = "中山2R";
        // Selects the first item, which the run then applies to each race of the day.
        HeaderClick(board, 10);
    }
    int files(const std::string& folder) const {
        int n = 0;
        // directory_iterator throws when the folder does not exist, so a missing folder fails the
        // test instead of counting as 0.
        for (const auto& e : std::filesystem::directory_iterator(dir() / folder)) n += e.is_regular_file();
        return n;
    }
    MemoryDay day;
    AnalysisBoard board;
    std::string home;
};

TEST_F(DayRunTest, EveryRaceOfTheDayThenTheHomeRace) {
    // The first Yes starts the run, the second agrees to the CSV output.
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultYes);
    const DayRunResult r = RunAllRaces(board, day, IniFilePath(), {});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.races, 3);
    // The home race is read twice: in its turn, and again at the end to put the board back.
    EXPECT_EQ(day.asked,
              (std::vector<std::string>{"2026032206020801", "2026032206020802", "2026032206020803", home}));
    EXPECT_EQ(r.lines.size(), 6u + 7u + 8u);
    EXPECT_EQ(r.lines[6], "20260322060208;02;01;" + board.grid.text(2, alscol::kUser));
    EXPECT_EQ(files("appdata/UserLst/202603"), 3);
    EXPECT_EQ(files("appdata/CchkLst/202603"), 3);
    EXPECT_TRUE(std::filesystem::exists(dir() / "ZaREroz/USGN20260322.CSV"));
    EXPECT_EQ(CurRaceKey, home);
    EXPECT_FALSE(board.AllRaceMode);
    EXPECT_EQ(board.selName, "Ａ");
    EXPECT_EQ(board.caption, "中山2R");
    EXPECT_EQ(board.raceKey(), home);
    // Of the three races, just the home race is handed to the bet window.
    ASSERT_EQ(day.betWindow.chakuk.size(), 1u);
    EXPECT_EQ(day.betWindow.chakuk[0][0], Trim(board.candidates[0]));
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0],
              "選択したデータ（指数）で全レース一括で着候補データを作成します。\r\n既にある着候補データは上書"
              "きされます。\r\n"
              "作成してよろしいですか？\r\n\r\n開催日は2026年03月22日(日)です。\r\n選択データ（指数）：Ａ");
    EXPECT_EQ(t[1], "全レース一括セットは完了しました。続けてKVR用のユーザー印を出力しますか？");
    EXPECT_EQ(t[2], "完了しました。");
    EXPECT_FALSE(DayRunRunning());
}

TEST_F(DayRunTest, AFailedRaceIsNamedAndTheRunGoesOn) {
    // Race 3 is not the home race, so the board can still be restored from its card afterwards.
    day.failing = "2026032206020803";
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultNo);
    const DayRunResult r = RunAllRaces(board, day, IniFilePath(), {});
    EXPECT_EQ(r.races, 2);
    EXPECT_EQ(r.failedRaces, std::vector<std::string>{"中山3R"});
    EXPECT_FALSE(std::filesystem::exists(dir() / "ZaREroz/USGN20260322.CSV"));
    EXPECT_EQ(texts().back(),
              "全レース一括セットは終了しましたが、次の処理ができませんでした。\r\n\r\n処理できなかったレース"
              "（1件）：中山3R");
    EXPECT_EQ(CurRaceKey, home);
    EXPECT_EQ(board.raceKey(), home);
}

TEST_F(DayRunTest, WindowsClosingMidRunEndTheRun) {
    boxes.setNextAnswer(mb::kResultYes);
    // The bet window closes while the second card is being read, so the run stops with nothing
    // handed over, yet the board returns to the home race.
    day.onCard = [&](const std::string& key) {
        if (key == "2026032206020802") day.betWindow.isLoaded = false;
    };
    DayRunResult r = RunAllRaces(board, day, IniFilePath(), {});
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(day.betWindow.chakuk.empty());
    EXPECT_EQ(CurRaceKey, home);
    EXPECT_EQ(board.raceKey(), home);

    day.betWindow.isLoaded = true;
    // asked keeps growing across runs and must be emptied for the count below to cover the second
    // run alone.
    day.asked.clear();
    boxes.setNextAnswer(mb::kResultYes);
    day.onCard = [&](const std::string&) { day.alive = false; };
    r = RunAllRaces(board, day, IniFilePath(), {});
    EXPECT_FALSE(r.ended);
    // With the host window gone, no further card is read, not even the home race's, but CurRaceKey
    // is still put back.
    EXPECT_EQ(day.asked.size(), 1u);
    EXPECT_EQ(CurRaceKey, home);
    EXPECT_FALSE(DayRunRunning());
}

TEST_F(DayRunTest, RefusedWithoutASelectionOrOnNo) {
    // No answer is queued for the first two calls, as the missing selection is refused before the
    // question is asked. Both a name and a matching column are needed: the second call has the
    // name alone.
    AnalysisBoard empty;
    EXPECT_FALSE(RunAllRaces(empty, day, IniFilePath(), {}).started);
    EXPECT_EQ(texts().back(), "データ（指数）が未選択です。");
    board.SelColLst = {};  // a name whose titles matched no column
    EXPECT_FALSE(RunAllRaces(board, day, IniFilePath(), {}).started);
    EXPECT_EQ(texts().back(), "データ（指数）が未選択です。");
    board.SelColLst[0] = 10;
    boxes.setNextAnswer(mb::kResultNo);
    EXPECT_FALSE(RunAllRaces(board, day, IniFilePath(), {}).started);
    EXPECT_TRUE(day.asked.empty());
}

TEST_F(DayRunTest, SystemMarksGiveEveryRaceItsSystemMarks) {
    UseSystemMarks(board, IniFilePath());
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultYes);
    const DayRunResult r = RunAllRaces(board, day, IniFilePath(), {});
    EXPECT_EQ(r.lines[0], "20260322060208;01;01;◎");
    // A horse without a mark still gets its line, with the last field empty.
    EXPECT_EQ(r.lines[1], "20260322060208;01;02;");
}

}  // namespace
}  // namespace kestrova::test
