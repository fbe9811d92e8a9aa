/*
 * Turns the timetable into two sorted race lists, steps through them, and builds the toolbar's
 * menu items. RaceIndex::build has to run before the previous and next methods, which find nothing
 * in empty lists. Those four share step, which looks up the current race by its key and moves one
 * place; the racecourse pair first narrows the list to one course.
 */
#include "bet/RaceIndex.h"

#include <algorithm>

#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/WidthConversion.h"

namespace kestrova {

namespace {

template <typename List, typename Key>
std::optional<std::string> step(const List& list, const std::string& raceKey, int direction, Key keyOf) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return keyOf(item) == raceKey; });
    if (found == list.end()) {
        AppLog.WarnLog("frmKaime:ToBar1_ButtonClick: race " + raceKey + " is not in the race list; no move");
        return std::nullopt;
    }
    const long n = static_cast<long>(list.size());
    const long p = static_cast<long>(found - list.begin());
    // The remainder keeps the sign of its left side in C++, so n is added and the remainder taken
    // again. With 12 races, going back from position 0 gives -1, then 11, the last race. A list of
    // one race returns that same race.
    return keyOf(list[static_cast<size_t>(((p + direction) % n + n) % n)]);
}

// Keeps the order of `keys`, so sorted input stays sorted. A key too short to hold a course gives
// an empty list, which step then logs as a race not found.
std::vector<std::string> sameCourse(const std::vector<std::string>& keys, const std::string& raceKey) {
    std::vector<std::string> out;
    if (raceKey.size() < 10) return out;
    for (const std::string& k : keys)
        if (k.size() >= 10 && k.compare(8, 2, raceKey, 8, 2) == 0) out.push_back(k);
    return out;
}

}  // namespace

void RaceIndex::build(const Grid& timetable) {
    // Clearing first lets a second build replace the lists instead of doubling them.
    m_byTime.clear();
    m_byCourse.clear();
    for (int r = 0; r < timetable.rows(); ++r) {
        const std::string key = timetable.text(r, 0) + timetable.text(r, 1);
        if (key.size() != 16) continue;  // the empty timetable's blank row, or a damaged row
        std::string time = Trim(timetable.text(r, 3));
        // The times are compared as text, where "9" comes after "1", so "9:55" needs its zero to
        // sort ahead of "10:05". Other lengths, an empty time included, are kept as they are.
        if (time.size() == 4) time = "0" + time;
        m_byTime.push_back({key.substr(0, 8), time, key});
        m_byCourse.push_back(key);
    }
    std::sort(m_byTime.begin(), m_byTime.end(),
              [](const TimeItem& a, const TimeItem& b) { return a.sortText() < b.sortText(); });
    std::sort(m_byCourse.begin(), m_byCourse.end());
}

std::optional<std::string> RaceIndex::previousByTime(const std::string& raceKey) const {
    return step(m_byTime, raceKey, -1, [](const TimeItem& i) { return i.raceKey; });
}

std::optional<std::string> RaceIndex::nextByTime(const std::string& raceKey) const {
    return step(m_byTime, raceKey, 1, [](const TimeItem& i) { return i.raceKey; });
}

std::optional<std::string> RaceIndex::previousAtCourse(const std::string& raceKey) const {
    return step(sameCourse(m_byCourse, raceKey), raceKey, -1, [](const std::string& k) { return k; });
}

std::optional<std::string> RaceIndex::nextAtCourse(const std::string& raceKey) const {
    return step(sameCourse(m_byCourse, raceKey), raceKey, 1, [](const std::string& k) { return k; });
}

std::vector<RaceMenuItem> MeetingMenu(const Grid& days) {
    std::vector<RaceMenuItem> items;
    for (int r = 0; r < days.rows(); ++r) {
        // A row without a meeting key would otherwise become an item whose key is just "R".
        if (days.text(r, 0).empty()) continue;
        items.push_back({days.text(r, 0) + "R", days.text(r, 1) + days.text(r, 2)});
    }
    return items;
}

std::vector<RaceMenuItem> RaceNumberMenu() {
    std::vector<RaceMenuItem> items;
    for (int n = 1; n <= 12; ++n) {
        // Only the key is padded: race 7 has the key "07R" but the text "７Ｒ".
        const std::string two = (n < 10 ? "0" : "") + std::to_string(n);
        items.push_back({two + "R", ToWide(std::to_string(n)) + "Ｒ"});
    }
    return items;
}

std::string MenuKeyValue(const std::string& key) {
    std::string out;
    for (char c : key)
        if (c != 'R') out += c;
    return out;
}

}  // namespace kestrova
