#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

// The one rule for "these rows are that purchase's bets", used by every writer and reader of
// bought rows: a row is a bet of an IPAT purchase when it carries the purchase's member and
// account, its receipt number issued on the same IPAT day, and the bet's race, type, combination
// and stake (in yen, separators ignored). A row of another race (a key garbled in the file among
// them) is never the bet, whatever else it shares with it. IPAT numbers its receipts again each
// day and an account slot can be pointed at another member, so the receipt alone names no
// purchase. Rows and bets pair off one to one, so two identical bets of a purchase need two rows.
// The time is never compared: the receipt page and the user's later answer give the same purchase
// different times. A confirm vote ("0000"), a simulated vote ("9999") or a row without a receipt
// is no purchase of its own and pairs with nothing.
//
// The account cell says who bought it: "<slot>/<yyyymmdd>/<member>" for a purchase recorded with
// its IPAT day and member (see PurchaseAccountCell), the bare slot "0".."2" for a row of the
// earlier form, written before they were recorded. Such a row's IPAT day is the date of its own
// vote time (Japan's time, as every vote time is): it is a purchase of that day only, of no
// member in particular. It pairs with a row or purchase of the same slot, day, receipt and bet,
// of either form; a row whose vote time tells no date pairs with nothing.
struct BoughtRow {
    std::string account, receipt, sikiCd, kumi, stakeYen;
    // The date (yyyymmdd) of the row's vote time: the IPAT day of a row of the earlier form.
    std::string voteDay;
    // The race (RaceKey1 and RaceKey2 run together).
    std::string raceKey;

    bool operator<(const BoughtRow& o) const {
        return std::tie(account, receipt, sikiCd, kumi, stakeYen, voteDay, raceKey) <
               std::tie(o.account, o.receipt, o.sikiCd, o.kumi, o.stakeYen, o.voteDay, o.raceKey);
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

// A purchase-list row (26 cells) as a bought row, of the race its cells name; `account`,
// `receipt` and `voteDay` replace the row's own when given (a pass's bet is stored without them).
BoughtRow BoughtRowOf(const std::vector<std::string>& cells);
BoughtRow BoughtRowOf(const std::vector<std::string>& cells, const std::string& account,
                      const std::string& receipt, const std::string& voteDay);
BoughtRow BoughtRowOf(const Grid& grid, int row);

// How far PairBoughtRows looks.
enum class Pairing {
    // A row of the earlier form and a purchase with its member pair when slot, day, receipt and
    // bet agree: the one purchase written once in either form.
    EitherForm,
    // Only a row of the bet's own form, day and member (for a bet without a member, a row of the
    // earlier form of its day): what proves a purchase without asking the user.
    OwnForm,
};

// For each of `bets`, whether one of `rows` pairs with it: same purchase and bet, each row once,
// a row or bet without an IPAT receipt or an IPAT day never.
std::vector<bool> PairBoughtRows(const std::vector<BoughtRow>& bets, const std::vector<BoughtRow>& rows,
                                 Pairing pairing = Pairing::EitherForm);

// The whole purchase rows of the race in the purchase list `bytes`, in file order: each line (CR LF,
// or a bare LF) that PurchaseRecord::Check passes as a purchase row of `raceKey`; damaged lines and
// rows of another race are not among them.
std::vector<BoughtRow> PurchaseListRows(const std::string& raceKey, std::string_view bytes);

}  // namespace kestrova
