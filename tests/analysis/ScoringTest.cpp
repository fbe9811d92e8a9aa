#include <algorithm>

#include "analysis/AnalysisBoard.h"
#include "analysis/AnalysisTestSupport.h"
#include "analysis/MarkActions.h"
#include "core/TextHelpers.h"
#include "racefiles/UserMarkList.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2026032206020811";

// Nine runners; item A (010) and B (020), a gap item (030, not offered) between them; horse 9
// without analysis data; the analysis rows of the race come shuffled.
class ScoringTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        CurRaceKey = kRace;
        ASSERT_NO_FATAL_FAILURE(setOpt("JD1", "020"));
        ASSERT_NO_FATAL_FAILURE(setOpt("JK1", "1.4"));
        items = {{"010", "1", "SP指数"}, {"030", "0", "隠れ"}, {"020", "1", "上がり3F"}};
        const std::vector<std::pair<std::string, std::string>> ab = {
            {"52.35", "40.0"}, {"61.04", "35.25"}, {"48.75", "50.0"}, {"70.0", "30.0"},
            {"55.55", "37.5"}, {"45.0", "45.0"},   {"40.0", "48.0"},  {"30.0", "20.0"}};
        for (int h : {5, 2, 8, 1, 7, 3, 6, 4}) {
            horses.push_back({h,
                              h == 6   ? "激1"
                              : h == 8 ? "激2"
                              : h == 2 ? "激3"
                                       : "0",
                              h == 4 ? "◯" : "",
                              {ab[h - 1].first, "9", ab[h - 1].second}});
        }
        horses.push_back({9, "", "", {}, false});
        build();
    }
    void build() {
        pre = PreDataGrid(kRace, items, horses);
        card = RaceCardGrid(kRace, 9);
        Grid trq(1, 3, 0, 0);
        trq.addRow({kRace, "07", "[1.0|2.0]"});
        trq.removeItem(0);
        axis = trq;
        board.weights = ReadWeightSlots(IniFilePath());
        LayOutBoard(board, &pre, RunnerSource{&card, 4, 8}, &axis, {});
    }
    int colOf(const std::string& code) const {
        for (int c = alscol::kFirstItem; c < board.grid.cols(); ++c)
            if (board.grid.text(0, c) == code) return c;
        return -1;
    }
    std::vector<std::string> marks() const {
        std::vector<std::string> m;
        for (int r = 2; r <= board.lastRow(); ++r) m.push_back(board.grid.text(r, alscol::kUser));
        return m;
    }
    std::string score(int horse) const { return DataAlsValueText(board.table[horse + 1][5]); }

    std::vector<FixtureItem> items;
    std::vector<FixtureHorse> horses;
    Grid pre, card, axis;
    AnalysisBoard board;
};

TEST_F(ScoringTest, LayoutPlacesEachRowOnItsOwnHorseAndEachItemInItsColumn) {
    ASSERT_EQ(board.grid.rows(), 11);
    ASSERT_EQ(board.grid.cols(), 12);  // ten fixed columns, two offered items
    EXPECT_EQ(board.grid.text(0, 10), "010");
    EXPECT_EQ(board.grid.text(0, 11), "020");
    EXPECT_EQ(board.grid.text(1, 10), "Ｓ\r\nＰ\r\n指\r\n数");
    EXPECT_EQ(board.grid.text(1, 8), "激\r\n走");
    EXPECT_EQ(board.grid.text(0, 9), "000");
    EXPECT_EQ(board.grid.rowHeight(1), 2900);
    EXPECT_EQ(board.grid.rowHeight(0), 0);
    for (int h = 1; h <= 8; ++h) {
        const int r = h + 1;
        EXPECT_EQ(board.grid.text(r, 3), two(h));
        EXPECT_EQ(board.grid.text(r, 6), "馬" + two(h));
        EXPECT_EQ(board.grid.text(r, 7), "騎手" + two(h));
        EXPECT_EQ(DataAlsValueText(board.table[r][1]), two(h)) << h;
        EXPECT_EQ(
            board.grid.text(r, 11),
            "D" + horses[std::find_if(horses.begin(), horses.end(), [h](auto& x) { return x.number == h; }) -
                         horses.begin()]
                      .values[2]);
    }
    EXPECT_EQ(DataAlsValueText(board.table[5][10]), "70.0");  // horse 4, item 010: the value, not the display
    EXPECT_EQ(board.grid.text(5, 10), "D70.0");
    EXPECT_EQ(board.grid.text(5, 4), "○");  // "◯" shown as "○"
    EXPECT_EQ(board.grid.text(7, 8), "激1");
    EXPECT_EQ(board.grid.format(7, 8).foreColor, alscolor::kGekisoRed);
    EXPECT_EQ(board.grid.format(2, 8).foreColor, alscolor::kGekisoPlain);
    EXPECT_EQ(board.grid.text(8, 9), "軸");
    EXPECT_EQ(board.grid.format(3, 0).backColor, alscolor::kKeyColumns);
    // Horse 9 has no data: empty entries, not ranked later.
    EXPECT_FALSE(board.hasData(10));
    EXPECT_EQ(board.grid.text(10, 10), "");
}

