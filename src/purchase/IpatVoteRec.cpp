/*
 * Holds the list of bets shared with the vote automation and the checks and conversions that fit a
 * purchase row to it. SplitKumi and Maisuu turn a row's texts into the combination parts and unit
 * count of a record, while IsVotableKumi and IsVotableStake judge the same texts strictly. The
 * conversions tolerate input that the checks refuse: Maisuu rounds and SplitKumi leaves parts
 * empty. The list, its count and the lock callback are plain globals without any locking of their
 * own.
 */
#include "purchase/IpatVoteRec.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/Currency.h"
#include "core/KumiText.h"
#include "core/ProgramClock.h"

namespace kestrova {

std::vector<IpatVoteRec> IpatVoteList;
int32_t IpatVoteCount = 0;
std::function<IpatBetLock(const std::string&, const std::string&, const std::string&, const std::string&)>
    IpatBetLocked;

const char* IpatBetLockText(IpatBetLock lock) {
    switch (lock) {
        case IpatBetLock::None:
            return nullptr;
        case IpatBetLock::MaybeBought:
            return kIpatBetLockedText;
        case IpatBetLock::BoughtUnsaved:
            return kIpatBetBoughtText;
        case IpatBetLock::WrittenUnconfirmed:
            return kIpatBetUnconfirmedText;
    }
    // Reached only by a value outside the enumerators; it gets the text of the strongest lock
    // instead of nullptr, which would mean that nothing is locked.
    return kIpatBetLockedText;
}

void SplitKumi(int16_t sikiCd, std::string_view kumiText, std::string& kumi1, std::string& kumi2,
               std::string& kumi3) {
    // Cleared first, so that an unknown bet type or a short code leaves no parts of an earlier
    // call behind.
    kumi1.clear();
    kumi2.clear();
    kumi3.clear();
    if (sikiCd == 0 || sikiCd == 1) {
        kumi1 = std::string(kumiText);
        return;
    }
    const std::string code = CutHA(kumiText);
    auto part = [&](size_t pos, size_t len) {
        // std::string::substr throws when the position is past the end; the test turns a short
        // code into empty parts instead.
        return pos < code.size() ? code.substr(pos, len) : std::string();
    };
    if (sikiCd == 2) {
        kumi1 = part(0, 1);
        kumi2 = part(1, 1);
    } else if (sikiCd >= 3 && sikiCd <= 5) {
        kumi1 = part(0, 2);
        kumi2 = part(2, 2);
    } else if (sikiCd == 6 || sikiCd == 7) {
        // The parts are cut by position, two characters a horse: "010203" gives "01", "02" and
        // "03".
        kumi1 = part(0, 2);
        kumi2 = part(2, 2);
        kumi3 = part(4, 2);
    }
}

std::optional<int32_t> Maisuu(std::string_view stake) {
    const auto value = ParseCurrency(stake);
    if (!value) return std::nullopt;
    // raw / 100 yen = raw / 1,000,000 units, halves to even.
    const int64_t unit = 100 * Currency::kScale;
    int64_t q = value->raw() / unit;
    const int64_t r = value->raw() % unit;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    // An exact half moves only an odd quotient. 1250 yen has q = 12 and half a unit left and stays
    // 12; 1350 yen has q = 13 and becomes 14. Negative amounts step away from zero in the same
    // way.
    if (twice > unit || (twice == unit && q % 2 != 0)) q += value->raw() < 0 ? -1 : 1;
    // The count is tested while still 64 bits wide, because the cast below would silently change a
    // larger one.
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(q);
}

bool IsVotableStake(std::string_view stake) {
    const auto value = ParseCurrency(stake);
    if (!value || *value <= Currency()) return false;
    const int64_t unit = 100 * Currency::kScale;
    // Nothing is rounded here: 150 yen leaves a remainder and is refused, although Maisuu would
    // turn it into 2 units.
    if (value->raw() % unit != 0) return false;
    return value->raw() / unit <= kMaxMaisuu;
}

namespace {
bool isNumberIn(std::string_view digits, int lo, int hi) {
    // std::all_of is true for an empty range, so emptiness needs its own test before std::stoi,
    // which would throw. The callers pass one or two characters, so the number cannot overflow.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int v = std::stoi(std::string(digits));
    return v >= lo && v <= hi;
}
}  // namespace

bool IsVotableKumi(std::string_view sikiCd, std::string_view kumiText) {
    if (sikiCd.size() != 1 || sikiCd[0] < '0' || sikiCd[0] > '7') return false;
    const int siki = sikiCd[0] - '0';
    const std::string code = CutHA(kumiText);
    // Brackets return before the duplicate test, so "11" is valid here, while the horse types
    // below refuse a repeated number.
    if (siki == 2)
        return code.size() == 2 && isNumberIn(code.substr(0, 1), 1, 8) && isNumberIn(code.substr(1, 1), 1, 8);
    const size_t horses = siki <= 1 ? 1 : siki <= 5 ? 2 : 3;
    if (code.size() != horses * 2) return false;
    std::vector<std::string> seen;
    for (size_t i = 0; i < horses; ++i) {
        const std::string h = code.substr(i * 2, 2);
        // Each number is exactly two digits at this point, so comparing texts equals comparing
        // numbers. The order is not examined: "0201" passes as well as "0102".
        if (!isNumberIn(h, 1, 18) || std::find(seen.begin(), seen.end(), h) != seen.end()) return false;
        seen.push_back(h);
    }
    return true;
}

std::string VoteTimeText() {
    return ProgramTimeText();
}

}  // namespace kestrova
