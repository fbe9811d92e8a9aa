#pragma once

#include <string>

namespace kestrova {

// One race of a vendor race-list page: the trimmed texts of its cells, in page order.
struct RaceListRec {
    std::string RaceKey;     // the 16-digit race key
    std::string KaisaiName;  // the meeting text ("2回中山8日")
    std::string SpareText;   // kept, never read
    std::string RaceName;    // may be empty
    std::string RaceClass;   // shown when RaceName is empty
    std::string PostTime;
    std::string CourseText1;
    std::string CourseText2;
    std::string RaceDate;
};

}  // namespace kestrova
