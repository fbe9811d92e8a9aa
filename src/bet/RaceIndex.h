#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

// The two race lists the bet window moves through, taken once from the timetable (store grid 2:
// column 0 the meeting key, 1 the race number, 3 the post time h:mm or hh:mm) when it opens.
// By post time: the day, the post time as hh:mm (9:55 sorts as 09:55, before 10:05), then the
// race key; by racecourse: the race key (day, course, meeting, race number).
class RaceIndex {
public:
    struct TimeItem {
        std::string date;      // yyyymmdd
        std::string postTime;  // hh:mm
        std::string raceKey;   // 16 characters
        std::string sortText() const { return date + postTime + raceKey; }
    };

    void build(const Grid& timetable);
    const std::vector<TimeItem>& byTime() const { return m_byTime; }
    const std::vector<std::string>& byCourse() const { return m_byCourse; }

    // The race before or after `raceKey` by post time, wrapping at the ends; nothing when the
    // race is not in the list (logged).
    std::optional<std::string> previousByTime(const std::string& raceKey) const;
    std::optional<std::string> nextByTime(const std::string& raceKey) const;
    // The same among the races of its racecourse (characters 9 and 10 of the key), over every day.
    std::optional<std::string> previousAtCourse(const std::string& raceKey) const;
    std::optional<std::string> nextAtCourse(const std::string& raceKey) const;

private:
    std::vector<TimeItem> m_byTime;
    std::vector<std::string> m_byCourse;
};

// One item of a toolbar drop-down menu: its key ("<meeting key>R" or "01R") and text.
struct RaceMenuItem {
    std::string key;
    std::string text;
};
// 開催選択: one item per row of the meeting-day grid (store grid 1): key column 0 + "R", text
// column 1 followed by column 2.
std::vector<RaceMenuItem> MeetingMenu(const Grid& meetingDays);
// レース選択: 01R..12R, texts １Ｒ..１２Ｒ.
std::vector<RaceMenuItem> RaceNumberMenu();
// The menu key without its "R"s.
std::string MenuKeyValue(const std::string& key);

}  // namespace kestrova
