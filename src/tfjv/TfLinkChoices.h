#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

// The choices of the export window frmTFLink without the window: its list items with their
// hidden keys, the settings TFJV_DTSL and TFJV_YSCM, and the check of the ticks.

// An item whose key is out of sight: the caption, 50 blanks, the key.
std::string HiddenKeyItem(const std::string& caption, const std::string& key);
// The last `n` bytes of an item, trimmed (keys are ASCII).
std::string ItemKey(const std::string& item, size_t n);

// "TF10mm.html" .. "TF20mm.html".
std::vector<std::string> TfPageTemplates();

// lst_ThisW: the past start years of the first ten templates up to `currentYY` (two digits), then
// one item per line of `analysisDaysText` ("2026年03月22日"), up to the first empty line.
std::vector<std::string> ThisWItems(const std::vector<std::string>& templates, const std::string& analysisDaysText,
                                    const std::string& currentYY);
// lst_DataSel: the Orvel index (key "910"), then the items 010..470 of the code and name lists.
std::vector<std::string> DataSelItems(const std::vector<std::string>& codes, const std::vector<std::string>& names);
// lst_YKcom: forecast and result comment of 001, 003, 004, 005, 006 (10 items).
std::vector<std::string> YKcomItems(const std::vector<std::string>& codes, const std::vector<std::string>& names);

// TFJV_DTSL: "000" and one flag per lst_DataSel item (51 characters); the older 50-character
// form has no Orvel flag. Any other value ticks nothing.
std::vector<bool> DtslTicks(const std::string& value, size_t items);
std::string DtslText(const std::vector<bool>& ticks);
// TFJV_YSCM: one flag per lst_YKcom item (10 characters).
std::vector<bool> YscmTicks(const std::string& value, size_t items);
std::string YscmText(const std::vector<bool>& ticks);

// The result of lst_ThisW_Chk.
struct ThisWCheck {
    enum class Focus { None, ThisW, DataSel };
    bool ok = false;
    std::string message;  // the refusal, "" when ok
    Focus focus = Focus::None;
    int16_t ThisWMode = 0;
    std::string PastStartYY;
};
// Checks the ticked keys of lst_ThisW and whether any data or comment item is ticked.
ThisWCheck lst_ThisW_Chk(const std::vector<std::string>& tickedKeys, bool anyData, bool anyComment);

}  // namespace kestrova
