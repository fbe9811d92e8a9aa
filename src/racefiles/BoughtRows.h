#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

// The one rule for "these rows are that purchase's bets", used by every writer and reader of
// bought rows: a row is a bet of an IPAT purchase when it carries the purchase's member and
// account, its receipt number issued on the same IPAT day, and the bet's type, combination and
// stake (in yen, separators ignored). IPAT numbers its receipts again each day and an account slot
// can be pointed at another member, so the receipt alone names no purchase. Rows and bets pair off
// one to one, so two identical bets of a purchase need two rows. The time is never compared: the
// receipt page and the user's later answer give the same purchase different times. A confirm vote
// ("0000"), a simulated vote ("9999") or a row without a receipt is no purchase of its own and
// pairs with nothing.
//
// The account cell says who bought it: "<slot>/<yyyymmdd>/<member>" for a purchase recorded with
// its IPAT day and member (see PurchaseAccountCell), the bare slot "0".."2" for a row written
// before they were recorded. A bare slot tells neither, so it pairs as it always did: same slot,
// receipt and bet, whatever the other side's day and member.
struct BoughtRow {
    std::string account, receipt, sikiCd, kumi, stakeYen;

    bool operator<(const BoughtRow& o) const {
        return std::tie(account, receipt, sikiCd, kumi, stakeYen) <
               std::tie(o.account, o.receipt, o.sikiCd, o.kumi, o.stakeYen);
    }
    bool operator==(const BoughtRow& o) const = default;
};

// The account cell of an IPAT purchase: `slot` ("0".."2"), the IPAT day `dayKey` (yyyymmdd) it was
// sent on and the member's tag (a name the program gave the member, never one of its numbers).
// Without a day or a tag, the bare slot.
std::string PurchaseAccountCell(const std::string& slot, const std::string& dayKey,
                                const std::string& member);
// The slot "0".."2" of an account cell, in either form.
std::string AccountSlot(const std::string& cell);

// True for an IPAT receipt number: digits, neither "0000" nor "9999".
bool IsIpatReceipt(const std::string& receipt);

// The stake in yen as digits ("1,200" gives "1200").
std::string StakeDigits(const std::string& stake);

// A purchase-list row (26 cells) as a bought row; `account` and `receipt` replace the row's own
// when given (a pass's bet is stored without them).
BoughtRow BoughtRowOf(const std::vector<std::string>& cells);
BoughtRow BoughtRowOf(const std::vector<std::string>& cells, const std::string& account,
                      const std::string& receipt);
BoughtRow BoughtRowOf(const Grid& grid, int row);

// For each of `bets`, whether one of `rows` pairs with it: same BoughtRow, each row once, a row
// or bet without an IPAT receipt never.
std::vector<bool> PairBoughtRows(const std::vector<BoughtRow>& bets, const std::vector<BoughtRow>& rows);

}  // namespace kestrova
