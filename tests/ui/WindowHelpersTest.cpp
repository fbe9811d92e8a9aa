#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "core/UserInterface.h"
#include "ui/common/EditHelpers.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {
namespace {

class StubbornWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowRegistryTest, FormLdChkFindsByExactNameInLoadOrderAndUnloads) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> other = new QWidget;
    QPointer<QWidget> second = new QWidget;
    first->setAttribute(Qt::WA_DeleteOnClose);
    registry.add(first, "frmKaime");
    registry.add(other, "frmDG");
    registry.add(second, "frmKaime");
    first->show();

    EXPECT_TRUE(FormLdChk("frmDG", 0));
    EXPECT_FALSE(FormLdChk("frmdg", 0));  // case counts
    EXPECT_FALSE(FormLdChk("frmOdds", 1));

    EXPECT_TRUE(FormLdChk("frmKaime", 1));  // the older one goes
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(registry.windows(), (std::vector<QWidget*>{other.data(), second.data()}));

    EXPECT_TRUE(FormLdChk("frmKaime", 1));  // a hidden window without delete-on-close
    flushDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(FormLdChk("frmKaime", 0));

    delete other.data();  // a destroyed window is no longer loaded
    EXPECT_FALSE(FormLdChk("frmDG", 0));

    auto* stubborn = new StubbornWindow;
    registry.add(stubborn, "frmIpatBr");
    EXPECT_TRUE(FormLdChk("frmIpatBr", 1));
    EXPECT_TRUE(FormLdChk("frmIpatBr", 0));  // refused to close: still loaded
    delete stubborn;
    SetWindowRegistry(nullptr);
}

TEST(PointerServiceTest, BusyAndNormalDoNotStack) {
    QtPointerService pointer;
    SetPointerService(&pointer);
    SetMousePointer(0);
    SetMousePointer(0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetMousePointer(5);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetPointerService(nullptr);
}

TEST(TextSelAllTest, SelectsEveryCharacterOfTheBox) {
    QLineEdit box;
    box.setText(QStringLiteral("1,000円 𠮷野"));  // a character outside the BMP counts as two units
    TextSelAll(box);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText(), box.text());
    box.setText(QString());
    TextSelAll(box);
    EXPECT_EQ(box.selectedText(), QString());
}

TEST(QtTextMeasurerTest, WidestLineInTwips) {
    QtTextMeasurer measurer;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(9);
    const QFontMetricsF metrics(font);
    const double wide = metrics.horizontalAdvance(QStringLiteral("ＭＳ Ｐゴシック 1234")) * 15.0;
    EXPECT_DOUBLE_EQ(measurer.textWidth("Sans Serif", 9, false, false, "ＭＳ Ｐゴシック 1234"), wide);
    EXPECT_DOUBLE_EQ(measurer.textWidth("Sans Serif", 9, false, false, "ab\r\nＭＳ Ｐゴシック 1234\nc"),
                     wide);
    EXPECT_EQ(measurer.textWidth("Sans Serif", 9, true, false, ""), 0.0);
    EXPECT_GT(measurer.textWidth("Sans Serif", 18, false, false, "12"),
              measurer.textWidth("Sans Serif", 9, false, false, "12"));
}

