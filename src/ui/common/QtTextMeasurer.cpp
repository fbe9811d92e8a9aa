#include "ui/common/QtTextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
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
// forgotten when that font changes.
class MeasuredWidths {
public:
    std::mutex mutex;

    // The metrics of the font, made once for each font in a row of measurements.
    const QFontMetricsF& metrics(std::string_view fontName, double fontSize, bool bold, bool italic) {
        if (!m_metrics || fontName != m_fontName || fontSize != m_fontSize || bold != m_bold || italic != m_italic) {
            QFont font(QString::fromUtf8(fontName.data(), static_cast<qsizetype>(fontName.size())));
            if (fontSize > 0) font.setPointSizeF(fontSize);
            font.setBold(bold);
            font.setItalic(italic);
            m_metrics.emplace(font);
            m_fontName.assign(fontName);
            m_fontSize = fontSize;
            m_bold = bold;
            m_italic = italic;
        }
        return *m_metrics;
    }
    // The width kept for the text in the font, or null; `key` is left holding the text's key.
    const double* find(std::string& key, std::string_view fontName, double fontSize, bool bold, bool italic,
                       std::string_view text) {
        const QFont application = QGuiApplication::font();
        if (application != m_application || QCoreApplication::instance() != m_instance) {
            m_widths.clear();
            m_metrics.reset();
            m_application = application;
            m_instance = QCoreApplication::instance();
        }
        key.assign(fontName);
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(&fontSize), sizeof fontSize);
        key.push_back(bold ? 'b' : '-');
        key.push_back(italic ? 'i' : '-');
        key.append(text);
        const auto found = m_widths.find(key);
        return found == m_widths.end() ? nullptr : &found->second;
    }
    void keep(std::string&& key, double width) {
        if (m_widths.size() >= kMostKept) m_widths.clear();
        m_widths.emplace(std::move(key), width);
    }

private:
    static constexpr size_t kMostKept = 200000;
    QFont m_application;
    const QCoreApplication* m_instance = nullptr;
    std::unordered_map<std::string, double> m_widths;
    std::optional<QFontMetricsF> m_metrics;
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
    std::string key;
    if (const double* width = measured.find(key, fontName, fontSize, bold, italic, text)) return *width;
    const QFontMetricsF& metrics = measured.metrics(fontName, fontSize, bold, italic);
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    double widest = 0.0;
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        widest = metrics.horizontalAdvance(all);
    } else {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : all.split(lineBreak)) widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const double width = widest * kTwipsPerPixel;
    measured.keep(std::move(key), width);
    return width;
}

}  // namespace kestrova