TEST_F(ScoringTest, WeightedClicksRankAndMarkWithEachAddendRounded) {
    ASSERT_TRUE(HeaderClick(board, colOf("010")));
    EXPECT_EQ(marks(), (std::vector<std::string>{"注", "○", "△", "◎", "▲", "▽", "☆", "", ""}));
    EXPECT_EQ(score(1), "52.4");
    EXPECT_EQ(score(5), "55.6");
    ASSERT_TRUE(HeaderClick(board, colOf("020")));  // JD1 = 020 with weight 1.4
    EXPECT_EQ(score(2), "110.4");                   // 61.0 + 35.25 × 1.4 = 49.35 → 49.4
    EXPECT_EQ(score(3), "118.8");
    EXPECT_EQ(score(8), "58");
    EXPECT_EQ(marks(), (std::vector<std::string>{"注", "▲", "◎", "○", "△", "▽", "☆", "", ""}));
    EXPECT_EQ(DataAlsValueText(board.table[9][6]), "8");  // horse 8 ranked 8th, unmarked
    EXPECT_EQ(DataAlsValueText(board.table[10][5]), "");  // horse 9 not scored, not ranked
    EXPECT_EQ(DataAlsValueText(board.table[10][6]), "");
    EXPECT_EQ(board.grid.text(1, 5), "ユ");  // no mark ever reaches the title row
    EXPECT_EQ(board.selName, "ＳＰ指数・上がり３Ｆ");
    EXPECT_EQ(board.SelColLst[0], colOf("010"));
    EXPECT_EQ(board.SelColLst[1], colOf("020"));
    EXPECT_EQ(board.SelColLst[2], 0);
    EXPECT_EQ(board.grid.format(1, colOf("020")).backColor, alscolor::kChosenHeader);

    // A second click on a chosen column changes nothing.
    ASSERT_TRUE(HeaderClick(board, colOf("010")));
    EXPECT_EQ(score(2), "110.4");
    EXPECT_EQ(board.selName, "ＳＰ指数・上がり３Ｆ");
    // The all-races replay adds it again.
    board.AllRaceMode = true;
    HeaderClick(board, colOf("010"));
    EXPECT_EQ(score(4), "182");  // 70 + 42 + 70
    // The Tarsel column and a column without values change nothing.
    EXPECT_FALSE(HeaderClick(board, alscol::kTarsel));
}

TEST_F(ScoringTest, RoundingEachAddendDecidesTheOrderAndTiesShareTheirMark) {
    items = {{"010", "1", "X"}, {"020", "1", "Y"}};
    horses = {{1, "", "", {"0.05", "0.05"}}, {2, "", "", {"0.14", "0.04"}}, {3, "", "", {"-0.25", "0.125"}}};
    ASSERT_NO_FATAL_FAILURE(setOpt("JD1", ""));
    board = AnalysisBoard{};
    build();
    HeaderClick(board, 10);
    HeaderClick(board, 11);
    EXPECT_EQ(score(1), "0.2");
    EXPECT_EQ(score(2), "0.1");   // unrounded, 0.18 would beat 0.10
    EXPECT_EQ(score(3), "-0.2");  // -0.3 + 0.1
    EXPECT_EQ(marks()[0], "◎");
    EXPECT_EQ(marks()[1], "○");

    items = {{"010", "1", "Z"}};
    horses = {{1, "", "", {"5"}}, {2, "", "", {"5"}}, {3, "", "", {"3"}}, {4, "", "", {""}}};
    board = AnalysisBoard{};
    build();
    HeaderClick(board, 10);
    EXPECT_EQ(marks(), (std::vector<std::string>{"◎", "◎", "▲", "注", "", "", "", "", ""}));
    EXPECT_EQ(score(4), "0");  // a missing value adds nothing
}

