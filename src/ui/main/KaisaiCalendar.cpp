/*
 * Turns grid rows, day keys and clock times into the calendar's items, texts and decisions, and
 * keeps no state of its own. DayItems builds the list that ChooseDay indexes; both depend on the
 * same key form, the day followed by "R". DaySwitchBlock reads RefundBusy and DataForm at the
 * moment of the call, so its answer holds only for then.
 */
#include "ui/main/KaisaiCalendar.h"

#include <stdexcept>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/RaceCodes.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"

namespace kestrova {
namespace {

// Cuts by UTF-16 units, not by UTF-8 bytes, so a Japanese character is not split.
std::string Left8(const std::string& text) {
    return Utf16ToUtf8(Utf8ToUtf16(text).substr(0, 8));
}

}  // namespace

std::vector<KaisaiCalendar::DayItem> KaisaiCalendar::DayItems(const Grid& kaisaiDay) {
    std::vector<DayItem> items;
    std::string last;
    bool any = false;
    for (int r = 0; r < kaisaiDay.rows(); ++r) {
        const std::string d = Left8(kaisaiDay.text(r, 0));
        // Only neighbouring rows are compared: a day that comes back after another day is added a
        // second time.
        if (any && d == last) continue;
        if (!any && d.empty()) continue;  // an empty grid (one empty row) gives no item
        items.push_back({d + "R", kaisaiDay.text(r, 1)});
        last = d;
        any = true;
    }
    return items;
}

int KaisaiCalendar::ChooseDay(const std::vector<DayItem>& items, const LocalTime& now) {
    if (items.empty()) return -1;
    const std::string today = now.dateKey() + "R";
    // Text comparison works because the time has a fixed width: "19:30:00" is evening, "19:29:59"
    // is not.
    const bool evening = now.timeText() >= "19:30:00";
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].key != today) continue;
        if (evening && i + 1 < items.size()) return static_cast<int>(i + 1);
        return static_cast<int>(i);
    }
    return 0;
}

std::string KaisaiCalendar::Caption(const std::string& dayKey) {
    // Must come before the substr and stoi calls, which rely on eight digits.
    if (!IsDigitKey(dayKey, 8))
        throw std::invalid_argument("Type mismatch: \"" + dayKey + "\" is not a date");
    LocalTime t;
    t.year = std::stoi(dayKey.substr(0, 4));
    t.month = std::stoi(dayKey.substr(4, 2));
    t.day = std::stoi(dayKey.substr(6, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // The month is checked before it indexes kDays. 20240229 passes because 2024 is a leap year;
    // 20230229 throws.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > (t.month == 2 && leap ? 29 : kDays[t.month - 1]))
        throw std::invalid_argument("Type mismatch: \"" + dayKey + "\" is not a date");
    return "開催日情報：" + std::to_string(t.year) + "年" + std::to_string(t.month) + "月" +
           std::to_string(t.day) + "日(" + WeekdayOfDayKey(dayKey) + ")";
}

std::string KaisaiCalendar::NoDayDataMessage(const std::string& dayKey) {
    std::string day = dayKey;
    try {
        // Removes the label by its byte length, so this literal must stay equal to the one Caption
        // starts with.
        day = Caption(dayKey).substr(std::string_view("開催日情報：").size());
    } catch (const std::invalid_argument&) {
    }
    return day + "の開催データがありません。\r\n表示中の開催日はそのままです。";
}

std::string KaisaiCalendar::CaptionOfItem(const DayItem& item) {
    return "開催日情報：" + item.text;
}

std::string KaisaiCalendar::WeekModeText(const std::string& weekMode) {
    const auto value = ParseCurrency(weekMode);
    // Text that does not parse counts as a past week, like a number other than 0.
    const bool thisWeek = value && *value == Currency();
    return thisWeek ? "最新の開催モード" : "過去の開催モード";
}

std::string KaisaiCalendar::NoticeCaption(const std::string& noticeFlag, const std::string& noticeText) {
    return noticeFlag == "1" ? "　" + noticeText : std::string();
}

KaisaiCalendar::SwitchBlock KaisaiCalendar::DaySwitchBlock(bool switching) {
    // The caller's own running switch is reported first, even when refunds are being fetched too.
    if (switching) return SwitchBlock::Switching;
    if (RefundBusy) return SwitchBlock::RefundBusy;
    if (DataForm && DataForm->refreshing()) return SwitchBlock::StoreBusy;
    return SwitchBlock::None;
}

}  // namespace kestrova
