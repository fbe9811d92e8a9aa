#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Fixed-point money and odds: a signed 64-bit count of ten-thousandths (four decimal places).
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static constexpr Currency fromInt(int64_t whole) { return fromRaw(whole * kScale); }
    // A double rounded to four decimals, halves to the even neighbour. Returns nothing when the
    // value does not fit.
    static std::optional<Currency> fromDouble(double value);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    // The whole part, truncated toward zero.
    constexpr int64_t wholePart() const { return m_raw / kScale; }
    constexpr bool hasFraction() const { return m_raw % kScale != 0; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency& operator+=(Currency o) {
        m_raw += o.m_raw;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_raw -= o.m_raw;
        return *this;
    }
    // Multiplication by a whole number (amount × units).
    constexpr Currency operator*(int64_t n) const { return fromRaw(m_raw * n); }

    // Plain decimal text without grouping: "12.35", "-3", "0.0001".
    std::string toString() const;

private:
    int64_t m_raw = 0;
};

// Reads a number the way the program accepts one, whatever the machine's locale: blanks around
// it, an optional sign, digits with optional thousands commas, an optional decimal part
// ("1,234.5", "-0.5", ".5", "+3"). Digits past the fourth decimal are rounded half to even.
// Nothing for anything else (empty text, words, "1.2.3", out of range).
std::optional<Currency> ParseCurrency(std::string_view text);

// True when ParseCurrency accepts the text.
bool IsNumeric(std::string_view text);

// Reads a whole number of the given range: the text must read as a number; a fraction is
// rounded half to even. Nothing when outside the range.
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t min, int64_t max);

// "#,##0": whole units rounded half away from zero, thousands separated by commas.
std::string FormatThousands(Currency value);

}  // namespace kestrova
