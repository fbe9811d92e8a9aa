// The export window's lists, settings and choice check without the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfjv/TfLinkChoices.h"

namespace kestrova::test {
namespace {

// Seven codes from 000 to 006, then 010 to 470 in steps of ten, 54 in all. The added zero keeps
// each code three characters long, the length that ItemKey cuts off.
std::vector<std::string> codes() {
    std::vector<std::string> c{"000", "001", "002", "003", "004", "005", "006"};
    for (int v = 10; v <= 470; v += 10) c.push_back((v < 100 ? "0" : "") + std::to_string(v));
    return c;
}
// Runs parallel to codes(): the same index must mean the same entry, so both loops have to change
// together.
std::vector<std::string> names() {
    std::vector<std::string> n{"未選択", "システム印", "ユーザー印", "激走印", "Tarsel", "Quenza", "放牧先（ランク）・入厩日"};
    for (int v = 10; v <= 470; v += 10) n.push_back("項目" + std::to_string(v));
    return n;
}

TEST(TfLinkChoices, ListsCarryTheirKeysOutOfSight) {
    const std::vector<std::string> thisW =
        ThisWItems(TfPageTemplates(), "2026年03月21日\r\n2026年03月22日\r\n\r\n2026年03月23日", "26");
    // Ten past entries, for 2010 to 2019, and two days. The blank line ends the day list, so the
    // date after it is not taken.
    ASSERT_EQ(thisW.size(), 12u);
    EXPECT_EQ(thisW[0], "2010年01月～先週（過去データ）" + std::string(50, ' ') + "TF10mm.html");
    EXPECT_EQ(thisW[9], "2019年01月～先週（過去データ）" + std::string(50, ' ') + "TF19mm.html");
    EXPECT_EQ(thisW[11], "2026年03月22日（今週データ）" + std::string(50, ' ') + "TF260322.html");
    // The key is read from the end of the item. TF10mm.html has 11 characters, so the two padding
    // spaces caught by a length of 13 must be trimmed.
    EXPECT_EQ(ItemKey(thisW[0], 13), "TF10mm.html");
    EXPECT_EQ(ItemKey(thisW[10], 13), "TF260321.html");
    // The year limits the past entries: 18 ends them at 2018, while 26 is beyond the last
    // template, 2019.
    EXPECT_EQ(ThisWItems(TfPageTemplates(), "", "18").size(), 9u);
    EXPECT_EQ(ThisWItems(TfPageTemplates(), "", "26").size(), 10u);

    const std::vector<std::string> data = DataSelItems(codes(), names());
    // One fixed entry with key 910 comes first, then the 47 codes from 010 up; 000 to 006 are not
    // offered here.
    ASSERT_EQ(data.size(), 48u);
    EXPECT_EQ(data[0], "Orvel指数（ORVL010）" + std::string(50, ' ') + "910");
    EXPECT_EQ(data[1], "項目10（KSTV010）" + std::string(50, ' ') + "010");
    EXPECT_EQ(ItemKey(data[47], 3), "470");

    const std::vector<std::string> comments = YKcomItems(codes(), names());
    ASSERT_EQ(comments.size(), 10u);
    EXPECT_EQ(comments[0], "システム印(予想コメントへ出力)" + std::string(50, ' ') + "001");
    EXPECT_EQ(comments[9], "放牧先（ランク）・入厩日(結果コメントへ出力)" + std::string(50, ' ') + "006");
}

TEST(TfLinkChoices, SettingsRoundTripInBothForms) {
    std::vector<bool> ticks(48, false);
    ticks[0] = ticks[1] = true;
    // Three leading zeros, then one digit per item, 51 characters in all.
    EXPECT_EQ(DtslText(ticks), "00011" + std::string(46, '0'));
    EXPECT_EQ(DtslTicks("00011" + std::string(46, '0'), 48), ticks);
    // The older form is one character shorter and has no place for the first item, so its first
    // digit belongs to item 1. Saving writes the longer form. A text of any other length, like the
    // two below, ticks nothing.
    const std::vector<bool> old = DtslTicks("0001" + std::string(46, '0'), 48);
    EXPECT_FALSE(old[0]);
    EXPECT_TRUE(old[1]);
    EXPECT_EQ(DtslText(old), "00001" + std::string(46, '0'));
    EXPECT_EQ(DtslTicks("0001", 48), std::vector<bool>(48, false));
    EXPECT_EQ(DtslTicks("", 48), std::vector<bool>(48, false));

    const std::vector<bool> forecasts = YscmTicks("1010101010", 10);
    EXPECT_EQ(forecasts, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
    EXPECT_EQ(YscmText(forecasts), "1010101010");
    EXPECT_EQ(YscmTicks("101", 10), std::vector<bool>(10, false));
}

TEST(TfLinkChoices, CheckRefusesWithTheWindowsMessages) {
    struct Case {
        std::vector<std::string> keys;
        bool data, comment;
        std::string message;
        int16_t mode;
    };
    const std::vector<Case> cases = {
        {{}, true, true, "開催日データが未選択です。確認して下さい。", 0},
        {{"TF15mm.html", "TF16mm.html"}, true, false, "過去データは複数できません。\r\n\r\n開始開催年月を確認して選択下さい。", 0},
        {{"TF15mm.html", "TF260322.html"}, true, false, "過去データと今週データは同時に選択できません。", 0},
        {{"TF260322.html"}, false, false,
         "出力データ（指数）と予想／結果コメント出力データが未選択です。どれか１つは選択して下さい。", 1},
        {{"TF260321.html", "TF260322.html"}, false, true, "", 1},
        {{"TF15mm.html"}, true, false, "", 0},
    };
    for (const Case& c : cases) {
        const ThisWCheck check = lst_ThisW_Chk(c.keys, c.data, c.comment);
        EXPECT_EQ(check.ok, c.message.empty()) << c.message;
        EXPECT_EQ(check.message, c.message);
        if (!c.message.empty() && c.message.rfind("出力データ", 0) == 0) {
            EXPECT_EQ(check.focus, ThisWCheck::Focus::DataSel);
        }
        // The mode is compared only for accepted choices: 0 for a past page, 1 for pages of this
        // week.
        if (c.message.empty()) {
            EXPECT_EQ(check.ThisWMode, c.mode);
        }
    }
    EXPECT_EQ(lst_ThisW_Chk({"TF15mm.html"}, true, false).PastStartYY, "15");
}

}  // namespace
}  // namespace kestrova::test
