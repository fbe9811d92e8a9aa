#pragma once

#include "core/TextMeasurer.h"

namespace kestrova {

// Text widths from QFontMetricsF, converted from pixels to twips at 15 twips per pixel.
class QtTextMeasurer : public TextMeasurer {
public:
    static constexpr double kTwipsPerPixel = 15.0;
    double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                     std::string_view text) override;
    void textWidths(std::string_view fontName, double fontSize, bool bold, bool italic,
                    const std::vector<std::string_view>& texts, std::vector<double>& widths) override;
    // Fonts and text layout are reentrant; the widths kept are shared under a lock.
    bool safeOnAnyThread() const override { return true; }
};

}  // namespace kestrova
