/*
 * Checks money arithmetic held as a 64-bit count of ten-thousandths, at the edges where a result
 * no longer fits. Each table row goes through the checked form, which gives nothing on overflow,
 * and through the operator, which must throw for the same rows. One table covers sums, differences
 * and whole-number multiples on raw counts; the other covers products of two amounts, written as
 * text, with their rounding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "core/Currency.h"

namespace kestrova {
namespace {

constexpr int64_t kMax = INT64_MAX;
constexpr int64_t kMin = INT64_MIN;

std::optional<Currency> raw(int64_t r) { return Currency::fromRaw(r); }

TEST(CurrencyArithmetic, SumsAndDifferencesThatDoNotFitFailInsteadOfWrapping) {
    enum Op { Add, Sub, Times };
    // Operands at the limits may fail only when the result itself does not fit: -1 - kMax is
    // exactly kMin, while 0 - kMin would be 2^63, one above kMax. kMax / 2 + 1 is 2^62, so
    // doubling it also lands on 2^63.
    const struct {
        Op op;
        // For Add and Sub, b is a raw amount; for Times it is a plain factor, so 1000000 times 3
        // is 3000000.
        int64_t a, b;
        std::optional<Currency> expected;
    } cases[] = {
        {Add, 1000000, 35000, raw(1035000)},
        {Add, kMax - 1, 1, raw(kMax)},
        {Add, kMax, 1, std::nullopt},
        {Add, kMin, -1, std::nullopt},
        {Add, kMax, kMin, raw(-1)},
        {Sub, kMin + 1, 1, raw(kMin)},
        {Sub, kMin, 1, std::nullopt},
        {Sub, 0, kMin, std::nullopt},
        {Sub, -1, kMax, raw(kMin)},
        {Times, 1000000, 3, raw(3000000)},
        {Times, kMax / 2 + 1, 2, std::nullopt},
        {Times, kMin, -1, std::nullopt},
        {Times, -5, 0, raw(0)},
    };
    for (const auto& c : cases) {
        const Currency a = Currency::fromRaw(c.a);
        std::optional<Currency> checked;
        switch (c.op) {
        case Add: checked = a.checkedAdd(Currency::fromRaw(c.b)); break;
        case Sub: checked = a.checkedSub(Currency::fromRaw(c.b)); break;
        case Times: checked = a.checkedTimes(c.b); break;
        }
        SCOPED_TRACE(std::to_string(c.op) + ": " + std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(checked, c.expected);
        // The operators give the same value, or throw where the checked form gives nothing.
        const auto viaOperator = [&] {
            switch (c.op) {
            case Add: return a + Currency::fromRaw(c.b);
            case Sub: return a - Currency::fromRaw(c.b);
            case Times: return a * c.b;
            }
            return Currency();
        };
        if (c.expected) {
            EXPECT_EQ(viaOperator(), *c.expected);
        } else {
            EXPECT_THROW(viaOperator(), CurrencyOverflow);
        }
    }
    EXPECT_THROW(-Currency::fromRaw(kMin), CurrencyOverflow);
    // The quotient is the largest whole amount that fits, 922337203685477, so one more overflows
    // once scaled to raw.
    EXPECT_THROW(Currency::fromInt(kMax / Currency::kScale + 1), CurrencyOverflow);
    Currency total = Currency::fromRaw(kMax);
    EXPECT_THROW(total += Currency::fromRaw(1), CurrencyOverflow);
    EXPECT_EQ(total.raw(), kMax);  // a failed += leaves the amount as it was
    try {
        (void)(Currency::fromRaw(kMax) + Currency::fromRaw(1));
    } catch (const CurrencyOverflow& e) {
        EXPECT_STREQ(e.what(), "Overflow");
    }
}

TEST(CurrencyArithmetic, ProductOfTwoAmountsAtFourDecimals) {
    // In raw counts 0.0003 x 0.5 is 3 x 5000 / 10000 = 1.5, which goes to the even 2, while 0.0001
    // x 0.5 is 0.5 and goes to 0. The largest amount times 1 passes 64 bits before the division,
    // yet its result fits and must be given.
    const struct {
        const char *a, *b;
        const char* expected;  // nullptr: does not fit
    } cases[] = {
        {"1000", "3.5", "3500"},         // stake × odds
        {"100", "149.9", "14990"},
        {"1,000", "0", "0"},
        {"-200", "1.5", "-300"},
        {"-2", "-2.5", "5"},
        {"0.0001", "0.5", "0"},          // 0.00005: half to the even neighbour
        {"0.0003", "0.5", "0.0002"},     // 0.00015
        {"-0.0003", "0.5", "-0.0002"},
        {"0.0001", "0.5001", "0.0001"},  // 0.00005001: above the half
        {"1.2345", "6.789", "8.3810"},   // 8.3810205
        {"922337203685477.5807", "1", "922337203685477.5807"},
        {"-922337203685477.5808", "1", "-922337203685477.5808"},
        {"922337203685477.5807", "-1", "-922337203685477.5807"},
        {"-922337203685477.5808", "-1", nullptr},
        {"99999999999", "1000000000", nullptr},  // refund × stake of the overflow report
        {"3037000499.9761", "3037000499.9761", nullptr},
        {"96038388.349", "96038388.349", nullptr},
        {"96038388", "9603838.8", "922337196963854.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " x " + c.b);
        const Currency a = *ParseCurrency(c.a);
        const Currency b = *ParseCurrency(c.b);
        const auto product = Currency::checkedProduct(a, b);
        if (c.expected) {
            ASSERT_TRUE(product);
            // Both sides go through toString, so the table may write 3500 or 8.3810 without
            // matching the output's own number of decimals.
            EXPECT_EQ(product->toString(), ParseCurrency(c.expected)->toString());
            EXPECT_EQ(a * b, *product);
            EXPECT_EQ(Currency::checkedProduct(b, a), product);
        } else {
            EXPECT_FALSE(product);
            EXPECT_THROW(a * b, CurrencyOverflow);
        }
    }
}

}  // namespace
}  // namespace kestrova
