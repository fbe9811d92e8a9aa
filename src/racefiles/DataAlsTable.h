#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/Currency.h"

namespace kestrova {

// One value of the analysis window's score table DataAlsArr: empty, a number, or a text (a
// score read back from a user mark list stays text).
using DataAlsValue = std::variant<std::monostate, Currency, std::string>;
// The table, indexed [grid row][grid column], sized to the analysis grid.
using DataAlsTable = std::vector<std::vector<DataAlsValue>>;

// The text form of a value: "" when empty, a number in plain decimal with "." ("12.35", "0"),
// a text as it is.
inline std::string DataAlsValueText(const DataAlsValue& value) {
    if (const auto* c = std::get_if<Currency>(&value)) return c->toString();
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

}  // namespace kestrova
