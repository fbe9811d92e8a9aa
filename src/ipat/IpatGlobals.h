#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// What the IPAT automation leaves for its callers (besides IpatErrCode, IpatInfo and IpatSilent of
// core/Globals.h): the message of its last failure and whether the last vote run completed.
extern std::string IpatErrMsg;
extern int16_t IpatVoteOK;  // -1 when the vote run completed its passes, else 0

// The texts the IPAT pages and steps are recognised and reported by.
namespace ipat_text {
inline constexpr const char* kDefaultError = "IPAT連携で予期しないエラーが発生しました。";
inline constexpr const char* kClosed =
    "誠に申し訳ありませんが、ただいまの時間帯は、投票のお申込みを受け付けておりません。";
inline constexpr const char* kWrongInetId = "INET-IDに誤りがあります。";
inline constexpr const char* kNotice = "重要なお知らせ";
inline constexpr const char* kWrongNumbers = "加入者番号、暗証番号、P-ARS番号に誤りがあります。";
inline constexpr const char* kAPatHours =
    "誠に申し訳ございませんが、投票受付は、通常土曜日の７時からとなっております。";
inline constexpr const char* kAPatMessage = "IPAT投票受付時間帯ではありません。（A-PAT会員）";
inline constexpr const char* kTodayTab = "当日発売";
inline constexpr const char* kBalanceHeader = "銀行預金残高";
// Shown when a page the program would fill or submit is not on the configured IPAT site.
inline constexpr const char* kForeignPage =
    "IPATサイト以外のページが表示されたため、IPAT連携を中止しました。";
}  // namespace ipat_text

}  // namespace kestrova
