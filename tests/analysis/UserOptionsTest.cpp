#include "analysis/AnalysisSettings.h"
#include "analysis/AnalysisTestSupport.h"
#include "analysis/UserOptionsModel.h"

namespace kestrova::test {
namespace {

class UserOptionsTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        std::vector<FixtureHorse> horses = {{1, "", "", {"1", "2", "3", "4"}}};
        pre = PreDataGrid(
            "2026032206020811",
            {{"010", "1", "SP指数"}, {"030", "1", "前走着順"}, {"990", "0", "隠れ"}, {"120", "1", "脚質"}},
            horses);
    }
    Grid pre;
};

TEST_F(UserOptionsTest, SavesTheKeyValues) {
    UserOptionsModel m;
    m.load(&pre, IniFilePath());
    ASSERT_EQ(m.items().size(), 3u);
    EXPECT_EQ(m.items()[2].code, "120");
    for (auto& item : m.items()) item.ticked = true;
    m.candidates()[0][0] = true;
    m.candidates()[1][1] = true;
    m.candidates()[2][8] = true;
    m.rows()[0] = {"030", "1.6"};
    m.rows()[4] = {"010", "2.0"};
    ASSERT_TRUE(m.ok(IniFilePath()));
    EXPECT_EQ(texts().back(),
              "ユーザ設定を変更した場合は分析データ画面で\r\n印をリセット後、印を再作成して下さい。");
    EXPECT_EQ(opt("USGNOPT"), "010,030,120");
    EXPECT_EQ(opt("CK1"), "1,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(opt("CK3"), "0,0,0,0,0,0,0,0,1,0,0");
    EXPECT_EQ(opt("JD1"), "030");
    EXPECT_EQ(opt("JK1"), "1.6");
    EXPECT_EQ(opt("JD2"), "");
    EXPECT_EQ(opt("JD5"), "010");
    EXPECT_EQ(opt("JK5"), "2.0");

    // Loading again gives the same choices; a CK entry other than 1 ticks nothing.
    ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "1,2,x"));
    UserOptionsModel again;
    again.load(&pre, IniFilePath());
    EXPECT_TRUE(again.items()[1].ticked);
    EXPECT_EQ(again.rows()[0].code, "030");
    EXPECT_EQ(again.rows()[0].weight, "1.6");
    EXPECT_EQ(again.candidates()[1], (std::array<bool, 11>{true}));
    EXPECT_EQ(UserOptionsModel::entryText(again.dataEntries()[1]), "ＳＰ指数" + std::string(50, ' ') + "010");
}

TEST_F(UserOptionsTest, RefusalsWriteNothing) {
    UserOptionsModel m;
    m.load(&pre, IniFilePath());
    struct Case {
        std::array<UserOptionsModel::StrengthRow, 6> rows;
        std::string message;
    };
    using R = UserOptionsModel::StrengthRow;
    const std::vector<Case> cases = {
        {{R{"010", "1.0"}}, "１の軸強度が未選択です。選択して下さい。"},
        {{R{}, R{"000", "1.4"}}, "２の分析データが未選択です。選択して下さい。"},
        {{R{"030", "1.2"}, R{}, R{"030", "1.4"}},
         "１と３の分析データの分析データが重複しています。確認して下さい。"},
        {{R{}, R{}, R{}, R{}, R{"010", "1.0"}}, "５の軸強度が未選択です。選択して下さい。"},
        {{R{}, R{}, R{}, R{}, R{}, R{"000", "2.0"}}, "６の分析データが未選択です。選択して下さい。"},
    };
    for (const Case& c : cases) {
        m.rows() = c.rows;
        EXPECT_FALSE(m.ok(IniFilePath()));
        EXPECT_EQ(texts().back(), c.message);
    }
    m.rows() = {};
    EXPECT_FALSE(m.ok(IniFilePath()));
    EXPECT_EQ(texts().back(), "分析データ・１着候補・２着候補・３着候補が未選択です。選択して下さい。");
    EXPECT_FALSE(std::filesystem::exists(IniFilePath()));
    EXPECT_EQ(m.checkText(), "選択したデータはありません。");
    m.toggle(0);
    m.toggle(2);
    EXPECT_EQ(m.checkText(), "ＳＰ指数\r\n脚質\r\n");
}

TEST_F(UserOptionsTest, AFailedWriteKeepsTheDialogOpen) {
    UserOptionsModel m;
    m.load(&pre, IniFilePath());
    m.toggle(0);
    for (auto& ck : m.candidates()) ck[0] = true;
    std::filesystem::create_directories(IniFilePath());  // a folder where the settings file should be
    EXPECT_FALSE(m.ok(IniFilePath()));
    EXPECT_EQ(boxes.shown().back().text, "保存中にエラーが発生しました。");
    EXPECT_EQ(boxes.shown().back().style & mb::kIconStop, mb::kIconStop);
}

TEST_F(UserOptionsTest, OneShotCheckDecisions) {
    EXPECT_EQ(CheckUserOptions(IniFilePath()), UserOptCheck::NotSet);
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNOPT", "010"));
    EXPECT_EQ(CheckUserOptions(IniFilePath()), UserOptCheck::Ok);  // CK missing: told later
    ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "0,0,0,0,0,0,0,0"));
    EXPECT_EQ(CheckUserOptions(IniFilePath()), UserOptCheck::Incomplete);
    ASSERT_NO_FATAL_FAILURE(setOpt("CK2", "0,0,0,0,0,0,0,0,0,0,1"));
    EXPECT_EQ(CheckUserOptions(IniFilePath()), UserOptCheck::Ok);
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNOPT", ""));
    EXPECT_EQ(CheckUserOptions(IniFilePath()), UserOptCheck::Incomplete);
}

TEST_F(UserOptionsTest, WeightsAndUserTitles) {
    ASSERT_NO_FATAL_FAILURE(setOpt("JD1", "020"));
    ASSERT_NO_FATAL_FAILURE(setOpt("JK1", "abc"));
    ASSERT_NO_FATAL_FAILURE(setOpt("JD2", "030"));
    ASSERT_NO_FATAL_FAILURE(setOpt("JK2", "1.8"));
    const WeightSlots w = ReadWeightSlots(IniFilePath());
    EXPECT_EQ(ColumnWeight("020", w), Currency::fromInt(1));
    EXPECT_EQ(ColumnWeight("030", w).toString(), "1.8");
    EXPECT_EQ(ColumnWeight("040", w), Currency::fromInt(1));

    ASSERT_NO_FATAL_FAILURE(setOpt("USGNTTL_010", "SP指数"));
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNTTL_020", "ﾀｲﾑ"));
    ASSERT_NO_FATAL_FAILURE(setOpt("USGNTTL_040", "skipped"));
    const auto titles = ReadUserTitles(IniFilePath());
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1].code, "020");
    EXPECT_EQ(titles[1].title, "タ\r\nイ\r\nム");
}

}  // namespace
}  // namespace kestrova::test
