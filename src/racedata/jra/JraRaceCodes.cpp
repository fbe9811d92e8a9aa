/*
 * Keeps page codes in a mutex-guarded map keyed by race key plus page marker, and checks that a
 * fetched page belongs to the race asked for. Lookups and stores first go through dropStale, which
 * empties the map when Japan's day or the race day changes. RacePageNamesRace uses none of that
 * state: it rebuilds the key from the page's own heading and compares.
 */
#include "racedata/jra/JraRaceCodes.h"

#include "core/Encoding.h"
#include "core/ProgramClock.h"
#include "core/RaceCodes.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"

namespace kestrova {

namespace {

std::string slotOf(const std::string& raceKey, std::string_view page) {
    return raceKey + " " + std::string(page);
}

// The text between `open` and the next `close` after it, decoded from CP932; nothing when absent.
std::optional<std::string> textAfter(std::string_view page, std::string_view open, std::string_view close,
                                     size_t from = 0) {
    const size_t at = page.find(open, from);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t begin = at + open.size();
    const size_t end = page.find(close, begin);
    // Offsets are CP932 bytes. Neither "<" nor a quote can be the second byte of a CP932
    // character, so the cut never splits one.
    if (end == std::string_view::npos || end - begin > 200) return std::nullopt;
    return Cp932ToUtf8(std::string(page.substr(begin, end - begin)));
}

}  // namespace

// The caller must already hold m_mutex, which is not recursive. Even a lookup for another race day
// empties the map.
void JraRaceCodes::dropStale(const std::string& raceKey) {
    const std::string today = JapanDayKey(ProgramTime());
    if (m_learnedOn != today || raceKey.compare(0, 8, m_raceDay) != 0) {
        m_codes.clear();
        m_learnedOn = today;
        m_raceDay = raceKey.substr(0, 8);
    }
}

std::optional<JraRaceCodes::Known> JraRaceCodes::find(const std::string& raceKey, std::string_view page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    dropStale(raceKey);
    const auto it = m_codes.find(slotOf(raceKey, page));
    if (it == m_codes.end()) return std::nullopt;
    // The entry is copied out under the lock, so the caller keeps no reference into the map.
    return it->second;
}

void JraRaceCodes::remember(const std::string& raceKey, std::string_view page, Known known) {
    std::lock_guard<std::mutex> lock(m_mutex);
    dropStale(raceKey);
    m_codes[slotOf(raceKey, page)] = std::move(known);
}

void JraRaceCodes::forget(const std::string& raceKey, std::string_view page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_codes.erase(slotOf(raceKey, page));
}

void JraRaceCodes::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_codes.clear();
}

size_t JraRaceCodes::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codes.size();
}

bool RacePageNamesRace(std::string_view page, std::string_view raceKey) {
    if (raceKey.size() < 16) return false;
    const auto date = textAfter(page, "<div class=\"cell date\">", "<");
    const size_t number = page.find("<div class=\"race_number\">");
    if (!date || number == std::string_view::npos) return false;
    // Searching from the race_number block keeps the alt text of earlier images from being taken.
    auto label = textAfter(page, "alt=\"", "\"", number);
    if (!label) return false;
    std::string datePart, meetingPart;
    SplitDateHeading(Trim(*date), datePart, meetingPart);
    if (datePart.empty() || meetingPart.empty()) return false;
    if (const size_t at = label->find("レース"); at != std::string::npos)
        label->replace(at, std::string_view("レース").size(), "R");
    // Characters 0 to 13 of the key are the meeting key, 14 and 15 the race number.
    return MakeKeys(datePart + meetingPart) == raceKey.substr(0, 14) &&
           MakeRaceNo(Trim(*label), 0) == raceKey.substr(14, 2);
}

}  // namespace kestrova
