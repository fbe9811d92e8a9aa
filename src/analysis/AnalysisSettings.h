#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Currency.h"

namespace kestrova {

// The analysis settings of section USE_OPT2 of the settings file, as the analysis window and the
// all-races run read them, and the title helpers both analysis windows share.

inline constexpr const char* kUseOpt2 = "USE_OPT2";

// The seven user marks, rank 1 first.
inline constexpr std::array<const char*, 7> kUserSgnArr = {"◎", "○", "▲", "注", "△", "▽", "☆"};
// The names of the eleven candidate positions, in position order.
inline constexpr std::array<const char*, 11> kCandidatePositions = {"◎", "○",   "▲",  "注",  "△",  "▽",
                                                                    "☆", "激1", "軸", "激2", "激3"};

// JD1..JD6 and JK1..JK6, trimmed; "" for a key that is missing, blank or cannot be read.
struct WeightSlots {
    std::array<std::string, 6> JDArr;
    std::array<std::string, 6> JKArr;
};
WeightSlots ReadWeightSlots(const std::string& iniPath);

// The weight of a column whose row-0 code is `code`: the JK value of the first JD slot equal to
// the code, when it is a number; 1 otherwise.
Currency ColumnWeight(const std::string& code, const WeightSlots& slots);

// The selection string of one candidate setting: the names of the positions whose element is
// exactly "1" (blanks around it ignored), concatenated in position order; elements after the
// eleventh are ignored.
std::string CandidateSelection(std::string_view ckValue);

// One CK key as the expansion reads it.
struct CandidateSetting {
    bool read = false;   // false: the key could not be read
    bool blank = false;  // read, and blank after trimming
    std::string selection;
};
CandidateSetting ReadCandidateSetting(const std::string& iniPath, int k);

// What the one-shot check of the analysis window asks of the user.
enum class UserOptCheck { Ok, NotSet, Incomplete };
// USGNOPT blank (or unreadable), or any CK list of only "0" flags, asks for the settings:
// NotSet when USGNOPT is not set and all three CK lists are blank, else Incomplete.
UserOptCheck CheckUserOptions(const std::string& iniPath);
inline constexpr const char* kUserOptNotSetMessage =
    "ユーザー設定が未設定です。\r\n続けてユーザー設定画面を開くので設定を行って下さい。";
inline constexpr const char* kUserOptIncompleteMessage =
    "ユーザー設定に未設定の項目があります。\r\n続けてユーザー設定画面を開くので設定を行って下さい。";

// The user item titles USGNTTL_010..USGNTTL_990, USGNTTL_000, up to the first blank one.
struct UserTitle {
    std::string code;   // "010"
    std::string title;  // full-width and written vertically
};
std::vector<UserTitle> ReadUserTitles(const std::string& iniPath);

// A title in full-width characters, one character per line (CR LF between, none after the last).
std::string VerticalTitle(std::string_view title);
// A title cell's text on one line: line breaks removed, every "｜" shown as "ー".
std::string FlatTitle(std::string_view title);

// The items a pre-race analysis grid offers (row 0, columns 0 to 150): a header whose text less
// its last four CP932 bytes contains "_1", split at "_" into title and code.
struct OfferedItem {
    int column = 0;  // the header's column in the analysis grid: value there, display text next
    std::string code;
    std::string title;  // vertical
};
class Grid;
std::vector<OfferedItem> OfferedItems(const Grid& preData);

// Splits a text at a separator (no trimming).
std::vector<std::string> SplitText(std::string_view text, char sep);
// Every occurrence of `from` replaced by `to`.
std::string ReplaceText(std::string text, std::string_view from, std::string_view to);
// The characters of a UTF-8 text, one string each.
std::vector<std::string> Utf8Characters(std::string_view text);

}  // namespace kestrova
