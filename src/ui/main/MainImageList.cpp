/*
 * Draws small icons at run time from a table of glyphs and colours. icon tries its cache first,
 * then the table, paints the tile and stores the result; contains asks only the table. The cache
 * is unguarded and QPixmap needs a running QGuiApplication, so icon belongs on the interface
 * thread after the application object exists.
 */
#include "ui/main/MainImageList.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace kestrova {
namespace {

// glyph points to a UTF-8 string literal, so copying an Art is cheap and leaves no ownership to
// manage.
struct Art {
    const char* glyph;
    QRgb color;
};

// Each image: a rounded tile in a colour with a short glyph.
const QHash<QString, Art>& Images() {
    static const QHash<QString, Art> images = {
        {QStringLiteral("I_ANL_DATA"), {"析", 0x2e7d32}},   {QStringLiteral("I_ANL_DATA_DL"), {"析↓", 0x2e7d32}},
        {QStringLiteral("I_BANGUMI_SELECT"), {"暦", 0x1565c0}}, {QStringLiteral("I_CLOSE"), {"×", 0x616161}},
        {QStringLiteral("I_DL"), {"↓", 0x00838f}},          {QStringLiteral("I_END"), {"終", 0xc62828}},
        {QStringLiteral("I_ENV_CFG"), {"設", 0x5d4037}},     {QStringLiteral("I_HELP"), {"?", 0x6a1b9a}},
        {QStringLiteral("I_INFO"), {"i", 0x283593}},         {QStringLiteral("I_IPAT_CFG"), {"口", 0x00695c}},
        {QStringLiteral("I_IPAT_PANEL"), {"P", 0x50992a}},   {QStringLiteral("I_JR_BACK"), {"◀", 0x455a64}},
        {QStringLiteral("I_JR_GO"), {"▶", 0x455a64}},        {QStringLiteral("I_LEFTUP"), {"↖", 0x455a64}},
        {QStringLiteral("I_ODDS"), {"倍", 0xef6c00}},        {QStringLiteral("I_R_BACK"), {"◁", 0x37474f}},
        {QStringLiteral("I_R_GO"), {"▷", 0x37474f}},         {QStringLiteral("I_RACE_REST"), {"結", 0xad1457}},
        {QStringLiteral("I_RACE_SELECT"), {"R", 0x1565c0}},  {QStringLiteral("I_RET_KIN"), {"¥", 0xf9a825}},
        {QStringLiteral("I_SETTING"), {"環", 0x5d4037}},     {QStringLiteral("I_UPDATE"), {"↻", 0x00838f}},
        {QStringLiteral("I_VOTE_HIST"), {"履", 0x4527a0}},   {QStringLiteral("I_TJKDL"), {"T↓", 0x9e9d24}},
        {QStringLiteral("I_TJKFSEL"), {"軸", 0x9e9d24}},     {QStringLiteral("I_TIKUDATA"), {"出", 0x558b2f}},
        {QStringLiteral("I_HELP2"), {"解", 0x6a1b9a}},       {QStringLiteral("I_Corvane"), {"C", 0xd84315}},
    };
    return images;
}

}  // namespace

bool MainImageList::contains(const QString& key) {
    return Images().contains(key);
}

QIcon MainImageList::icon(const QString& key) {
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    const auto art = Images().constFind(key);
    // Returns before the insert, so unknown keys never enter the cache.
    if (art == Images().constEnd()) return {};
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content; without this fill the corners outside the rounded tile
    // would show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The table's colours have no alpha byte. fromRgb ignores alpha and gives an opaque colour,
    // where fromRgba would give an invisible one.
    p.setBrush(QColor::fromRgb(art->color));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    // Counts UTF-16 units: "析↓" has two and gets 13 pixels, about 26 across the 30-pixel tile,
    // while "析" gets 18.
    font.setPixelSize(QString::fromUtf8(art->glyph).size() > 1 ? 13 : 18);
    p.setFont(font);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromUtf8(art->glyph));
    // The painter must release the pixmap before the icon takes its copy.
    p.end();
    const QIcon icon(pixmap);
    cache.insert(key, icon);
    return icon;
}

}  // namespace kestrova
