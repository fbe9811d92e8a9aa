#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The codes of a race's own pages on the JRA site (each odds walk's race page, the result page
// once the result is listed), remembered across openings so that a later opening of the race goes
// straight to its pages instead of reading the first and meeting pages that list them again.
//
// Only the races of one race day are held, and only while Japan's day is the one they were learned
// on (the site gives a race's odds pages other codes once its day has passed), so the memory stays
// small and never outlives the codes' day. A code is remembered only after its page was read and
// named the race; a remembered code the site refuses (a failed request, a status other than 200,
// a page of another race) is forgotten by the walk, which then reads the whole chain again.
class JraRaceCodes {
public:
    struct Known {
        std::string code;
        int16_t count = 0;  // the walk's result when it found the code
    };

    // The remembered code of a race's page (`page`: the chain's race-page marker, "pw158ou").
    std::optional<Known> find(const std::string& raceKey, std::string_view page);
    void remember(const std::string& raceKey, std::string_view page, Known known);
    void forget(const std::string& raceKey, std::string_view page);
    void clear();
    size_t size() const;

private:
    void dropStale(const std::string& raceKey);

    mutable std::mutex m_mutex;
    std::string m_raceDay;    // yyyymmdd of every race held
    std::string m_learnedOn;  // Japan's day when they were learned
    std::map<std::string, Known> m_codes;
};

// True when a result or odds page (CP932 bytes) is the page of `raceKey`: its heading's date and
// meeting ("2026年3月22日（日曜） 2回中山8日") and race number ("11レース") are the key's.
bool RacePageNamesRace(std::string_view page, std::string_view raceKey);

}  // namespace kestrova
