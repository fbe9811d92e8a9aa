#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

// One horse tick of the day-wide memory.
struct UmaChkRec {
    std::string RaceKey1;
    std::string RaceKey2;
    int16_t UmaNo = 0;
    int16_t ChkFlg = 0;  // 1 ticked, 0 not
    std::string UmaCmt;
};

// The day-wide horse-tick memory shared with the strongest-axis list. UmaChkCnt is 0 while the
// memory holds nothing; readers only test it above 0 and walk UmaChkArr to its end.
extern std::vector<UmaChkRec> UmaChkArr;
extern int32_t UmaChkCnt;

// Loads every horse-tick list of the day (U<dayKey>*.lst in appdata/CchkLst/<yyyymm>, by name)
// into the memory, which is emptied first on every call. Each list loads whole or not at all: a
// damaged list is left out with a log line, the others still load, and the result is False.
// UmaChkCnt counts the lists loaded. True also when the day has no list.
bool UmaChkCsvToMem(const std::string& dayKey);

// Writes the memory back: one list per race present in the memory (all its entries, in memory
// order, wherever they stand), numbers as plain decimals. Only races whose entries differ from
// what the last UmaChkCsvToMem loaded (or that it did not load) are written, so a list the bet
// window rewrote meanwhile is not overwritten with stale entries. Nothing when UmaChkCnt is 0 or
// the memory is empty. False (logged) when an entry's key is not a valid race key or a write
// fails; the other races are still written.
bool UmaChkMenToCsv();

}  // namespace kestrova