TEST_F(ScoringTest, ATitleIsChosenOnlyByExactMembership) {
    items = {{"010", "1", "ＣＩＤ素点"}, {"020", "1", "ＣＩＤ"}};
    horses = {{1, "", "", {"1", "2"}}, {2, "", "", {"2", "1"}}};
    ASSERT_NO_FATAL_FAILURE(setOpt("JD1", ""));
    board = AnalysisBoard{};
    build();
    HeaderClick(board, 10);
    HeaderClick(board, 11);
    EXPECT_EQ(board.selName, "ＣＩＤ素点・ＣＩＤ");
    EXPECT_EQ(score(1), "3");
}

TEST_F(ScoringTest, SystemMarksThenAClickStartsAfresh) {
    UseSystemMarks(board, IniFilePath());
    EXPECT_EQ(board.selName, "システム印");
    EXPECT_EQ(board.SelColLst[0], 999);
    EXPECT_EQ(board.grid.text(5, alscol::kUser), "○");
    HeaderClick(board, colOf("010"));
    EXPECT_EQ(board.selName, "ＳＰ指数");
    EXPECT_EQ(board.SelColLst[0], colOf("010"));
    EXPECT_EQ(board.SelColLst[1], 0);

    ResetMarks(board, IniFilePath());
    EXPECT_EQ(board.selName, "");
    EXPECT_EQ(marks(), std::vector<std::string>(9));
    EXPECT_EQ(board.grid.format(1, colOf("010")).backColor, alscolor::kPlainHeader);
    EXPECT_EQ(score(1), "0");
}

TEST_F(ScoringTest, MarksFromSettingsClickInColumnOrder) {
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNOPT", "020, 010"));
    ASSERT_TRUE(MarksFromSettings(board, IniFilePath()));
    EXPECT_EQ(board.selName, "ＳＰ指数・上がり３Ｆ");
    EXPECT_EQ(score(3), "118.8");

    AnalysisBoard other;
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNOPT", ""));
    EXPECT_FALSE(MarksFromSettings(other, IniFilePath()));
    EXPECT_EQ(texts().back(), "ユーザー設定がありません。\r\nユーザー設定を行って下さい。");
}

TEST_F(ScoringTest, SaveAndRestoreUnderTheGridsOwnRace) {
    HeaderClick(board, colOf("010"));
    CurRaceKey = "2026032206020801";  // the save goes under the race the grid shows
    ASSERT_TRUE(SaveMarks(board));
    EXPECT_EQ(texts().back(), "保存しました。");
    EXPECT_TRUE(std::filesystem::exists(dir() / "appdata/UserLst/202603/2026032206020811.lst"));

    AnalysisBoard again;
    again.weights = board.weights;
    LayOutBoard(again, &pre, RunnerSource{&card, 4, 8}, &axis, {});
    ASSERT_NO_FATAL_FAILURE(setOpt("CK1", "1,0,0,0,0,0,0,0,0,0,0"));
    ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "0,1,0,0,0,0,0,0,0,0,0"));
    ASSERT_NO_FATAL_FAILURE(setOpt("CK3", "0,0,1,0,0,0,0,0,0,0,0"));
    RestoreMarks(again, IniFilePath());
    EXPECT_EQ(again.selName, "ＳＰ指数");
    EXPECT_EQ(again.SelColLst[0], colOf("010"));
    EXPECT_EQ(again.grid.format(1, colOf("010")).backColor, alscolor::kChosenHeader);
    EXPECT_EQ(again.grid.text(5, alscol::kUser), "◎");
    EXPECT_EQ(again.candidates[0], " 4");
    // The next click adds to the restored scores.
    HeaderClick(again, colOf("020"));
    EXPECT_EQ(DataAlsValueText(again.table[4][5]), "118.8");

    AnalysisBoard none;
    EXPECT_FALSE(SaveMarks(none));
    EXPECT_EQ(texts().back(), "ユーザー印がありません。");
}

