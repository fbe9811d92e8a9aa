#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Currency.h"

namespace kestrova {

// The pure arithmetic of the amount area; every result is exact fixed-point money.

// stake × odds (the expected payout); throws CurrencyOverflow when it does not fit (the exact product
// rounded to four decimals, halves to even).
Currency StakeTimesOdds(Currency stake, Currency odds);

// A cell's number (thousands commas allowed); 0 when it is not a number.
Currency CellAmount(std::string_view text);
// A cell's odds when they count: numeric and above 0; nothing otherwise.
std::optional<Currency> CellOdds(std::string_view text);

// What a whole-number box holds.
struct WholeInput {
    enum Kind { Empty, NotNumber, OutOfRange, Ok } kind = Empty;
    int64_t value = 0;
};
// Reads a box that takes a whole number of `min`..`max`: thousands commas are dropped, blanks
// around it ignored; anything but digits ("-5", "+3", "1e3", "1.5") is NotNumber.
WholeInput ReadWholeInput(std::string_view text, int64_t min, int64_t max);

// The synthetic odds S = 1 / Σ 1/odds rounded to one decimal, halves away from zero; 0 when the
// sum is 0. `inverseSum` is the sum of 1/odds as a double.
Currency SyntheticOdds(double inverseSum);

// "##0.0" of a value with at most one decimal.
std::string FormatOneDecimal(Currency value);

// The equal-payout stake of a row in yen: budget × S / odds rounded to whole hundreds (halves
// away from zero), at least 100; 100 for odds of 0.
Currency EqualPayoutStake(Currency budgetYen, Currency synthetic, Currency odds);

// The budget in hundreds of yen that pays back `percent` % of the balance (in hundreds of yen) at
// the synthetic odds, rounded to whole hundreds of yen (halves away from zero).
Currency BudgetFromBalance(Currency percent, Currency balanceHundreds, Currency synthetic);

}  // namespace kestrova
