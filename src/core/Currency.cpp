/*
 * Does the rounding, parsing and formatting for amounts held as whole ten-thousandths. The
 * calculations widen to 128 bits, round there and test the range before they narrow to 64 bits
 * again, so a result that does not fit comes back as nothing. Text goes through ParseCurrency, on
 * which IsNumeric and ParseWholeNumber rest, so the three accept the same notation.
 */
#include "core/Currency.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Rounds raw × 10^-drop half to even.
bool divideHalfEven(__int128 value, __int128 divisor, __int128& out) {
    __int128 q = value / divisor;
    // The quotient is cut toward zero and the remainder takes the sign of the value, so its size
    // is compared with the divisor.
    __int128 r = value % divisor;
    if (r < 0) r = -r;
    const __int128 twice = r * 2;
    // A tie moves only an odd quotient: 25 / 10 stays 2, 35 / 10 becomes 4. The direction comes
    // from the value because the quotient may be 0: -7 / 10 gives 0, then -1.
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) q += value < 0 ? -1 : 1;
    out = q;
    return true;
}

}  // namespace

std::optional<Currency> Currency::fromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double scaled = std::nearbyint(value * kScale);  // default rounding: half to even
    // Tested before the cast, since converting a double outside the range of int64_t is undefined.
    if (scaled >= 9.2233720368547748e18 || scaled < -9.2233720368547758e18) return std::nullopt;
    return fromRaw(static_cast<int64_t>(scaled));
}

std::optional<Currency> Currency::checkedProduct(Currency a, Currency b) {
    // |a × b| < 2^126, so the exact product fits in 128 bits.
    const __int128 exact = static_cast<__int128>(a.m_raw) * b.m_raw;
    __int128 raw = 0;
    // The product of two scaled numbers carries the scale twice; one division takes it out again:
    // 1.5 × 2.5 is 15000 × 25000 = 375000000, then 37500, which is 3.75.
    divideHalfEven(exact, kScale, raw);
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fromRaw(static_cast<int64_t>(raw));
}

std::optional<Currency> Currency::checkedScale(Currency value, int digits) {
    __int128 raw = value.m_raw;
    // Zero never overflows, so the loop below would run through all its digits for nothing.
    if (raw == 0) return value;
    if (digits > 0) {
        for (int k = 0; k < digits; ++k) {
            // Testing after each step keeps the number within ten times the 64-bit range, so it
            // cannot overflow 128 bits however large digits is.
            raw *= 10;
            if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
                return std::nullopt;
        }
    } else if (digits < 0) {
        // |raw| < 10^19: past nineteen places every value rounds to 0.
        if (digits < -19) return Currency();
        // Needs 128 bits, as 10^19 is beyond int64_t. With digits -1, raw 12345 is a tie between
        // 1234 and 1235 and gives the even 1234.
        __int128 divisor = 1;
        for (int k = 0; k < -digits; ++k) divisor *= 10;
        divideHalfEven(raw, divisor, raw);
    }
    return fromRaw(static_cast<int64_t>(raw));
}

