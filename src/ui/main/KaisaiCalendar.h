#pragma once

#include <string>
#include <vector>

#include "core/Grid.h"
#include "ui/main/WallClock.h"

namespace kestrova {

// The meeting calendar's decisions without a window: the day drop-down, which day a new calendar
// shows, its caption and mode texts, and whether a switch between this week and a past day may
// run now.
class KaisaiCalendar {
public:
    // One item of the day drop-down: key the DayKey followed by "R", text the date text.
    struct DayItem {
        std::string key;
        std::string text;
    };

    // One item per meeting day, in the meeting-day grid's order: a row whose first 8 characters
    // of column 0 differ from the last day added adds the day with the text of its column 1.
    static std::vector<DayItem> DayItems(const Grid& kaisaiDay);

    // The index of the item a calendar shows by the clock: today's item before 19:30:00; from
    // 19:30:00 the next item (today's when it is the last); the first item when today has none.
    // -1 when there are no items.
    static int ChooseDay(const std::vector<DayItem>& items, const LocalTime& now);

    // "開催日情報：2026年3月22日(日)" for a DayKey; throws when it is not a calendar date.
    static std::string Caption(const std::string& dayKey);
    // "開催日情報：" followed by a drop-down item's text.
    static std::string CaptionOfItem(const DayItem& item);
    // The message for a past day whose race cards the vendor does not serve:
    // "2026年3月8日(日)の開催データがありません。…" (a key that is not a date is shown as it is).
    static std::string NoDayDataMessage(const std::string& dayKey);

    // "最新の開催モード" when the week mode reads as 0, otherwise "過去の開催モード".
    static std::string WeekModeText(const std::string& weekMode);

    // The notice label: an ideographic space and the notice when NoticeFlag is "1", else "".
    static std::string NoticeCaption(const std::string& noticeFlag, const std::string& noticeText);

    // Whether a switch between this week and a past day (which replaces the data store) may run
    // now: not while the automatic refund fetch runs (RefundBusy), not while the data store is in
    // the middle of a refresh (a procedure waits in it), not inside another switch.
    enum class SwitchBlock { None, RefundBusy, StoreBusy, Switching };
    static SwitchBlock DaySwitchBlock(bool switching);

    // The message shown when a switch is refused because refunds are being fetched.
    static constexpr const char* kRefundBusyMessage =
        "払戻しデータの自動実行中です。しばらくして再実行して下さい。";
};

}  // namespace kestrova
