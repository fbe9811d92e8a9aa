#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// The vendor data server's start-up pages and their readers. Each reader fetches its page with a
// GET (the request's connect and total time-outs bound the wait), loads it into a new HTML
// document and walks every table's rows, each cell taken as its text without surrounding blanks.
// A failure (no host, no connection, time-out, a broken page, a row short of a cell the reader
// needs) shows the warning box "<reader><<description>>", logs nothing and returns the reader's
// failure value; values set before the failure stay as set.

inline constexpr const char* kMastPagePath = "/kestrova/data/MAST.html";
inline constexpr const char* kVersionPagePath = "/kestrova/verchk/mst/KestroVerMN.html";
inline constexpr const char* kThisWeekPagePath = "/kestrova/bgmdata/thisweek.html";
inline constexpr const char* kPrevWeekPagePath = "/kestrova/bgmdata/prevweek.html";
inline constexpr const char* kNoticePagePath = "/kestrova/data/msg/msg.html";

// The master page (scheme by Revniw): the value in cell 1 of the row whose cell 0 equals `key`
// exactly. In each table the first matching row counts; a match in a later table replaces it.
// "" when no row matches or the read failed.
std::string GetMast(const std::string& key);

// The version page (scheme by Revniw): every row of every table, the first included, sets
// LatestVersion, ReleaseStamp, UpdateBaseUrl, UpdateFileName and UpdateExeName from cells 1 to 5,
// so the last row counts; then UpdateAvailable is 1 when ReleaseStamp is newer than this build.
// True when the page was read.
bool VerChk();

// True when `stamp` compares greater than this build's stamp, as text (UTF-16 code units in
// order), not as a number.
bool IsNewerRelease(const std::string& stamp);

// A week page, always over http: kind 1 this week's meeting days into ThisWeekDays, any other
// kind the earlier days into PrevWeekDays, one entry per data row (cell 1), in page order. A page
// without data rows leaves the list as it was. An answer with a status other than 200 is a failed
// read. True when the page was read.
bool Get_WeekInfo(int16_t kind);

// The notice page, always over http: NoticeFlag "0" and NoticeText "" first, then each data row
// sets them from cells 0 and 1, so the last row counts. A status other than 200 is a failed read.
// True when the page was read.
bool Get_MsgInfo();

}  // namespace kestrova
