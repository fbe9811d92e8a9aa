#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

// Program-wide values that the start-up sequence and the windows set and every layer reads.
// All work runs on the interface thread.

extern std::string CurRaceKey;   // the race a refresh concerns; "9999999999999999" for every race
extern std::string AutoRaceKey;  // the race of the automatic refund fetch
extern std::string WeekMode;     // "0" this week, "1" a past day
extern std::string Revniw;       // "10" selects http for the vendor's https pages
extern std::string MemberMail;
extern std::string MemberPass;   // never logged
extern std::vector<std::string> ThisWeekDays;  // DayKey values, yyyymmdd
extern std::vector<std::string> PrevWeekDays;
extern std::string PrevKaisaiDate;
extern std::string NoticeFlag;  // "1" when the vendor has a notice
extern std::string NoticeText;
extern bool TRQSilent;

// Start-up values: the program's version and what the vendor's version and master pages said.
extern std::string AppVersion;      // "1.3.2"
extern std::string LatestVersion;   // version page: the newest version
extern std::string ReleaseStamp;    // version page: its release stamp, yyyymmddNN
extern std::string UpdateBaseUrl;   // version page: the download folder's address
extern std::string UpdateFileName;  // version page: the file in that folder
extern std::string UpdateExeName;   // version page: the executable to replace
extern int16_t UpdateAvailable;     // 1 when ReleaseStamp is newer than this build
extern std::string NewspaperPathKey;  // master page: the value of key "1"
// What the IPAT automation leaves for the side panel: the error code of its last information
// fetch (0 none, 1 outside voting hours, 2 log-in refused, 3 outside A-PAT hours), the balance
// table (item name at even index, value at the following odd index), and the switch the side
// panel sets (-1) to keep the IPAT browser window invisible during its refresh.
extern int32_t IpatErrCode;
extern std::array<std::string, 12> IpatInfo;
extern int16_t IpatSilent;

extern bool RefundBusy;
extern bool AppClosing;

// The value of CurRaceKey that stands for every race of the loaded days.
inline constexpr const char* kAllRacesKey = "9999999999999999";

}  // namespace kestrova