std::string Currency::toString() const {
    const bool neg = m_raw < 0;
    // Widened before the sign is changed, because the lowest int64_t has no positive counterpart
    // in 64 bits.
    const unsigned __int128 mag = neg ? static_cast<unsigned __int128>(-static_cast<__int128>(m_raw)) : m_raw;
    const auto whole = static_cast<uint64_t>(mag / kScale);
    auto frac = static_cast<uint64_t>(mag % kScale);
    std::string s = (neg ? "-" : "") + std::to_string(whole);
    if (frac != 0) {
        std::string f = std::to_string(frac);
        // The leading zeros lost by to_string are put back before trailing ones are cut: raw 10500
        // has the fraction 500, then "0500", then "05", giving "1.05".
        f.insert(0, 4 - f.size(), '0');
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s;
}

std::optional<Currency> ParseCurrency(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i == n) return std::nullopt;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') {
        neg = text[i] == '-';
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    int groupLen = -1;  // digits since the last comma; -1 before any comma
    for (; i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i) {
        if (text[i] == ',') {
            // A comma needs a digit before it, and a group between two commas must have three
            // digits.
            if (wholeDigits == 0 || (groupLen >= 0 && groupLen != 3)) return std::nullopt;
            groupLen = 0;
            continue;
        }
        whole = whole * 10 + (text[i] - '0');
        // A whole part this large can never fit; stopping here also keeps the arithmetic below
        // inside 128 bits.
        if (whole > std::numeric_limits<int64_t>::max() / Currency::kScale + 1) return std::nullopt;
        ++wholeDigits;
        if (groupLen >= 0) ++groupLen;
    }
    // The last group has no comma after it to trigger the test above, so "1,23" is refused here.
    if (groupLen >= 0 && groupLen != 3) return std::nullopt;
    __int128 frac = 0;
    int fracDigits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        // Twenty decimals are kept; any non-zero digit beyond them only tells that the value lies
        // above the kept digits (one extra digit 1), which is all the rounding needs to know.
        bool beyond = false;
        for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            if (fracDigits < 20) {
                frac = frac * 10 + (text[i] - '0');
                ++fracDigits;
            } else if (text[i] != '0') {
                beyond = true;
            }
        }
        if (beyond) {
            frac = frac * 10 + 1;
            ++fracDigits;
        }
    }
    // Characters left over, as in "1.2.3" or "12a", refuse the text, and so does a sign or point
    // without any digit.
    if (i != n || (wholeDigits == 0 && fracDigits == 0)) return std::nullopt;
    // value = whole + frac / 10^fracDigits, in ten-thousandths.
    __int128 raw = whole * Currency::kScale;
    if (fracDigits <= 4) {
        __int128 f = frac;
        // Pads to four decimals: ".5" has frac 5 and one digit, and becomes 5000.
        for (int k = fracDigits; k < 4; ++k) f *= 10;
        raw += f;
    } else {
        __int128 div = 1;
        for (int k = 4; k < fracDigits; ++k) div *= 10;
        // Whole part and decimals are joined into one number so that rounding happens once:
        // "0.00025" gives 25 / 10, a tie, and ends as 2, that is 0.0002.
        __int128 total = whole * Currency::kScale * div + frac;
        if (neg) total = -total;
        divideHalfEven(total, div, raw);
        if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
            return std::nullopt;
        return Currency::fromRaw(static_cast<int64_t>(raw));
    }
    if (neg) raw = -raw;
    // Tested after the sign is applied, as the negative range reaches one further:
    // 922337203685477.5808 fits only with a minus.
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Currency::fromRaw(static_cast<int64_t>(raw));
}

bool IsNumeric(std::string_view text) { return ParseCurrency(text).has_value(); }

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t min, int64_t max) {
    const auto c = ParseCurrency(text);
    if (!c) return std::nullopt;
    __int128 q = 0;
    divideHalfEven(c->raw(), Currency::kScale, q);
    // The range applies to the rounded number: with a max of 10, "10.4" is accepted as 10.
    if (q < min || q > max) return std::nullopt;
    return static_cast<int64_t>(q);
}

std::string FormatThousands(Currency value) {
    int64_t raw = value.raw();
    const bool neg = raw < 0;
    unsigned __int128 mag = neg ? static_cast<unsigned __int128>(-static_cast<__int128>(raw)) : raw;
    uint64_t whole = static_cast<uint64_t>(mag / Currency::kScale);
    // Works on the magnitude, so 2.5 gives 3 and -2.5 gives -3, unlike the half-to-even rounding
    // elsewhere.
    if (mag % Currency::kScale >= Currency::kScale / 2) ++whole;  // half away from zero
    std::string digits = std::to_string(whole);
    std::string out;
    const size_t len = digits.size();
    for (size_t k = 0; k < len; ++k) {
        out += digits[k];
        // A comma follows a digit when the count of digits still to come is a multiple of three:
        // 1234567 becomes "1,234,567".
        const size_t left = len - k - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    // An amount such as -0.4 rounds to 0 and is written without a sign.
    if (neg && whole != 0) out.insert(0, "-");
    return out;
}

}  // namespace kestrova
