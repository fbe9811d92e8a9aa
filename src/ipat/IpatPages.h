#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/Grid.h"
#include "ipat/IpatBrowser.h"

namespace kestrova {

// Reading the IPAT pages from what the page scripts return (ipat_script), without a browser.

// What the page after the log-in form is, tested in this order: the notice page, wrong numbers,
// outside the A-PAT hours, anything else (the top page).
enum class LoginAnswer { Notice, WrongNumbers, APatHours, Other };
LoginAnswer ClassifyLogin(const std::string& pageBody);

// "scheme://host[:port]" of an address, scheme and host in lower case, the scheme's default port
// left out (as a browser writes an origin); "" when the address has no scheme or host.
std::string OriginOf(const std::string& url);

// Removes blanks, tabs and line breaks at both ends (the trimmed inner text of an element).
std::string TrimPageText(const std::string& text);

// Writes the top page snapshot (ipat_script::TopPageSnapshot) into grid 50, which holds one row
// of 15 columns: the status row, one row per meeting (at most three; later ones are ignored and
// logged) and one row per row of each meeting's race table (cells past the thirteenth are dropped
// and logged). Drawing is switched back on however it ends. False with `error` set when a
// meeting's race table is not where the page layout puts it (what was written stays).
bool FillIpatInfoGrid(const ScriptValue& snapshot, Grid& grid, std::string& error);

// Fills the twelve balance entries from the balance page snapshot (ipat_script::BalanceSnapshot):
// all are emptied first, then each table's rows are read in turn, after a header row whose first
// cell is "銀行預金残高": cells 0 and 1 of every row, cells 2 and 3 of the first two rows read.
// False with `error` set when a row lacks a cell or there are more than twelve values (entries
// filled before stay).
bool FillBalance(const ScriptValue& tables, std::array<std::string, 12>& info, std::string& error);

// The day's purchases in yen from the balance entries: the value after the entry whose label
// holds "当日購入" ("12,300円" gives 12300); nothing when there is no such entry or its value is
// not an amount.
std::optional<long long> DayPurchaseYen(const std::array<std::string, 12>& info);

}  // namespace kestrova
