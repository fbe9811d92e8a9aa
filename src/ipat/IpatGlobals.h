#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// What the IPAT automation leaves for its callers (besides IpatErrCode, IpatInfo and IpatSilent of
// core/Globals.h): the message of its last failure and whether the last vote run completed.
extern std::string IpatErrMsg;
extern int16_t IpatVoteOK;  // -1 when the vote run completed its passes, else 0
extern std::string IpatRcptText;  // the receipt text of the last automatic purchase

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
inline constexpr const char* kVoteRefused =
    "締切、取消、未発売もしくは、通信エラーの為、投票が受け付けられませんでした。";
inline constexpr const char* kLimit = "購入限度額を超えました。";
inline constexpr const char* kLimitMessage = "購入限度額を超えました。購入金額、購入限度額をご確認ください。";
inline constexpr const char* kReceiptTime = "受付時刻：";
inline constexpr const char* kReceiptCount = "受付ベット数：";
// A pass whose outcome could not be read after the purchase was sent.
inline constexpr const char* kOutcomeUnknown =
    "IPATへ購入を送信しましたが、購入されたかどうかを確認できませんでした。\r\n"
    "IPATの投票履歴（照会メニュー）で、この投票が購入されたかどうかを確認してください。\r\n"
    "確認して回答するまで、これらの買い目は投票できません。";
// The confirmation page's total differs from the pass's stakes.
inline constexpr const char* kTotalMismatch =
    "IPATの合計金額が投票する買い目の合計と一致しないため、投票を中止しました。";
// The pass could not be written to the journal before the purchase.
inline constexpr const char* kJournalFailed = "投票記録を保存できないため、購入を中止しました。";
// A pass that entered no bet.
inline constexpr const char* kNothingEntered = "投票する買い目を入力できなかったため、投票を中止しました。";
}  // namespace ipat_text

}  // namespace kestrova
