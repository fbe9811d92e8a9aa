#include "ui/common/QtTextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kestrova {

namespace {

// The widths measured so far, shared by every measurer of the process: a window fits the same
// texts again and again (each race's odds grids and horse table, each new window), and laying a
// text out is the costly part. A width depends only on the font asked for, the text and the
// application's font (the family a name resolves to, the default size), so the widths are
// forgotten when that font changes. Kept by font, then by text (looked up without a copy).
class MeasuredWidths {
public:
    std::mutex mutex;

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // The characters of the texts a grid holds by the thousand (odds, combination codes, ranks,
    // counts, times): when the font draws any two of them side by side as wide as each alone (no
    // kerning, no ligature between them), a text made of them only is as wide as the sum of its
    // characters, with no layout and nothing kept.
    static constexpr std::string_view kPlain = "0123456789.,-:/ ";
    struct Font {
        QFontMetricsF metrics;
        std::unordered_map<std::string, double, TextHash, std::equal_to<>> widths;
        enum class Plain { Unknown, Additive, Laid } plain = Plain::Unknown;
        std::array<double, 128> advance{};  // pixels, of kPlain's characters

        // True when the text is made of kPlain's characters only, and the font draws them apart.
        bool additive(std::string_view text) {
            static const std::array<bool, 256> inPlain = [] {
                std::array<bool, 256> in{};
                for (const char c : kPlain) in[static_cast<unsigned char>(c)] = true;
                return in;
            }();
            for (const char c : text)
                if (!inPlain[static_cast<unsigned char>(c)]) return false;
            if (plain == Plain::Unknown) plain = findAdditive();
            return plain == Plain::Additive;
        }
        double sum(std::string_view text) const {
            double pixels = 0.0;
            for (const char c : text) pixels += advance[static_cast<unsigned char>(c)];
            return pixels;
        }

    private:
        Plain findAdditive() {
            for (const char c : kPlain) advance[static_cast<unsigned char>(c)] = metrics.horizontalAdvance(QString(QChar(c)));
            QString pair(2, QChar());
            for (const char a : kPlain)
                for (const char b : kPlain) {
                    pair[0] = QChar(a);
                    pair[1] = QChar(b);
                    if (metrics.horizontalAdvance(pair) != advance[static_cast<unsigned char>(a)] + advance[static_cast<unsigned char>(b)])
                        return Plain::Laid;
                }
            return Plain::Additive;
        }
    };

    // The font's widths and metrics; forgets every width first when the application's font has
    // changed since the last call.
    Font& font(std::string_view fontName, double fontSize, bool bold, bool italic) {
        const QFont application = QGuiApplication::font();
        if (application != m_application || QCoreApplication::instance() != m_instance) {
            m_fonts.clear();
            m_kept = 0;
            m_last = nullptr;
            m_application = application;
            m_instance = QCoreApplication::instance();
        }
        if (m_last && fontName == m_fontName && fontSize == m_fontSize && bold == m_bold && italic == m_italic)
            return *m_last;
        std::string key(fontName);
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(&fontSize), sizeof fontSize);
        key.push_back(bold ? 'b' : '-');
        key.push_back(italic ? 'i' : '-');
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            QFont qfont(QString::fromUtf8(fontName.data(), static_cast<qsizetype>(fontName.size())));
            if (fontSize > 0) qfont.setPointSizeF(fontSize);
            qfont.setBold(bold);
            qfont.setItalic(italic);
            found = m_fonts.emplace(std::move(key), std::make_unique<Font>(Font{QFontMetricsF(qfont), {}})).first;
        }
        m_last = found->second.get();
        m_fontName.assign(fontName);
        m_fontSize = fontSize;
        m_bold = bold;
        m_italic = italic;
        return *m_last;
    }

    // The width of the text in the font, measured once.
    double width(Font& font, std::string_view text) {
        if (text.empty()) return 0.0;
        if (font.additive(text)) return font.sum(text) * QtTextMeasurer::kTwipsPerPixel;
        if (const auto found = font.widths.find(text); found != font.widths.end()) return found->second;
        const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        double widest = 0.0;
        if (text.find_first_of("\r\n") == std::string_view::npos) {
            widest = font.metrics.horizontalAdvance(all);
        } else {
            static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
            for (const QString& line : all.split(lineBreak))
                widest = std::max(widest, font.metrics.horizontalAdvance(line));
        }
        const double measured = widest * QtTextMeasurer::kTwipsPerPixel;
        if (m_kept >= kMostKept) {
            for (auto& [key, kept] : m_fonts) kept->widths.clear();
            m_kept = 0;
        }
        font.widths.emplace(std::string(text), measured);
        ++m_kept;
        return measured;
    }

private:
    static constexpr size_t kMostKept = 200000;
    QFont m_application;
    const QCoreApplication* m_instance = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Font>> m_fonts;
    size_t m_kept = 0;
    Font* m_last = nullptr;  // the font of the last call
    std::string m_fontName;
    double m_fontSize = 0;
    bool m_bold = false;
    bool m_italic = false;
};

// Never destroyed: it holds fonts, which must not outlive the application's font cache at exit.
MeasuredWidths& Measured() {
    static auto* widths = new MeasuredWidths;
    return *widths;
}

}  // namespace

double QtTextMeasurer::textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                                 std::string_view text) {
    if (text.empty()) return 0.0;
    MeasuredWidths& measured = Measured();
    std::lock_guard<std::mutex> lock(measured.mutex);
    return measured.width(measured.font(fontName, fontSize, bold, italic), text);
}

void QtTextMeasurer::textWidths(std::string_view fontName, double fontSize, bool bold, bool italic,
                                const std::vector<std::string_view>& texts, std::vector<double>& widths) {
    widths.clear();
    widths.reserve(texts.size());
    MeasuredWidths& measured = Measured();
    // A long column is measured in parts, each under the lock: a window measuring its own texts
    // meanwhile waits for one part at most.
    constexpr size_t kPart = 512;
    for (size_t begin = 0; begin < texts.size(); begin += kPart) {
        std::lock_guard<std::mutex> lock(measured.mutex);
        MeasuredWidths::Font& font = measured.font(fontName, fontSize, bold, italic);
        const size_t end = std::min(texts.size(), begin + kPart);
        for (size_t i = begin; i < end; ++i)
            // A text like the one above it (a column's meeting or race, an empty cell) measures alike.
            widths.push_back(i > 0 && texts[i] == texts[i - 1] ? widths.back() : measured.width(font, texts[i]));
    }
}

}  // namespace kestrova