// Widths are kept for the whole program (every measurer shares them), each for its font and
// text, and follow the application's font: a text measured again in another font, or after the
// application's font changed, measures as that font draws it.
TEST(QtTextMeasurerTest, KeptWidthsFollowTheFontAskedForAndTheApplicationsFont) {
    const auto drawn = [](const QFont& font, const QString& text) {
        return QFontMetricsF(font).horizontalAdvance(text) * 15.0;
    };
    QtTextMeasurer first, second;
    const QFont before = QApplication::font();
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
        QFont bold(QStringLiteral("Sans Serif"));
        bold.setPointSizeF(9);
        bold.setBold(true);
        EXPECT_DOUBLE_EQ(second.textWidth("Sans Serif", 9, true, false, "WWW 99"), drawn(bold, QStringLiteral("WWW 99")));
        EXPECT_DOUBLE_EQ(first.textWidth("", 0, false, false, "WWW 99"), drawn(QFont(QString()), QStringLiteral("WWW 99")));
    }
    // Another application font: the text measures as a measurement made now.
    QApplication::setFont(QFont(QStringLiteral("Serif"), 20));
    const double afterChange = first.textWidth("", 0, false, false, "WWW 99");
    const double drawnNow = drawn(QFont(QString()), QStringLiteral("WWW 99"));
    QApplication::setFont(before);
    EXPECT_DOUBLE_EQ(afterChange, drawnNow);
    EXPECT_DOUBLE_EQ(second.textWidth("", 0, false, false, "WWW 99"), drawn(QFont(QString()), QStringLiteral("WWW 99")));
}

// A column measured at once gives every text the width it is drawn at: new and kept texts, empty
// ones, texts of several lines (the widest line), in the font asked for.
TEST(QtTextMeasurerTest, AColumnMeasuresAsItsTextsAreDrawn) {
    const auto drawn = [](bool bold, const QString& text) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(11);
        font.setBold(bold);
        double widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line) * 15.0);
        return widest;
    };
    QtTextMeasurer measurer;
    const std::vector<std::string_view> texts = {"12.3", "", "1-2-3", "12.3", "ab\nＭＳ ゴシック 1234", "1,234.5"};
    for (const bool bold : {false, true})
        for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
            std::vector<double> widths = {99.0};  // what the vector held before is replaced
            measurer.textWidths("Sans Serif", 11, bold, false, texts, widths);
            ASSERT_EQ(widths.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_DOUBLE_EQ(widths[i], drawn(bold, QString::fromUtf8(texts[i].data(), texts[i].size())))
                    << texts[i];
        }
}

// Texts of digits and their signs (odds, codes, ranks, times), which a grid holds by the thousand,
// measure exactly as drawn, alone and in a column, in fonts of several kinds and sizes: spaced
// apart, monospaced, bold.
TEST(QtTextMeasurerTest, NumericTextsMeasureAsDrawnInEveryFont) {
    std::vector<std::string> texts;
    const std::string_view chars = "0123456789.,-:/ ";
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        const size_t length = 1 + i % 12;
        for (size_t k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(chars[(seed >> 16) % chars.size()]);
        }
        texts.push_back(text);
    }
    texts.insert(texts.end(), {"1.1", "11.1", "111.1", "9999.9", "010203", "1-2", " 7", "12:34", "2026/03/22"});
    std::vector<std::string_view> views(texts.begin(), texts.end());
    struct Case {
        const char* family;
        double size;
        bool bold;
    };
    for (const Case& c : {Case{"Sans Serif", 9, false}, Case{"Sans Serif", 11, true}, Case{"Serif", 13, false},
                          Case{"Monospace", 10, false}, Case{"", 0, false}}) {
        QFont font(QString::fromUtf8(c.family));
        if (c.size > 0) font.setPointSizeF(c.size);
        font.setBold(c.bold);
        const QFontMetricsF metrics(font);
        QtTextMeasurer measurer;
        std::vector<double> widths;
        measurer.textWidths(c.family, c.size, c.bold, false, views, widths);
        ASSERT_EQ(widths.size(), views.size());
        for (size_t i = 0; i < views.size(); ++i) {
            const double drawn = metrics.horizontalAdvance(QString::fromStdString(texts[i])) * 15.0;
            EXPECT_DOUBLE_EQ(widths[i], drawn) << c.family << " " << c.size << " \"" << texts[i] << "\"";
            EXPECT_DOUBLE_EQ(measurer.textWidth(c.family, c.size, c.bold, false, views[i]), drawn) << texts[i];
        }
    }
}

}  // namespace
}  // namespace kestrova
