/*
 * Builds the texts of the year box and the day list from DayKeys and turns a chosen text back into
 * its year or key. The item text is the only carrier of the key, so the builders and the readers
 * must agree on its layout: YearOf undoes YearItems, and DayKeyOf undoes DayItems. The functions
 * of the class keep no state between calls.
 */
#include "ui/main/PrevDayList.h"


#include "core/Encoding.h"
#include "core/RaceCodes.h"
#include "core/TextHelpers.h"

namespace kestrova {

int16_t PrevChosen = 0;

namespace {

std::string part(const std::u16string& text, size_t start, size_t length) {
    // substr throws when the start lies past the end, so a key that is too short gives an empty
    // part instead.
    if (start >= text.size()) return {};
    return Utf16ToUtf8(text.substr(start, length));
}

std::string yearOfDay(const std::string& day) {
    return part(Utf8ToUtf16(day), 0, 4);
}

std::string dayItem(const std::string& day) {
    const std::u16string k = Utf8ToUtf16(day);
    const std::string y = part(k, 0, 4), m = part(k, 4, 2), d = part(k, 6, 2);
    return y + "年" + m + "月" + d + "日(" + WeekdayOfDayKey(y + m + d) + ")" + std::string(50, ' ') + day;
}

}  // namespace

std::vector<std::string> PrevDayList::YearItems(const std::vector<std::string>& days) {
    std::vector<std::string> items;
    std::string last;
    bool added = false;
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        const std::string year = yearOfDay(*it);
        // Compares with the previous year only, so equal years must stand together in the list.
        // The added flag lets the first item through even when its year is empty and so equals the
        // initial last.
        if (added && year == last) continue;
        items.push_back("   " + year + "年");
        last = year;
        added = true;
    }
    return items;
}

std::string PrevDayList::YearOf(const std::string& yearItem) {
    std::string t = Trim(yearItem);
    for (size_t at = t.find("年"); at != std::string::npos; at = t.find("年"))
        t.erase(at, std::string("年").size());
    return t;
}

std::vector<std::string> PrevDayList::DayItems(const std::vector<std::string>& days, const std::string& year,
                                               bool ascending) {
    std::vector<std::string> items;
    auto add = [&](const std::string& day) {
        if (yearOfDay(day) == year) items.push_back(dayItem(day));
    };
    if (ascending)
        for (const std::string& day : days) add(day);
    else
        for (auto it = days.rbegin(); it != days.rend(); ++it) add(*it);
    return items;
}

std::string PrevDayList::DayKeyOf(const std::string& dayItem) {
    const std::u16string t = Utf8ToUtf16(dayItem);
    // For the day 20240526 the item ends in those eight characters, which are cut off here; a text
    // of eight characters or fewer is taken whole.
    return Trim(Utf16ToUtf8(t.size() > 8 ? t.substr(t.size() - 8) : t));
}

std::vector<bool> PrevDayList::KeepOneTick(std::vector<bool> ticks, int current) {
    int count = 0;
    for (const bool t : ticks) count += t ? 1 : 0;
    // One tick or none is left alone, so the user can untick the last day. With items 0 and 2
    // ticked and current 2, only item 2 remains; a current outside the list leaves nothing ticked.
    if (count > 1) {
        ticks.assign(ticks.size(), false);
        if (current >= 0 && static_cast<size_t>(current) < ticks.size())
            ticks[static_cast<size_t>(current)] = true;
    }
    return ticks;
}

}  // namespace kestrova
