#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrova {

// Thrown by the Currency operators when a result does not fit; its text is "Overflow".
class CurrencyOverflow : public std::overflow_error {
public:
    CurrencyOverflow() : std::overflow_error("Overflow") {}
};

// Fixed-point money and odds: a signed 64-bit count of ten-thousandths (four decimal places).
//
// Arithmetic never wraps: the operators throw CurrencyOverflow when the result does not fit, and
// the checked forms (checkedAdd, checkedSub, checkedTimes, checkedProduct) return nothing instead.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static constexpr Currency fromInt(int64_t whole) {
        int64_t raw = 0;
        if (__builtin_mul_overflow(whole, kScale, &raw)) throw CurrencyOverflow();
        return fromRaw(raw);
    }
    // A double rounded to four decimals, halves to the even neighbour. Returns nothing when the
    // value does not fit.
    static std::optional<Currency> fromDouble(double value);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    // The whole part, truncated toward zero.
    constexpr int64_t wholePart() const { return m_raw / kScale; }
    constexpr bool hasFraction() const { return m_raw % kScale != 0; }

    constexpr auto operator<=>(const Currency&) const = default;

    // Nothing when the result does not fit.
    constexpr std::optional<Currency> checkedAdd(Currency o) const {
        int64_t raw = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &raw)) return std::nullopt;
        return fromRaw(raw);
    }
    constexpr std::optional<Currency> checkedSub(Currency o) const {
        int64_t raw = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &raw)) return std::nullopt;
        return fromRaw(raw);
    }
    // Amount × whole number of units.
    constexpr std::optional<Currency> checkedTimes(int64_t n) const {
        int64_t raw = 0;
        if (__builtin_mul_overflow(m_raw, n, &raw)) return std::nullopt;
        return fromRaw(raw);
    }
    // The product of two amounts at the four-decimal scale (stake × odds): the exact product,
    // rounded to four decimals with halves to the even neighbour. Nothing when it does not fit.
    static std::optional<Currency> checkedProduct(Currency a, Currency b);
    // value × 10^digits (digits may be negative), exact, then rounded to four decimals with halves
    // to the even neighbour. Nothing when it does not fit.
    static std::optional<Currency> checkedScale(Currency value, int digits);

    constexpr Currency operator+(Currency o) const { return orThrow(checkedAdd(o)); }
    constexpr Currency operator-(Currency o) const { return orThrow(checkedSub(o)); }
    constexpr Currency operator-() const { return orThrow(Currency().checkedSub(*this)); }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Multiplication by a whole number (amount × units).
    constexpr Currency operator*(int64_t n) const { return orThrow(checkedTimes(n)); }
    // Multiplication of two amounts, as checkedProduct.
    Currency operator*(Currency o) const { return orThrow(checkedProduct(*this, o)); }

    // Plain decimal text without grouping: "12.35", "-3", "0.0001".
    std::string toString() const;

private:
    static constexpr Currency orThrow(std::optional<Currency> c) {
        if (!c) throw CurrencyOverflow();
        return *c;
    }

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
