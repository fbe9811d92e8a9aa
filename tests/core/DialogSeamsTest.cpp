#include <gtest/gtest.h>

#include "core/DialogSeams.h"
#include "core/ScriptedDialogs.h"

namespace kestrova {
namespace {

TEST(InputBoxSeam, AnswersCancelAndTitle) {
    EXPECT_EQ(InputBox("p", "t", "d"), "");  // nobody to answer: as Cancel
    ScriptedInputBox box;
    box.setNextAnswer(std::string("a，b"));
    box.setNextAnswer(std::nullopt);
    EXPECT_EQ(InputBox("1. 馬\r\n\r\n削除", "馬チェックコメント入力", "old"), "a，b");
    EXPECT_EQ(InputBox("p"), "");  // cancelled
    EXPECT_EQ(InputBox("p"), "");  // queue empty: cancelled
    // The call made before the box existed is not counted, but the one that found the queue empty
    // is.
    ASSERT_EQ(box.asked().size(), 3u);
    EXPECT_EQ(box.asked()[0].prompt, "1. 馬\r\n\r\n削除");
    EXPECT_EQ(box.asked()[0].title, "馬チェックコメント入力");
    EXPECT_EQ(box.asked()[0].defaultText, "old");
    EXPECT_EQ(box.asked()[1].title, "Kestrova");
}

TEST(PopupMenuSeam, ChoicesOutOfRangeAndRestore) {
    const std::vector<std::string> items{"全てクリア", "単勝買い目セット", "複勝買い目セット"};
    EXPECT_EQ(PopupMenu("印メニュー", items), -1);
    {
        ScriptedPopupMenu menu;
        menu.setNextChoice(1);
        menu.setNextChoice(3);   // beyond the items: no choice
        menu.setNextChoice(-1);  // closed
        EXPECT_EQ(PopupMenu("印メニュー", items), 1);
        EXPECT_EQ(PopupMenu("印メニュー", items), -1);
        EXPECT_EQ(PopupMenu("印メニュー", items), -1);
        EXPECT_EQ(PopupMenu("empty", {}), -1);  // an empty menu is not shown
        ASSERT_EQ(menu.shown().size(), 3u);
        EXPECT_EQ(menu.shown()[0].title, "印メニュー");
        EXPECT_EQ(menu.shown()[0].items, items);
        {
            ScriptedPopupMenu inner;
            EXPECT_EQ(CurrentPopupMenuService(), &inner);
        }
        EXPECT_EQ(CurrentPopupMenuService(), &menu);
    }
    EXPECT_EQ(CurrentPopupMenuService(), nullptr);
}

}  // namespace
}  // namespace kestrova
