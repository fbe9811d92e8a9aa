// Reading the IPAT pages from their snapshots: the log-in answer, origins, grid 50 and the
// balance entries.
#include <gtest/gtest.h>

#include "ScriptValues.h"
#include "ipat/IpatPages.h"
#include "ipat/IpatScripts.h"

namespace kestrova::test {
namespace {

constexpr const char* kNotice = "重要なお知らせ";
constexpr const char* kWrong = "加入者番号、暗証番号、P-ARS番号に誤りがあります。";
constexpr const char* kAPat = "誠に申し訳ございませんが、投票受付は、通常土曜日の７時からとなっております。";

TEST(IpatPagesTest, LogInAnswerTestsTheNoticeFirstThenWrongNumbersThenAPat) {
    struct Case {
        std::string body;
        LoginAnswer answer;
    } cases[] = {
        {"<p>トップ</p>", LoginAnswer::Other},
        {std::string("<h2>") + kNotice + "</h2><p>" + kWrong + "</p>", LoginAnswer::Notice},
        {std::string("<p>") + kAPat + kWrong + "</p>", LoginAnswer::WrongNumbers},
        {std::string("<p>") + kAPat + "</p>", LoginAnswer::APatHours},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyLogin(c.body), c.answer) << c.body;
}

TEST(IpatPagesTest, OriginsAsABrowserWritesThem) {
    struct Case {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://www.ipat.jra.go.jp/pw_080_i.cgi", "https://www.ipat.jra.go.jp"},
        {"HTTPS://WWW.IPAT.JRA.GO.JP:443/", "https://www.ipat.jra.go.jp"},
        {"http://127.0.0.1:18081", "http://127.0.0.1:18081"},
        {"http://127.0.0.2:18081/?a=b", "http://127.0.0.2:18081"},
        {"http://user@127.0.0.1:80#x", "http://127.0.0.1"},
        {"about:blank", ""},
        {"/pw_080_i.cgi", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(OriginOf(c.url), c.origin) << c.url;
}

TEST(IpatPagesTest, ValuesReachScriptsAsJsonLiterals) {
    EXPECT_EQ(ipat_script::JsonQuote("7391"), "\"7391\"");
    EXPECT_EQ(ipat_script::JsonQuote("a\"b\\c\n\r\t"), "\"a\\\"b\\\\c\\n\\r\\t\"");
    EXPECT_EQ(ipat_script::JsonQuote(std::string("x\x01y", 3)), "\"x\\u0001y\"");
    EXPECT_EQ(ipat_script::JsonQuote("a\u2028b\u2029"), "\"a\\u2028b\\u2029\"");
    EXPECT_EQ(ipat_script::JsonQuote("中山"), "\"中山\"");
    // A value cannot end its literal: the script holds it escaped, once.
    const IpatScript s = ipat_script::FillAndSubmit("IpatINET", "Form1", "inetid", "x\"; alert(1); \"",
                                                    "http://127.0.0.1:1/pw_080_i.cgi", "http://127.0.0.1:1", true);
    EXPECT_NE(s.source.find("\"x\\\"; alert(1); \\\"\""), std::string::npos);
    EXPECT_TRUE(s.carriesSecret);
    EXPECT_TRUE(ipat_script::Login("1", "2", "3", "o").carriesSecret);
    EXPECT_FALSE(ipat_script::TopPageSnapshot().carriesSecret);
}

// A top page: the status paragraphs, meetings (label element + p.condition) and y_area.
ScriptValue topPage(int meetings, std::vector<ScriptValue> tables) {
    ScriptValue ps = L({L({S("time"), S(" 13時05分現在 "), S("")}), L({S("maxPrice"), S("購入限度額 100,000円"), S("")}),
                        L({S(" maxNumber "), S("残り 2000件"), S("")}), L({S("time"), S("後の時刻"), S("")})});
    const char* labels[] = {"第02回  中山競馬  第08日  （日）", "第01回  中京競馬  第04日  （日）",
                            "第01回  阪神競馬  第10日  （日）", "第01回  小倉競馬  第06日  （日）"};
    for (int m = 0; m < meetings; ++m)
        ps.list.push_back(L({S("condition"), S("天候： 晴 芝： 良 ダート： 稍重"), S(labels[m])}));
    ScriptValue area;
    area.kind = ScriptValue::Kind::List;
    for (const ScriptValue& t : tables) {
        area.list.push_back(M({{"tag", S("H4")}}));
        area.list.push_back(M({{"tag", S("P")}}));
        area.list.push_back(t);
        area.list.push_back(M({{"tag", S("BR")}}));
    }
    return M({{"ps", ps}, {"yArea", area}});
}

ScriptValue table(std::initializer_list<ScriptValue> rows) { return M({{"tag", S("TABLE")}, {"rows", L(rows)}}); }

TEST(IpatPagesTest, GridFiftyOneRowPerTableRow) {
    const ScriptValue snapshot =
        topPage(2, {table({Row({"レース", "1R", "2R"}), Row({"締切時刻", "10:03"}), Row({" 発売状況 ", "発売", "締切"})}),
                    table({Row({"レース", "1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R", "9R", "10R", "11R", "12R",
                                "13R", "14R"})})});
    Grid grid(1, 15, 0, 0);
    std::string error;
    ASSERT_TRUE(FillIpatInfoGrid(snapshot, grid, error)) << error;
    EXPECT_TRUE(grid.redraw());
    ASSERT_EQ(grid.rows(), 1 + 2 + 3 + 1);
    // The status texts stop at the first maxNumber.
    EXPECT_EQ(grid.rowTexts(0), (std::vector<std::string>{"0", "0", "13時05分現在", "購入限度額 100,000円",
                                                          "残り 2000件", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(grid.text(1, 0), "060208");
    EXPECT_EQ(grid.text(1, 1), "0");
    EXPECT_EQ(grid.text(1, 2), "第02回  中山競馬  第08日  （日）");
    EXPECT_EQ(grid.text(1, 3), "天候：晴  芝：良 ダ：稍重");
    EXPECT_EQ(grid.text(2, 0), "070104");
    // A short row stays on its own grid row (the side panel counts rows up from 発売状況).
    EXPECT_EQ(grid.rowTexts(3)[2], "レース");
    EXPECT_EQ(grid.rowTexts(4)[1], "2");
    EXPECT_EQ(grid.rowTexts(4)[3], "10:03");
    EXPECT_EQ(grid.rowTexts(4)[4], "");
    EXPECT_EQ(grid.rowTexts(5)[2], "発売状況");
    // Running numbers restart per meeting; cells past the thirteenth are cut.
    EXPECT_EQ(grid.text(6, 0), "070104");
    EXPECT_EQ(grid.text(6, 1), "1");
    EXPECT_EQ(grid.text(6, 14), "12R");
}

TEST(IpatPagesTest, GridFiftyEdges) {
    const ScriptValue t = table({Row({"レース", "1R"})});
    Grid grid(1, 15, 0, 0);
    std::string error;
    // A fourth meeting is ignored.
    ASSERT_TRUE(FillIpatInfoGrid(topPage(4, {t, t, t, t}), grid, error));
    EXPECT_EQ(grid.rows(), 1 + 3 + 3);
    // No meeting: only the status row, even with a y_area.
    Grid none(1, 15, 0, 0);
    ASSERT_TRUE(FillIpatInfoGrid(topPage(0, {t}), none, error));
    EXPECT_EQ(none.rows(), 1);
    // A table that is not where the layout puts it: failure, what was written stays, drawing on.
    Grid broken(1, 15, 0, 0);
    ScriptValue snapshot = topPage(2, {t});
    EXPECT_FALSE(FillIpatInfoGrid(snapshot, broken, error));
    EXPECT_NE(error.find("meeting 2"), std::string::npos);
    EXPECT_EQ(broken.rows(), 1 + 2 + 1);
    EXPECT_TRUE(broken.redraw());
    // No y_area at all: the meetings only.
    snapshot.map["yArea"] = ScriptValue();
    Grid noArea(1, 15, 0, 0);
    EXPECT_TRUE(FillIpatInfoGrid(snapshot, noArea, error));
    EXPECT_EQ(noArea.rows(), 3);
}

TEST(IpatPagesTest, BalanceEntries) {
    std::array<std::string, 12> info;
    std::string error;
    const ScriptValue page = L({L({Row({"銀行預金残高", "1,000円", "", ""}), Row({"a", "1", "b", "2"}),
                                   Row({"c", "3", "d", "4"}), Row({"e", "5"}), Row({"f", "6 "})})});
    ASSERT_TRUE(FillBalance(page, info, error)) << error;
    EXPECT_EQ(info, (std::array<std::string, 12>{"a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "f", "6 "}));

    // Without the header the first row is read; a second table goes on where the first ended.
    // (each table's first two rows read give four values).
    const ScriptValue two = L({L({Row({"a", "1", "b", "2"})}), L({Row({"c", "3", "d", "4"}), Row({"e", "5", "f", "6"})})});
    ASSERT_TRUE(FillBalance(two, info, error)) << error;
    EXPECT_EQ(info, (std::array<std::string, 12>{"a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "f", "6"}));

    // A missing cell and a thirteenth value fail; what was read stays.
    EXPECT_FALSE(FillBalance(L({L({Row({"a", "1", "b"})})}), info, error));
    EXPECT_EQ(info[0], "a");
    EXPECT_EQ(info[2], "b");
    EXPECT_EQ(info[3], "");
    const ScriptValue many = L({L({Row({"a", "1", "b", "2"}), Row({"c", "3", "d", "4"}), Row({"e", "5"}),
                                   Row({"f", "6"}), Row({"g", "7"})})});
    EXPECT_FALSE(FillBalance(many, info, error));
    EXPECT_EQ(error, "the balance page holds more than twelve values");
}

TEST(IpatPagesTest, DayPurchaseFromTheBalanceEntries) {
    struct Case {
        std::array<std::string, 12> info;
        std::optional<long long> yen;
    } cases[] = {
        {{"購入限度額", "87,700円", "購入件数", "3件", "当日購入金額", "12,300円", "当日払戻金額", "0円"}, 12300},
        {{"当日購入金額", " 0円 ", "", "", "", "", "", "", "", "", "", ""}, 0},
        {{"当日購入額", "1,234,500", "", "", "", "", "", "", "", "", "", ""}, 1234500},
        {{"購入限度額", "87,700円", "購入件数", "3件"}, std::nullopt},            // no such entry
        {{"当日購入金額", "", "", "", "", "", "", "", "", "", "", ""}, std::nullopt},  // no value
        {{"当日購入金額", "-100円", "", "", "", "", "", "", "", "", "", ""}, std::nullopt},
        {{"当日購入金額", "12円300", "", "", "", "", "", "", "", "", "", ""}, std::nullopt},
        {{"", "", "", "", "", "", "", "", "", "", "", "当日購入金額"}, std::nullopt},  // the last entry has no value after it
    };
    for (const auto& c : cases) EXPECT_EQ(DayPurchaseYen(c.info), c.yen) << c.info[0] << c.info[1];
}

}  // namespace
}  // namespace kestrova::test
