/*
 * Checks where a button caption is placed, by pure arithmetic in twips, and how it is painted, by
 * reading pixels back from the button's icon. The alignment is passed by reference and corrected
 * in place, so both kinds of test also look at its value after the call.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include "ui/common/ButtonCaption.h"

namespace kestrova {
namespace {

TEST(ButtonCaption, Places) {
    // Worked values: top is (495 - 180) / 2 = 157; right is 1275 - 600 - 100 = 575; centred is
    // (1275 - 600) / 2 = 337. For the wide text, (1275 - 1500) / 2 = -112, as integer division
    // drops the half towards zero.
    const struct {
        int width, height, text, letter, align;
        int left, top, alignAfter;
    } cases[] = {
        {1275, 495, 600, 180, 0, 100, 157, 0},     // left: 100 twips in; (315 / 2) drops the half
        {1275, 495, 600, 180, 1, 575, 157, 1},     // right: ends 100 before the edge
        {1275, 495, 600, 180, 2, 337, 157, 2},     // centred
        {1275, 495, 1500, 180, 2, -112, 157, 2},   // wider than the button: starts left of it
        {1275, 495, 600, 180, 5, 100, 157, 0},     // unknown alignment: left, written back as 0
        {1275, 495, 600, 180, -1, 100, 157, 0},
    };
    for (const auto& c : cases) {
        // A copy, because PlaceCaption writes to its argument and the table is const.
        int align = c.align;
        const CaptionPlace p = PlaceCaption(c.width, c.height, c.text, c.letter, align);
        EXPECT_EQ(p.left, c.left) << c.align << " " << c.text;
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(align, c.alignAfter);
    }
}

struct FaceColours {
    bool hasWhite = false, hasBlack = false, hasRed = false;
    // Stays -1 when the face has no dark pixel.
    int firstInkColumn = -1;
};

FaceColours inspect(const QPushButton& button) {
    const QImage face = button.icon().pixmap(button.iconSize()).toImage();
    FaceColours out;
    // Columns form the outer loop, so the first dark pixel met is the leftmost one.
    for (int x = 0; x < face.width(); ++x) {
        for (int y = 0; y < face.height(); ++y) {
            const QColor c = face.pixelColor(x, y);
            if (c == QColor(255, 255, 255)) out.hasWhite = true;
            if (c == QColor(255, 0, 0)) out.hasRed = true;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) {
                out.hasBlack = true;
                if (out.firstInkColumn < 0) out.firstInkColumn = x;
            }
        }
    }
    return out;
}

TEST(ButtonCaption, HighlightedAndPlainFaces) {
    QPushButton a("design"), b;
    // At 15 twips to the pixel this is 1275 by 495, the button size of the placement table.
    a.resize(85, 33);
    b.resize(85, 33);
    int align = 2;
    DrawBtnCaption(a, "投票済表示", 255, align, true);
    // The caption lives in the icon, so the button's own text must go or it would be drawn as
    // well.
    EXPECT_TRUE(a.text().isEmpty());
    FaceColours hi = inspect(a);
    EXPECT_TRUE(hi.hasRed);
    EXPECT_TRUE(hi.hasWhite);
    EXPECT_FALSE(hi.hasBlack);

    DrawBtnCaption(b, "投票済クリア", 255, align, false);
    const FaceColours plain = inspect(b);
    EXPECT_FALSE(plain.hasRed);
    EXPECT_TRUE(plain.hasBlack);
    // a keeps its own face after b was painted
    hi = inspect(a);
    EXPECT_TRUE(hi.hasRed);

    // highlighted, then plain again: black on the button's colour
    DrawBtnCaption(a, "投票済表示", 255, align, false);
    hi = inspect(a);
    EXPECT_FALSE(hi.hasRed);
    EXPECT_TRUE(hi.hasBlack);
}

TEST(ButtonCaption, UnknownAlignmentPaintsLeft) {
    QPushButton left, centred;
    left.resize(120, 33);
    centred.resize(120, 33);
    int five = 5, two = 2;
    DrawBtnCaption(left, "投票", 255, five, false);
    DrawBtnCaption(centred, "投票", 255, two, false);
    EXPECT_EQ(five, 0);
    const int leftInk = inspect(left).firstInkColumn;
    // The left margin of 100 twips is 6 whole pixels; two more are allowed before the first
    // glyph's ink begins.
    EXPECT_GE(leftInk, 100 / 15);
    EXPECT_LE(leftInk, 100 / 15 + 2);
    EXPECT_GT(inspect(centred).firstInkColumn, leftInk + 10);
}

}  // namespace
}  // namespace kestrova
