#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace kestrova {

// The program's one clock. Every time the program shows or writes (a vote's time in the purchase
// list, a pass's send time, id and archive day, the wait before an unknown pass is asked about)
// is read here: the machine's clock, or the stand-in clock the demo run sets, so that no window
// or file tells another time than the others.

// Seconds since 1970 as the program's clock gives them.
std::time_t ProgramTime();

// The local date and time of ProgramTime().
std::tm ProgramLocalTime();

// ProgramLocalTime() as "yyyy/mm/dd hh:nn:ss".
std::string ProgramTimeText();

// Replaces the clock (the stand-in clock of the demo run, a test's fixed time); an empty function
// puts the machine's clock back.
void SetProgramClock(std::function<std::time_t()> clock);

}  // namespace kestrova
