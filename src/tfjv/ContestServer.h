#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The contest pages of the vendor member server: the handle-name registration and look-up pages
// (always https, unless the SYS_HOST value names its own scheme) and the contest vote page
// (plain http). Each answer is an HTML page whose last table carries the result, one value in
// the first cell of each row.
//
// Every request has a connect and a total time-out. A failed request (no connection, time-out,
// a status other than 200, a page that does not load) shows the warning box
// "<procedure><<description>>" titled "Kestrova" and gives -1; a page without a numeric first
// cell in its last table gives -1 without a box.

// Time-outs of the member-server requests, in milliseconds: these by default; tests shorten them.
inline constexpr long kContestConnectTimeoutMs = 10'000;
inline constexpr long kContestTotalTimeoutMs = 30'000;
void SetContestTimeouts(long connectMs, long totalMs);

// The first cells of every row of the page's last table, trimmed; empty when the page has no
// table. `charset` is the one the response named ("" to let the page say).
std::vector<std::string> LastTableFirstCells(std::string_view page, std::string_view charset = {});

// The result code in the first cell of the last table: its whole-number value, or -1 when the
// cells are missing, empty or not a whole number in the 32-bit range.
int32_t ContestResultCode(const std::vector<std::string>& firstCells);

// The request paths (with their query) as sent; the mail address and the handle name are
// percent-encoded, the vote list travels as it is (digits, "_" and "|" only).
std::string HandleCreatePath(const std::string& mail, const std::string& name);
std::string HandleGetPath(const std::string& mail);
std::string ContestVotePath(int32_t handleId, const std::string& handleName, const std::string& voteList);

// Registers `name` for MemberMail. The server answers the new handle id (above 0), -2 when the
// name is taken, -1 on its own failure; any failure here gives -1.
int32_t hdname_create(const std::string& name);

// Looks up the handle registered for MemberMail: 1 registered (then `id` and `name` receive rows
// 2 and 3 of the answer, trimmed; they are left alone otherwise), -3 not registered, -2
// authentication error, -1 failure. The caller decides whether the values are usable.
int32_t HdName_Get(int32_t& id, std::string& name);

// Sends the contest entry: CORVANEHDID, CORVANEHDNM and ContestVoteList. `result` receives the
// server's code, -1 when the answer holds none or the request failed.
void Send_Corvane(int32_t& result);

}  // namespace kestrova
