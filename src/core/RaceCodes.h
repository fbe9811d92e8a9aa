#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// Keys and codes that name meetings, races, racecourses and bet types.
//   KaisaiKey (meeting key): 14 digits, date yyyymmdd, JyoCD, kai (2), day of the meeting (2).
//   RaceKey: 16 digits, the KaisaiKey and the race number "01".."99"; "9999999999999999" stands
//            for every race of the loaded days.
//   PatKaisaiKey (IPAT meeting code): 6 digits, JyoCD, kai, day.
// Positions and lengths count UTF-16 code units; trimming removes half-width blanks only.
// None of these procedures writes an entry line. Each keeps its failures to itself: it logs
// "Name<<description>>" at error level and returns "" (CUT_JYOMEI: its text unchanged).

// One racecourse: its code, its name and its one-character name.
struct JyoEntry {
    std::string_view JyoCD;
    std::string_view name;
    std::string_view shortName;
};

// The racecourses; this order is also the order in which names are searched for in a text.
inline constexpr std::array<JyoEntry, 10> kJyoTable = {{
    {"01", "札幌", "札"},
    {"02", "函館", "函"},
    {"03", "福島", "福"},
    {"04", "新潟", "新"},
    {"05", "東京", "東"},
    {"06", "中山", "中"},
    {"07", "中京", "名"},
    {"08", "京都", "京"},
    {"09", "阪神", "阪"},
    {"10", "小倉", "小"},
}};

// The bet-type names by SikiCD 0..7. 5 (馬単) and 7 (３連単, full-width three) are the ordered types.
inline constexpr std::array<std::string_view, 8> kSikiNames = {
    "単勝", "複勝", "枠連", "馬連", "ワイド", "馬単", "３連複", "３連単",
};

// The KaisaiKey of a JRA meeting label: "2023年12月9日（土）5回中山3日" gives "20231209060503"
// (half-width brackets are read as well). Fails ("") unless the result is a full 14-digit key:
// a label without brackets (logged with an empty description), a date that is not a calendar
// date, no 回 or 日, a kai or day that is not a number from 1 to 99, a racecourse not in the table.
std::string MakeKeys(std::string_view label);

// Mode 0: the two-digit race number of a race label ("11R", "１Ｒ", "9r", "11" give "11", "01",
// "09", "11"); a label whose number is not 1..99 fails (""). Any other mode: the race title, the
// text after the R trimmed and in full-width form, or without an R the whole label trimmed and in
// half-width form.
std::string MakeRaceNo(std::string_view label, int16_t mode);

// The PatKaisaiKey of an IPAT meeting heading: the first racecourse name that occurs in the
// label, then the two characters after each of the first two "第" (both before the bracket).
// Fails ("") without a bracket or a racecourse name (logged with an empty description), without
// two "第", or when the result is not 6 digits.
std::string MakePATKeys(std::string_view label);

// The weather and going of an IPAT condition text "天候： 晴 芝： 良 ダート： 稍重" as
// "天候：晴  芝：良 ダ：稍重". Each value is read from the second character after its tag up to
// the next blank; a missing tag gives an empty value; a tag at the very end fails ("").
std::string MakeJyoStat(std::string_view text);

// The first racecourse name (in table order) that occurs in the text; the text unchanged when
// none does or when the text is blank.
std::string CUT_JYOMEI(std::string_view text);

// Lookups by the trimmed argument, compared exactly; "" when nothing matches.
std::string GET_JYOMEI(std::string_view code);   // "06" -> "中山"
std::string GET_JYOMEIR(std::string_view code);  // "07" -> "名"
std::string GET_JYOCD(std::string_view name);    // "中京" -> "07"

// The racecourse name of `code` and the weekday of the date in the first 8 characters of
// `dateKey` (yyyymmdd): "20231209", "06" gives "中山(土)". A code outside the table gives only
// "(土)"; a date key that is not a calendar date fails ("").
std::string MAKE_JYOSEL(std::string_view dateKey, std::string_view code);

// The bet-type name of a SikiCD; "" for any other value.
std::string MAKE_SIKISEL(int sikiCd);

// True when the text is exactly `length` ASCII digits. Anything that builds a file name from a
// key checks it first.
bool IsDigitKey(std::string_view text, size_t length);

// The one-character Japanese weekday (日, 月 … 土) of the date that the first eight characters of
// `dayKey` give as yyyymmdd; "" when they are not a calendar date.
std::string WeekdayOfDayKey(std::string_view dayKey);

// "yyyy年m月d日(aaa)" for the first 8 characters of a key (yyyymmdd); "" when they are no date.
std::string MeetingDateText(std::string_view key);

}  // namespace kestrova
