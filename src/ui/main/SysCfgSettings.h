#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/AlsDataLists.h"

namespace kestrova {

// The items the seven mark boxes offer (every item but 005 and 006, 52 in list order): the name,
// 50 blanks and the code, so that the code is the item's last three characters.
std::vector<std::string> TfjvMarkItems();

// The values the settings dialog shows, as its controls hold them.
struct SysCfgValues {
    std::array<bool, 5> chkCfg{};  // IpatVoteMode, AutoRefundGetMode, DataAnlsOpenMode, WRPOpenMode, CORVANE
    std::array<std::string, 4> txtOPT;  // SOUZAN, KMKEISU, OZCHK, TFJV_Path
    std::array<std::string, 8> txtOZF;  // lower odds bound per SikiCD
    std::array<std::string, 8> txtOZT;  // upper odds bound per SikiCD
    bool opt_KJN2 = false;              // false: opt_KJN1 (blue text) is selected
    std::array<int, 7> cmb_TFJV_SGN{};  // selected item of each mark box (index into TfjvMarkItems)
};

// One number box of the dialog.
struct SysCfgBox {
    enum Kind { OPT, OZF, OZT } kind = OPT;
    int index = 0;
    bool operator==(const SysCfgBox&) const = default;
};

// The number boxes' longest texts: txtOPT(0) 9 characters, txtOPT(1) and (2) 2, the odds bounds 6.
int NumberBoxMaxLength(const SysCfgBox& box);

// Fills `values` from the settings: re-reads USE_OPT1 and USE_OPT4 (OptIniGet), then takes every
// value from its global (the USE_ENV and USE_OPT5 globals as the main window loaded them). A mark
// code that is not offered leaves its box at item 0 (000 未選択). False after an error (logged as
// "frmSysCfg:FormsIni<<…>>").
bool FormsIni(SysCfgValues& values);

// The result of the input check: the first failing box and its message, or ok.
struct InpChkResult {
    bool ok = true;
    std::string message;
    SysCfgBox focus;
};

// Checks the number boxes in this order: txtOPT(0), (1), (2), then per bet type its lower bound,
// its upper bound and that the lower bound is below the upper one. A box must hold a whole number
// from 0 to the largest its length allows (blanks around it are ignored), else
// "数字を入力して下さい。"; bounds in the wrong order (or equal) give
// "オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。" on the upper bound.
InpChkResult InpChk(const SysCfgValues& values);

// The whole number a checked number box holds.
std::optional<long long> NumberBoxValue(const std::string& text, const SysCfgBox& box);

// Stores every value into its global and writes its key to the settings file, in the order
// USE_OPT1, USE_ENV, USE_OPT5, USE_OPT4. A change of the contest box first shows its restart
// message. The values must have passed InpChk. A key that cannot be written is logged
// ("OptIniSet<<…>>") and the others are still written.
void OptIniSet(const SysCfgValues& values);

// What a number box keeps when the focus leaves it: thousands commas in their proper places are
// dropped ("1,000" gives "1000"); any other text stays as typed, for InpChk to refuse.
std::string NumberBoxLostFocus(const std::string& text);

// The folder picker of the TARGET frontier JV folder.
enum class TfjvFolderChoice { Cancelled, Chosen, NotInstalled };
// Opens the folder picker with the prompt "[TARGET frontier JV]
// がインストールされてるフォルダを指定して下さい。" at the file system's root. Cancelled: nothing changes. A
// folder holding "TFJV.EXE" is put into `folder`; any other folder shows "[TARGET frontier JV]
// がインストールされてないフォルダです。\r\n確認して下さい。" and keeps `folder`.
TfjvFolderChoice ChooseTfjvFolder(std::string& folder);

}  // namespace kestrova
