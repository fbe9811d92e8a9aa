#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Currency.h"

namespace kestrova {

// The user's options, loaded from sections USE_OPT1 and USE_OPT4 of the settings file by
// OptIniGet. All are 0 or empty until it has run.
extern int16_t IpatVoteMode;       // 1: stop at the total-amount screen for the user; 0: automatic
extern int16_t AutoRefundGetMode;  // 1: fetch the day's refunds every ten minutes
extern int16_t DataAnlsOpenMode;   // 1: open the analysis window with the bet window
extern int16_t WRPOpenMode;        // not 0: the landscape racing paper
extern Currency SOUZAN;            // preset stake base
extern Currency KMKEISU;           // percentage of the stake base the stake calculation uses
extern std::array<Currency, 8> OZF_F;  // OZF0F..OZF7F: lower odds bound per SikiCD
extern std::array<Currency, 8> OZF_T;  // OZF0T..OZF7T: upper odds bound per SikiCD
extern int16_t CORVANE;            // not 0: the user takes part in the contest
extern int32_t CORVANEHDID;        // the contest handle id
extern std::string CORVANEHDNM;    // the contest handle name
// Seconds an IPAT purchase whose outcome is unknown is left to settle (its request ended) before
// the user is asked whether it was bought: IPAT may still record it after the program gave up.
// Key IpatSettleSec of section IPAT_ENV; default 60, at most 3600.
extern int32_t IpatSettleSec;

// The IPAT account in use, loaded from section IPAT_ENV by SetIPATInfo. The four account fields
// are held in clear in memory only; they never reach the log.
extern std::string IpatAcctNo;  // "0".."2", or "" when no account is chosen
extern std::string IpatAcctName;
extern std::string IpatInetId;
extern std::string IpatKanyuNo;
extern std::string IpatAnNo;
extern std::string IpatParsNo;
extern std::array<std::string, 3> IpatAcctNames;

// Loads the options. A missing or blank key gives its default; a value that does not convert
// (text in a number key, a number out of range) is logged by key name and also gives the default,
// and loading goes on with the next key.
void OptIniGet();

// Loads the chosen IPAT account and the three display names.
void SetIPATInfo();

// The stored form of the account fields: flag 0 converts for storing ("7046" + text, each
// character's CP932 code in upper-case hex), any other flag converts back (pairs of hex digits,
// the first four characters dropped). A blank text gives "". Converting back text that is not
// hexadecimal throws std::invalid_argument (without the value in its message).
std::string ConvHexStr(const std::string& text, int16_t flag);

// True when the loaded account or the member mail address is one of the staff accounts.
bool IsAdminUser();

}  // namespace kestrova
