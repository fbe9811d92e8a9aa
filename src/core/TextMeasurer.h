#pragma once

#include <string_view>
#include <vector>

namespace kestrova {

// Measures how wide a text is drawn in a given font, as the hidden auto-size label of a window
// did when its caption was set. The UI implements it with QFontMetrics; tests use a fake.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The width of `text` in twips (15 twips per pixel) in the font `fontName` of `fontSize`
    // points, bold and italic as given. A text of several lines measures as its widest line; the
    // empty text measures 0. Callers round the value to whole twips.
    virtual double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                             std::string_view text) = 0;
    // The widths of `texts` in one font, each as textWidth gives it, into `widths` (a column's
    // texts are measured together; a measurer may do that faster than one by one).
    virtual void textWidths(std::string_view fontName, double fontSize, bool bold, bool italic,
                            const std::vector<std::string_view>& texts, std::vector<double>& widths) {
        widths.clear();
        widths.reserve(texts.size());
        for (std::string_view text : texts) widths.push_back(textWidth(fontName, fontSize, bold, italic, text));
    }
    // True when the measurer may be called from any thread, also from several at once.
    virtual bool safeOnAnyThread() const { return false; }
};

}  // namespace kestrova
