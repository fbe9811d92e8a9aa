#include "ui/bet/FigureRows.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace kestrova {

namespace {

struct Figure {
    const char* name;
    const char* zero;    // the caption the list's layout writes
    const char* widest;  // the widest caption it can be given (digits stand for any digit)
    int row, column;
};

// Left the odds and the count, right the money.
constexpr Figure kFigures[] = {
    {"lblGOSEIO", "合成オッズ：0 ", "合成オッズ：999999.9（99999点除く） ", 0, 0},
    {"lblKAIKITAI", "回収期待値(％)：0 ", "回収期待値(％)：99999990（99999点除く） ", 1, 0},
    {"lblKONYUSU", "購入点数：0 ", "購入点数：99999 ", 2, 0},
    {"lblKONYUKEI", "購入額計：0 ", "購入額計：-999,999,999,999 ", 0, 1},
    {"lblHARAIKEI", "払戻額計：0 ", "払戻額計：-999,999,999,999 ", 1, 1},
    {"lblSYUSHI", "収 支 計：0 ", "収 支 計：-999,999,999,999 ", 2, 1},
};

// How wide `text` can be drawn with any digits in place of its digits.
int widestWidth(const QFontMetrics& metrics, const QString& text) {
    QChar widestDigit = QLatin1Char('0');
    for (char d = '0'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(d);
    QString widest = text;
    for (QChar& c : widest)
        if (c.isDigit()) c = widestDigit;
    return metrics.horizontalAdvance(widest);
}

}  // namespace

QWidget* BuildFigureRows(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("TotalsRow"));
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    for (const Figure& f : kFigures) {
        auto* label = new QLabel(QString::fromUtf8(f.zero), block);
        label->setObjectName(QString::fromUtf8(f.name));
        const int margins =
            label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
        label->setFixedWidth(widestWidth(label->fontMetrics(), QString::fromUtf8(f.widest)) + margins);
        grid->addWidget(label, f.row, f.column);
    }
    grid->setColumnStretch(2, 1);
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return block;
}

}  // namespace kestrova
