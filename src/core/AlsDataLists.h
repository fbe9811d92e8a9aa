#pragma once

#include <string>
#include <vector>

namespace kestrova {

// The analysis items the program knows by code: their three-digit codes and names, index-aligned
// (54 entries, "000" 未選択 first). The settings dialog offers them for the TARGET frontier JV
// mark folders; the mark export reads them.
extern std::vector<std::string> AlsDataCDLst;
extern std::vector<std::string> AlsDataNMLst;

// Splits the two built-in comma-separated item lists into AlsDataCDLst and AlsDataNMLst.
void SplitAlsDataLists();

// The built-in lists themselves, without touching the globals.
std::vector<std::string> AlsDataCodes();
std::vector<std::string> AlsDataNames();

}  // namespace kestrova
