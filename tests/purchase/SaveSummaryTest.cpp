/*
 * Covers what leaves the purchase list and what comes back: the file saved for a race, the text
 * summaries and the clipboard. Saving writes the grid's rows to a file named after the race, and
 * reading it rebuilds the rows and captions, with a new lookup for rows whose odds were missing.
 * The later tests build the summary texts from grids directly and check their layout byte by byte.
 * Failures must reach the user as a message.
 */
#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "core/TextHelpers.h"
#include "purchase/RaceSummary.h"
#include "racefiles/ListColors.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// Relative to the test's own folder and resolved by path(). The file name is the race key; the
// list of voted bets uses the same name under IpatLst.
constexpr const char* kCombiFile = "appdata/CombiLst/2024060105030511.lst";

// On leaving, Yes replaces the saved list, No appends to it and Cancel deletes the file. The file
// has one line per bet, so two rows saved with Yes and then No give four lines.
TEST_F(PurchaseTest, LeavingTheRaceReplacesAppendsOrDeletesTheSavedList) {
    addWithOdds({"2.0", "3.0"});
    area.txtKIN = "5";
    area.cmdKIN_Click();
    box.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    // The low four bits of a message box style select its buttons; the mask drops the icon and
    // default-button flags.
    EXPECT_EQ(box.shown().back().style & 0xF, mb::kYesNoCancel);
    const std::string two = readFile(path(kCombiFile));
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 2);

    box.setNextAnswer(mb::kResultNo);
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    const std::string four = readFile(path(kCombiFile));
    EXPECT_EQ(std::count(four.begin(), four.end(), '\n'), 4);

    // Restoring, then saving again at once, writes the same bytes.
    box.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    area.KaimeCls();
    int32_t found = 0;
    area.CombiDisp(found);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(area.captions().lblKONYUKEI, "購入額計：1,000 ");
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：1.2 ");
    box.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    EXPECT_EQ(readFile(path(kCombiFile)), two);

    box.setNextAnswer(mb::kResultCancel);
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    EXPECT_FALSE(exists(kCombiFile));

    // No question for an empty list or one with voted rows only.
    box.clear();
    // Voted rows are not part of this save, so a list holding nothing else counts as having
    // nothing to ask about.
    for (int r = 1; r <= 2; ++r) setCell(r, kVoteState, "2"), setCell(r, kVoteMark, "仮");
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    area.KaimeCls();
    EXPECT_EQ(area.CombiSave(), LeaveSave::Done);
    EXPECT_TRUE(box.shown().empty());
}

// Rows saved while their bet type's odds could not be fetched are looked up again when the list
// is read: 取得失敗 while the type still fails, its odds once they have come; rows saved with
// odds keep them.
TEST_F(PurchaseTest, RowsSavedWithoutOddsAreLookedUpWhenTheListIsRead) {
    store.addKumi(7, "0102", "8.0");
    store.failed = {9};  // 馬単
    add({"01－02"}, 3);
    add({"01→02", "02→01"}, 5);
    area.txtKIN = "2";
    area.cmdKIN_Click();
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"8.0", "取得失敗", "取得失敗"}));
    box.setNextAnswer(mb::kResultYes);
    ASSERT_EQ(area.CombiSave(), LeaveSave::Done);

    // Both passes read the same file, and the order matters: the first relies on the failure set
    // above, and the second clears it.
    for (const bool stillFailing : {true, false}) {
        SCOPED_TRACE(stillFailing);
        store.grids.clear();
        store.addKumi(7, "0102", "9.5");  // the saved row keeps the odds it was saved with
        if (!stillFailing) {
            store.failed.clear();
            store.addKumi(9, "0102", "15.0", "4");
            store.addKumi(9, "0201", "30.0", "8");
        }
        area.KaimeCls();
        int32_t found = 0;
        area.CombiDisp(found);
        ASSERT_EQ(found, 3);
        if (stillFailing) {
            EXPECT_EQ(column(kOdds), (std::vector<std::string>{"8.0", "取得失敗", "取得失敗"}));
            EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：8.0（2点除く） ");
        } else {
            EXPECT_EQ(column(kOdds), (std::vector<std::string>{"8.0", "15.0", "30.0"}));
            EXPECT_EQ(column(kNinki), (std::vector<std::string>{"1", "4", "8"}));
            // A row that gets its odds on reading also gets its expected payout, from the saved
            // stake of 200: 15.0 × 200 is 3,000.
            EXPECT_EQ(column(kExpected), (std::vector<std::string>{"1,600", "3,000", "6,000"}));
            // 1/8 + 1/15 + 1/30 is 0.225, which gives 4.44 and shows as 4.4.
            EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：4.4 ");
        }
    }
}