TEST_F(ScoringTest, TarselInfoOfAnAxisHorse) {
    const auto info = TarselInfoTexts(board, 8, alscol::kTarsel, &axis);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0], "[1.0\r\n2.0]\r\n\r\n\r\n左から 勝率 連対率 複勝率 単回収率 複回収率(%)");
    // Only the "軸" cell itself: not another row, nor another column of the axis horse's row.
    const struct {
        int row, col;
    } none[] = {{7, alscol::kTarsel}, {8, alscol::kGekiso}, {8, alscol::kFirstItem}, {8, alscol::kName},
                {1, alscol::kTarsel}};
    for (const auto& c : none) EXPECT_TRUE(TarselInfoTexts(board, c.row, c.col, &axis).empty()) << c.row << "," << c.col;
}

TEST_F(ScoringTest, TheNamesTooltipFollowsChosenTitlesNotTheSystemMarks) {
    // Each step: what the name and its tooltip read afterwards.
    HeaderClick(board, colOf("010"));
    EXPECT_EQ(board.selTip, "ＳＰ指数");
    UseSystemMarks(board, IniFilePath());
    EXPECT_EQ(board.selName, "システム印");
    EXPECT_EQ(board.selTip, "");
    HeaderClick(board, colOf("020"));  // starts afresh
    EXPECT_EQ(board.selTip, "上がり３Ｆ");
    HeaderClick(board, colOf("010"));
    EXPECT_EQ(board.selTip, "上がり３Ｆ・ＳＰ指数");
    ASSERT_TRUE(SaveMarks(board));
    ResetMarks(board, IniFilePath());
    EXPECT_EQ(board.selTip, "");

    AnalysisBoard again;
    LayOutBoard(again, &pre, RunnerSource{&card, 4, 8}, &axis, {});
    RestoreMarks(again, IniFilePath());
    EXPECT_EQ(again.selTip, "上がり３Ｆ・ＳＰ指数");
}

TEST_F(ScoringTest, TwoItemsSharingATitleAreTwoColumns) {
    items = {{"010", "1", "指数"}, {"020", "1", "指数"}, {"030", "1", "別"}};
    horses = {{1, "", "", {"1", "10", "5"}}, {2, "", "", {"2", "20", "5"}}};
    ASSERT_NO_FATAL_FAILURE(setOpt("JD1", ""));
    board = AnalysisBoard{};
    build();
    ASSERT_TRUE(HeaderClick(board, 10));
    ASSERT_TRUE(HeaderClick(board, 11));
    EXPECT_EQ(board.selName, "指数・指数");
    EXPECT_EQ(board.SelColLst[0], 10);
    EXPECT_EQ(board.SelColLst[1], 11);
    EXPECT_EQ(score(1), "11");
    EXPECT_EQ(score(2), "22");
    HeaderClick(board, 11);  // chosen already: adds nothing
    EXPECT_EQ(score(2), "22");
    EXPECT_EQ(board.SelColLst[2], 0);

    // A saved name lists each chosen column once: a title named twice restores both columns,
    // named once only the first.
    struct Case {
        std::vector<int> clicks;
        std::vector<int> restored;
    };
    for (const Case& c : {Case{{10, 11}, {10, 11}}, Case{{10, 12}, {10, 12}}, Case{{10}, {10}}}) {
        AnalysisBoard chosen;
        LayOutBoard(chosen, &pre, RunnerSource{&card, 4, 8}, &axis, {});
        for (int col : c.clicks) HeaderClick(chosen, col);
        ASSERT_TRUE(SaveMarks(chosen));
        AnalysisBoard again;
        LayOutBoard(again, &pre, RunnerSource{&card, 4, 8}, &axis, {});
        RestoreMarks(again, IniFilePath());
        std::vector<int> restored;
        for (int16_t slot : again.SelColLst)
            if (slot != 0) restored.push_back(slot);
        EXPECT_EQ(restored, c.restored) << chosen.selName;
        for (int col = 10; col <= 12; ++col) {
            const bool painted = again.grid.format(1, col).backColor == alscolor::kChosenHeader;
            EXPECT_EQ(painted, std::count(c.restored.begin(), c.restored.end(), col) == 1) << col;
        }
    }
}

}  // namespace
}  // namespace kestrova::test
