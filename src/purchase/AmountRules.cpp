/*
 * Turns the text of amount and odds cells into fixed-point Currency values and derives stakes,
 * synthetic odds and budgets from them. Parsing comes first: unreadable text ends as zero, an
 * empty optional or a WholeInput kind instead of an exception. Divisions run in double and go back
 * through one checked conversion, so a result that does not fit throws. The functions share no
 * state; the callers' order matters, because the synthetic odds from SyntheticOdds are an input to
 * both EqualPayoutStake and BudgetFromBalance.
 */
#include "purchase/AmountRules.h"

#include <algorithm>
#include <stdexcept>

#include "core/TextHelpers.h"

namespace kestrova {

namespace {
// The exception derives from std::exception, so a command body run by TrapCommand ends there with
// a log entry instead of storing a wrong amount.
Currency fromDoubleOrThrow(double v) {
    const auto c = Currency::fromDouble(v);
    if (!c) throw std::overflow_error("Overflow");
    return *c;
}
}  // namespace

Currency StakeTimesOdds(Currency stake, Currency odds) {
    return stake * odds;
}

Currency CellAmount(std::string_view text) {
    return ParseCurrency(text).value_or(Currency());
}

std::optional<Currency> CellOdds(std::string_view text) {
    const auto v = ParseCurrency(text);
    if (!v || *v <= Currency()) return std::nullopt;
    return v;
}

WholeInput ReadWholeInput(std::string_view text, int64_t min, int64_t max) {
    std::string s;
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123 and a text of commas alone
    // counts as Empty.
    for (char c : TrimView(text))
        if (c != ',') s += c;
    if (s.empty()) return {WholeInput::Empty, 0};
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {WholeInput::NotNumber, 0};
    // Leading zeros go before the length test, so "0000000000000000000005" is 5 and not
    // OutOfRange.
    const size_t first = s.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : s.substr(first);
    // Any 18-digit number fits int64_t, so std::stoll below cannot throw; longer ones are reported
    // with value 0, unlike the range test, which returns the number read.
    if (digits.size() > 18) return {WholeInput::OutOfRange, 0};
    const int64_t v = std::stoll(digits);
    if (v < min || v > max) return {WholeInput::OutOfRange, v};
    return {WholeInput::Ok, v};
}

Currency SyntheticOdds(double inverseSum) {
    // Zero means that no odds were added, and it must be caught before the division. Odds of 2.0
    // and 4.0 give 0.5 + 0.25 = 0.75, then 1.333, then 1.3.
    if (inverseSum == 0) return Currency();
    return fRound(fromDoubleOrThrow(1.0 / inverseSum), 1, 0);
}

std::string FormatOneDecimal(Currency value) {
    const int64_t tenths = fRound(value, 1, 0).raw() / (Currency::kScale / 10);
    // The sign is written separately because integer division would lose it: -0.5 has tenths -5,
    // and -5 / 10 is 0.
    const int64_t mag = tenths < 0 ? -tenths : tenths;
    return std::string(tenths < 0 ? "-" : "") + std::to_string(mag / 10) + "." + std::to_string(mag % 10);
}

Currency EqualPayoutStake(Currency budgetYen, Currency synthetic, Currency odds) {
    Currency stake;
    if (odds != Currency()) {
        // Dividing by 100 makes the unit one hundred yen, so rounding to a whole number gives
        // whole hundreds. Budget 1000, synthetic 1.3, odds 2.0: 1300 / 2 / 100 = 6.5, rounded to
        // 7, a stake of 700; odds of 4.0 give 3.25 and 300.
        const double x = StakeTimesOdds(budgetYen, synthetic).toDouble() / odds.toDouble() / 100.0;
        stake = fRound(fromDoubleOrThrow(x), 0, 0) * 100;
    }
    // Catches both odds of 0 and a share that rounded down to nothing.
    if (stake == Currency()) stake = Currency::fromInt(100);
    return stake;
}

Currency BudgetFromBalance(Currency percent, Currency balanceHundreds, Currency synthetic) {
    // `synthetic` must not be 0; cmdSOUKIN_Click returns before the call when it is. With 50 %, a
    // balance of 100 hundreds and synthetic odds of 2.0, y is 0.5 * 10000 / 2 = 2500 yen, and the
    // result is 25.
    const double y = percent.toDouble() / 100.0 * (balanceHundreds * 100).toDouble() / synthetic.toDouble();
    return fromDoubleOrThrow(fRound(fromDoubleOrThrow(y), -2, 0).toDouble() / 100.0);
}

}  // namespace kestrova
