/*
 * Checks the free functions that clear a Grid, fit it or one of its columns to the contents, and
 * turn a bracket string into colours. Each case builds a small Grid, calls a helper and reads the
 * grid's state back, while takeLog() shows whether an error was reported. Errors raised inside the
 * helpers are expected to stay there: they show up as a log line, and for GridCls also as a false
 * result, with drawing switched on again. Column fitting runs against a fake TextMeasurer, so the
 * expected widths are exact.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

class GridHelpersTest : public test::LogSandbox {
};

// Measures 100 twips per byte of the text (plus a fraction to check rounding) and records the font.
class FakeMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                     std::string_view text) override {
        // Thrown before anything is recorded, so the failing text never reaches fonts or texts.
        if (throwOn == text) throw std::runtime_error("measuring failed");
        // The size is cut to an integer and a style is added only when set: bold Data Font at 12
        // becomes "Data Font/12/b".
        fonts.push_back(std::string(fontName) + "/" + std::to_string(static_cast<int>(fontSize)) +
                        (bold ? "/b" : "") + (italic ? "/i" : ""));
        texts.emplace_back(text);
        return static_cast<double>(text.size()) * 100.0 + 0.6;
    }
    std::vector<std::string> fonts;
    std::vector<std::string> texts;
    // A value that no test puts into a cell. An empty default would throw on blank cells, because
    // those are measured too.
    std::string throwOn = "\x01";
};

TEST_F(GridHelpersTest, GridZeroChkIsTrueForTheHeaderRowOnly) {
    Grid g(1, 3, 1, 0);
    EXPECT_TRUE(GridZeroChk(g));
    g.addRow({"a", "b", "c"});
    EXPECT_FALSE(GridZeroChk(g));
    g.setRows(1);
    EXPECT_TRUE(GridZeroChk(g));
    // Zero rows give false: the check wants exactly one row, not at most one.
    Grid empty(0, 3, 0, 0);
    EXPECT_FALSE(GridZeroChk(empty));
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(GridHelpersTest, GridClsLeavesOneEmptyCellWithoutHeaders) {
    Grid g(41, 3, 1, 1);
    for (int r = 0; r < 41; ++r) g.setText(r, 2, "row" + std::to_string(r));
    // Cell (0, 0) is the one that outlives the cut to 1 x 1, so its text and format show that
    // contents are cleared and not merely cut off.
    g.mutableFormat(0, 0).bold = true;
    g.mutableFormat(0, 0).backColor = 0x123456;
    g.setText(0, 0, "header");
    int refreshes = 0;
    // Attached after the set-up, so only changes made by GridCls are counted.
    g.setChangeListener([&] { ++refreshes; });

    EXPECT_TRUE(GridCls(g));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 1);
    EXPECT_EQ(g.fixedRows(), 0);
    EXPECT_EQ(g.fixedCols(), 0);
    EXPECT_EQ(g.text(0, 0), "");
    EXPECT_EQ(g.format(0, 0), Grid::CellFormat{});
    EXPECT_TRUE(g.redraw());
    EXPECT_EQ(refreshes, 1);  // drawn once, when drawing comes back on
    // True with no fixed row as well: the number of rows decides, not whether the row is a header.
    EXPECT_TRUE(GridZeroChk(g));

    // Drawing that was off before the call still ends up on; the earlier state is not restored.
    Grid frozen(3, 2, 1, 1);
    frozen.setRedraw(false);
    EXPECT_TRUE(GridCls(frozen));
    EXPECT_TRUE(frozen.redraw());
}

TEST_F(GridHelpersTest, GridClsFailureReturnsFalseLogsAndRedraws) {
    Grid g(3, 2, 1, 1);
    bool armed = true;
    g.setChangeListener([&] {
        if (armed) {
            // Disarmed before the throw, so only the first notification fails and a later one
            // during clean-up can pass.
            armed = false;
            throw std::runtime_error("view gone");
        }
    });
    g.setRedraw(false);
    EXPECT_FALSE(GridCls(g));
    EXPECT_TRUE(g.redraw());
    EXPECT_EQ(takeLog(), std::vector<std::string>{"[ERROR] GridCls<<view gone>>"});
}

TEST_F(GridHelpersTest, AutoGridSizesTheControl) {
    // Height is the sum of the rows shown plus 100; width is both columns plus 350, or plus 100
    // when 0 rows are asked for. Asking for 2 gives 240 + 300 + 100 = 640, while 0 shows all rows:
    // 880 high and 2100 wide.
    struct Case {
        int16_t rows;
        int height;
        int width;
    } cases[] = {
        {5, 240 + 300 + 240 + 100, 1000 + 1000 + 350},  // more rows asked than there are: all rows
        {0, 240 + 300 + 240 + 100, 1000 + 1000 + 100},
        {2, 240 + 300 + 100, 1000 + 1000 + 350},
        {1, 240 + 100, 2350},
    };
    for (const auto& c : cases) {
        Grid g(3, 2, 1, 0);
        // One taller row tells a sum of real row heights from a row count times 240.
        g.setRowHeight(1, 300);
        g.setColWidth(0, 1000);
        g.setColWidth(1, 1000);
        sAutoGrid(g, c.rows);
        EXPECT_EQ(g.height(), c.height) << c.rows;
        EXPECT_EQ(g.width(), c.width) << c.rows;
    }
    // The example of three rows of 240 twips and two columns of 1,000.
    Grid g(3, 2, 1, 0);
    g.setColWidth(0, 1000);
    g.setColWidth(1, 1000);
    sAutoGrid(g, 5);
    EXPECT_EQ(g.height(), 820);
    EXPECT_EQ(g.width(), 2350);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(GridHelpersTest, AutoGridRejectsANegativeRowCount) {
    Grid g(3, 2, 1, 0);
    // Sizes that no fitting would produce, so they prove the call is rejected before either one is
    // written.
    g.setHeight(77);
    g.setWidth(88);
    sAutoGrid(g, -1);
    EXPECT_EQ(g.height(), 77);
    EXPECT_EQ(g.width(), 88);
    const auto log = takeLog();
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 is a starts-with test; the wording after the prefix is left open.
    EXPECT_EQ(log[0].rfind("[ERROR] sAutoGrid<<", 0), 0u) << log[0];
}

TEST_F(GridHelpersTest, AutoColWidthFitsTheWidestTextHeadersIncluded) {
    Grid g(4, 3, 1, 1);
    g.setText(0, 1, "Header text");  // 11 bytes: the widest
    g.setText(1, 1, "abc");
    g.setText(2, 1, "");
    g.setText(3, 1, "abcdefg");
    // The grid's font must lose to the font of cell (1, 1), which is then used for all four texts,
    // the header included.
    g.setFont("Grid Font", 9);
    Grid::CellFormat f;
    f.fontName = "Data Font";
    f.fontSize = 12;
    f.bold = true;
    g.setFormat(1, 1, f);  // the first data cell gives the font
    FakeMeasurer m;
    sAutoColWidth(g, m, 1);
    EXPECT_EQ(g.colWidth(1), 1101 + 90);  // 1100.6 rounds to 1101
    EXPECT_EQ(g.colWidth(0), Grid::kDefaultColWidth);
    EXPECT_EQ(m.texts, (std::vector<std::string>{"Header text", "abc", "", "abcdefg"}));
    EXPECT_EQ(m.fonts, std::vector<std::string>(4, "Data Font/12/b"));
    // The current cell ends in row 1, column 0, whichever column was fitted.
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 0);
    EXPECT_TRUE(g.redraw());
    EXPECT_TRUE(takeLog().empty());

    // Without its own font the cell takes the grid's.
    Grid plain(2, 1, 0, 0);
    plain.setText(1, 0, "xy");
    FakeMeasurer m2;
    sAutoColWidth(plain, m2, 0);
    EXPECT_EQ(m2.fonts, std::vector<std::string>(2, "MS UI Gothic/9"));
    EXPECT_EQ(plain.colWidth(0), 201 + 90);
}

TEST_F(GridHelpersTest, AutoColWidthFailures) {
    // Only a header row: no first data cell, the column keeps its width.
    {
        Grid g(1, 2, 1, 0);
        g.setText(0, 1, "header");
        g.setRedraw(true);
        FakeMeasurer m;
        sAutoColWidth(g, m, 1);
        EXPECT_EQ(g.colWidth(1), Grid::kDefaultColWidth);
        EXPECT_TRUE(m.texts.empty());
        EXPECT_TRUE(g.redraw());
        const auto log = takeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("[ERROR] sAutoColWidth<<", 0), 0u) << log[0];
    }
    // One row, no fixed rows: the width is set, then moving to row 1 fails.
    {
        Grid g(1, 1, 0, 0);
        g.setText(0, 0, "abcd");
        FakeMeasurer m;
        sAutoColWidth(g, m, 0);
        // 4 bytes measure 400.6, rounded to 401. The width stays although the call then logs an
        // error: finished steps are not undone.
        EXPECT_EQ(g.colWidth(0), 401 + 90);
        EXPECT_TRUE(g.redraw());
        EXPECT_EQ(takeLog().size(), 1u);
    }
    // A column outside the grid.
    {
        Grid g(3, 2, 1, 0);
        FakeMeasurer m;
        sAutoColWidth(g, m, 5);
        EXPECT_TRUE(m.texts.empty());
        EXPECT_TRUE(g.redraw());
        EXPECT_EQ(takeLog().size(), 1u);
    }
    // The measurer fails: logged with its description, the column keeps its width.
    {
        // The failing text sits in the last row, so the unchanged width shows that nothing is
        // written until all rows are measured.
        Grid g(3, 2, 1, 0);
        g.setText(2, 1, "boom");
        FakeMeasurer m;
        m.throwOn = "boom";
        sAutoColWidth(g, m, 1);
        EXPECT_EQ(g.colWidth(1), Grid::kDefaultColWidth);
        EXPECT_TRUE(g.redraw());
        EXPECT_EQ(takeLog(), std::vector<std::string>{"[ERROR] sAutoColWidth<<measuring failed>>"});
    }
}

TEST_F(GridHelpersTest, BracketColours) {
    // Packs red into the lowest byte and blue into the third, so rgb(255, 165, 0) is 0x00A5FF.
    constexpr auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; };
    struct Case {
        const char* bracket;
        uint32_t back;
        uint32_t fore;
    } cases[] = {
        {"1", rgb(245, 245, 245), rgb(1, 1, 1)},
        {"2", rgb(1, 1, 1), rgb(255, 255, 255)},
        {"3", rgb(255, 0, 0), rgb(255, 255, 255)},
        {"4", rgb(0, 0, 255), rgb(255, 255, 255)},
        {"5", rgb(255, 255, 0), rgb(1, 1, 1)},
        {"6", rgb(0, 128, 0), rgb(255, 255, 255)},
        {"7", rgb(255, 165, 0), rgb(1, 1, 1)},
        {"8", rgb(255, 192, 203), rgb(1, 1, 1)},
        {"  5  ", rgb(255, 255, 0), rgb(1, 1, 1)},  // blanks around are trimmed
        {"9", 0xFFFFFF, 0xFFFFFF},                  // anything else is white
        {"0", 0xFFFFFF, 0xFFFFFF},
        {"", 0xFFFFFF, 0xFFFFFF},
        {"05", 0xFFFFFF, 0xFFFFFF},            // compared exactly
        {"\xEF\xBC\x95", 0xFFFFFF, 0xFFFFFF},  // full-width ５
        {"\xE3\x80\x80"
         "5",
         0xFFFFFF, 0xFFFFFF},  // a full-width blank is not trimmed
    };
    for (const auto& c : cases) {
        // The flag picks the colour: false for the background, true for the text.
        EXPECT_EQ(WAKU_COLOR(c.bracket, false), c.back) << '"' << c.bracket << '"';
        EXPECT_EQ(WAKU_COLOR(c.bracket, true), c.fore) << '"' << c.bracket << '"';
    }
    // A plain literal, so the byte order is also checked without the rgb lambda above.
    EXPECT_EQ(WAKU_COLOR("3", false), 0x0000FFu);  // red in the lowest byte
    EXPECT_TRUE(takeLog().empty());
}

}  // namespace
}  // namespace kestrova
