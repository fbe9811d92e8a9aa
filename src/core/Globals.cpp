/*
 * Gives the shared values their state before start-up sets them; strings without an initialiser
 * are empty. Static objects in other source files must not read these strings while being
 * constructed, since initialisation order across files is unspecified.
 */
#include "core/Globals.h"

namespace kestrova {

std::string CurRaceKey;
std::string AutoRaceKey;
std::string WeekMode = "0";
std::string Revniw = "9";
std::string MemberMail;
std::string MemberPass;
std::vector<std::string> ThisWeekDays;
std::vector<std::string> PrevWeekDays;
std::string PrevKaisaiDate;
std::string NoticeFlag = "0";
std::string NoticeText;
bool TRQSilent = false;
std::string AppVersion;
std::string LatestVersion;
std::string ReleaseStamp;
std::string UpdateBaseUrl;
std::string UpdateFileName;
std::string UpdateExeName;
int16_t UpdateAvailable = 0;
std::string NewspaperPathKey;
int32_t IpatErrCode = 0;
std::array<std::string, 12> IpatInfo;
int16_t IpatSilent = 0;
bool RefundBusy = false;
bool AppClosing = false;

}  // namespace kestrova