TEST_F(PurchaseTest, SaveButtonDisplayButtonAndDamagedFiles) {
    area.cmdCombiSave_Click();
    EXPECT_EQ(shown(), std::vector<std::string>{"買い目がありません。"});
    addWithOdds({"2.0"});
    box.clear();
    // On the save button Cancel leaves the disk alone, whereas on leaving the race it deletes the
    // saved file.
    box.setNextAnswer(mb::kResultCancel);
    area.cmdCombiSave_Click();
    EXPECT_FALSE(exists(kCombiFile));
    box.setNextAnswer(mb::kResultYes);
    area.cmdCombiSave_Click();
    EXPECT_TRUE(exists(kCombiFile));

    addWithOdds({"3.0"});
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdCombiDisp_Click();
    // Reading replaces the list instead of adding to it: the 3.0 row that was never saved is gone.
    EXPECT_EQ(column(kOdds), std::vector<std::string>{"2.0"});
    EXPECT_EQ(shown().size(), 1u);

    // A damaged file is reported as such, never as "nothing saved".
    put(kCombiFile, "\"broken");
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdCombiDisp_Click();
    EXPECT_EQ(shown().back(), "保存している買い目を読み込めませんでした。");
    std::filesystem::remove(path(kCombiFile));
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdCombiDisp_Click();
    EXPECT_EQ(shown().back(), "保存している買い目はありません。");

    put("appdata/IpatLst/2024060105030511.lst", "\"broken");
    box.clear();
    // The flag does not hold back the error messages, and it is back at 0 after the click even
    // though the load failed.
    area.BuyInsSilent = 1;
    area.cmdBUYINS_Click();
    // The damaged line is named first, then the load is reported as failed.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_TRUE(shown()[0].ends_with("2024060105030511.lst：1行目"));
    EXPECT_EQ(shown()[1], "投票済の買い目を読み込めませんでした。");
    EXPECT_EQ(area.BuyInsSilent, 0);

    // A write that fails is shown.
    addWithOdds({"2.0"});
    // Stays in force until the end of the test, so it is created after the steps that need to
    // write.
    FileSizeLimit limit(10);
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdCombiSave_Click();
    EXPECT_EQ(shown().back(), "買い目の保存に失敗しました。");
}

TEST_F(PurchaseTest, SummaryBytesKeepEveryDigit) {
    Grid& g = area.GridKaimeLst();
    addWithOdds({"2.0", "3.0"});
    setCell(1, kStake, "1,000");
    setCell(2, kStake, "100,000");
    setCell(2, kNo, "100");
    // The title loses its leading blank and ends before the Ｒ, which leaves 中京11. The second row
    // is set up to overflow: with a three-digit number and a six-digit stake its line grows to 32
    // bytes instead of losing digits.
    const auto text = PurchaseSummary(" 中京11Ｒ 金鯱賞", g);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "中京11\r\n"
              "[01]馬連    01－02       1,000円\r\n"
              "[100]馬連    01－03      100,000円\r\n"
              "合計                    101000円\r\n");
    // Both money lines of an ordinary row are 30 bytes before the yen sign.
    EXPECT_EQ(AnsiLenB("[01]馬連    01－02       1,000"), 30);
    EXPECT_EQ(AnsiLenB("合計                    101000"), 30);
    // Without an Ｒ the title is kept whole. In UTF-8 the two characters take six bytes and the
    // line break two, hence 8.
    EXPECT_EQ(PurchaseSummary("無題", g)->substr(0, 8), "無題\r\n");

    ScriptedClipboard clip;
    // With 2 as the first argument the text comes from the last grid, so an empty one can fill the
    // other place.
    EXPECT_TRUE(CopyRaceSummary(2, "中京11Ｒ 金鯱賞", Grid(), g));
    EXPECT_EQ(clip.text, *text);
    clip.text = "mine";
    clip.refuse = true;
    EXPECT_FALSE(CopyRaceSummary(2, "中京11Ｒ 金鯱賞", Grid(), g));
    EXPECT_EQ(clip.text, "mine");
    EXPECT_EQ(shown().back(), "クリップボードにコピーできませんでした。");
    clip.refuse = false;
    area.KaimeCls();
    // An empty list is refused before the clipboard is touched, so the earlier text survives.
    EXPECT_FALSE(CopyRaceSummary(2, "中京11Ｒ 金鯱賞", Grid(), g));
    EXPECT_EQ(clip.text, "mine");
    EXPECT_EQ(shown().back(), "有効な買い目がありません。");
}

TEST_F(PurchaseTest, AxisLineTooltipAndTickReset) {
    Grid sbh(4, 28, 1, 0);
    // Column 26 holds the horse number, here row + 2, and column 6 the user's tick. Marking rows 1
    // and 3 as 軸 therefore lists horses 3 and 5.
    for (int r = 1; r <= 3; ++r) sbh.setText(r, 26, std::to_string(r + 2)), sbh.setText(r, 6, "ν");
    EXPECT_EQ(AxisSummary("中京11Ｒ 金鯱賞", sbh), "中京11Ｒ Tarselなし");
    sbh.setText(1, 10, "軸");
    sbh.setText(3, 10, "軸");
    EXPECT_EQ(AxisSummary("中京11Ｒ 金鯱賞", sbh), "中京11Ｒ Tarsel ＞ 3,5");

    sbh.setText(2, 27, "good horse");
    EXPECT_EQ(HorseTooltip(sbh, 2, 16), "");
    // The tooltip comes from column 27 of the row, but it shows just for a cell with a green
    // background: column 16 gives the text, its neighbour 15 gives none.
    listcolors::SetBackColor(sbh, 2, 16, listcolors::kGreen);
    EXPECT_EQ(HorseTooltip(sbh, 2, 16), "good horse");
    EXPECT_EQ(HorseTooltip(sbh, 2, 15), "");
    ClearUserTicks(sbh);
    EXPECT_EQ(sbh.text(1, 6), "");
}

}  // namespace
}  // namespace kestrova::test
