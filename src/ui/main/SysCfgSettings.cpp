/*
 * Moves the settings dialog's values between its controls, the program's globals and the settings
 * file. FormsIni fills a SysCfgValues from the globals, InpChk checks the number boxes, and
 * OptIniSet puts the checked values back into the globals and writes their keys. InpChk and
 * OptIniSet read numbers through the same NumberBoxValue, and loading and saving both map the mark
 * boxes through TfjvMarkItems, so a change to either helper affects both sides. NumberBoxLostFocus
 * and ChooseTfjvFolder each serve a single field.
 */
#include "ui/main/SysCfgSettings.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <string_view>

#include "core/Currency.h"
#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {

namespace {

constexpr const char* kNumberMessage = "数字を入力して下さい。";
constexpr const char* kRangeMessage = "オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。";

// Takes the last three bytes, so a multibyte name in front of the code does no harm; an item
// shorter than that comes back whole.
std::string itemCode(const std::string& item) {
    return item.size() >= 3 ? item.substr(item.size() - 3) : item;
}

// Writes one key; a failed write is logged and the caller goes on.
void writeKey(const std::string& ini, const char* section, const std::string& key, const std::string& value) {
    if (!WriteIniSetting(ini, section, key, value))
        LogProcError("OptIniSet", std::string(section) + " " + key + " を書き込めませんでした。");
}

std::string flag(bool on) {
    return on ? "1" : "0";
}

// A text that NumberBoxValue refuses becomes 0 here without a message, which is why InpChk has to
// run first.
Currency boxCurrency(const std::string& text, const SysCfgBox& box) {
    return Currency::fromInt(NumberBoxValue(text, box).value_or(0));
}

// Compares in lower case, so "tfjv.exe" is also found on a file system that tells cases apart. A
// folder that is missing or cannot be opened gives false.
bool fileExistsIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    auto lower = [](std::string s) {
        // std::tolower is undefined for negative values other than EOF, and a plain char can be
        // negative for the bytes of a Japanese name, hence the unsigned char parameter.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string wanted = lower(std::string(name));
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // A folder that happens to bear the wanted name does not count, only a regular file.
        if (lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> TfjvMarkItems() {
    const std::vector<std::string> codes = AlsDataCodes(), names = AlsDataNames();
    std::vector<std::string> items;
    for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
        // Beyond the skipped entries a position in this list is lower than in AlsDataCodes, so a
        // box index must be turned into a code through this list and not through AlsDataCodes.
        if (codes[i] == "005" || codes[i] == "006") continue;
        items.push_back(names[i] + std::string(50, ' ') + codes[i]);
    }
    return items;
}

int NumberBoxMaxLength(const SysCfgBox& box) {
    if (box.kind == SysCfgBox::OPT) return box.index == 0 ? 9 : 2;
    return 6;
}

std::optional<long long> NumberBoxValue(const std::string& text, const SysCfgBox& box) {
    const std::string t = Trim(text);
    // The length is taken after trimming. It also bounds the sum below: at most nine digits,
    // 999999999, which cannot overflow.
    if (t.empty() || static_cast<int>(t.size()) > NumberBoxMaxLength(box)) return std::nullopt;
    long long value = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        // "42" goes 0, 4, 4 * 10 + 2 = 42. Leading zeros are accepted, so "007" gives 7, while a
        // sign, a point or a comma was refused above.
        value = value * 10 + (c - '0');
    }
    return value;
}

bool FormsIni(SysCfgValues& values) {
    try {
        // Has to come first, because the lines below copy globals that it re-reads. If something
        // throws later, the fields filled so far stay filled, so the caller must look at the
        // result.
        OptIniGet();
        for (int n = 0; n < 8; ++n) {
            values.txtOZF[n] = OZF_F[n].toString();
            values.txtOZT[n] = OZF_T[n].toString();
        }
        // Only the exact value 1 ticks a box; another stored number shows as unticked, and
        // OptIniSet then saves it as 0.
        values.chkCfg = {IpatVoteMode == 1, AutoRefundGetMode == 1, DataAnlsOpenMode == 1, WRPOpenMode == 1,
                         CORVANE == 1};
        values.txtOPT[0] = SOUZAN.toString();
        values.txtOPT[1] = KMKEISU.toString();
        values.txtOPT[2] = OZCHK.toString();
        SplitAlsDataLists();
        values.txtOPT[3] = TFJV_Path;
        const std::vector<std::string> items = TfjvMarkItems();
        for (size_t k = 0; k < values.cmb_TFJV_SGN.size(); ++k) {
            values.cmb_TFJV_SGN[k] = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                // Matches by code and not by position; without a match the 0 set above remains.
                if (itemCode(items[i]) == TFJV_SGN[k]) {
                    values.cmb_TFJV_SGN[k] = static_cast<int>(i);
                    break;
                }
            }
        }
        values.opt_KJN2 = KJN_MODE != 0;
        return true;
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:FormsIni", e.what());
        return false;
    }
}

InpChkResult InpChk(const SysCfgValues& values) {
    auto fail = [](const char* message, SysCfgBox box) { return InpChkResult{false, message, box}; };
    try {
        // Stops at index 2, since txtOPT[3] is the folder path and not a number.
        for (int i = 0; i < 3; ++i) {
            const SysCfgBox box{SysCfgBox::OPT, i};
            if (!NumberBoxValue(values.txtOPT[i], box)) return fail(kNumberMessage, box);
        }
        for (int n = 0; n < 8; ++n) {
            const SysCfgBox lowBox{SysCfgBox::OZF, n}, highBox{SysCfgBox::OZT, n};
            const auto low = NumberBoxValue(values.txtOZF[n], lowBox);
            if (!low) return fail(kNumberMessage, lowBox);
            const auto high = NumberBoxValue(values.txtOZT[n], highBox);
            if (!high) return fail(kNumberMessage, highBox);
            // Equal bounds fail as well: 5 and 5 is refused, 5 and 6 passes.
            if (!(*low < *high)) return fail(kRangeMessage, highBox);
        }
        return {};
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:InpChk", e.what());
        // After an exception the check fails with an empty message and the focus on the default
        // box, OPT 0.
        return {false, {}, {}};
    }
}

// Each item's global is set just before its key is written, so an exception leaves the earlier
// items stored and the later ones unchanged.
void OptIniSet(const SysCfgValues& values) {
    try {
        const std::string ini = IniFilePath();
        int16_t* const modes[] = {&IpatVoteMode, &AutoRefundGetMode, &DataAnlsOpenMode, &WRPOpenMode};
        const char* const modeKeys[] = {"IpatVoteMode", "AutoRefundGetMode", "DataAnlsOpenMode",
                                        "WRPOpenMode"};
        // modes, modeKeys and the first four chkCfg entries run in the same order and must be
        // changed together. The fifth, CORVANE, is handled at the end because of its message.
        for (int i = 0; i < 4; ++i) {
            *modes[i] = values.chkCfg[i] ? 1 : 0;
            writeKey(ini, "USE_OPT1", modeKeys[i], flag(values.chkCfg[i]));
        }
        SOUZAN = boxCurrency(values.txtOPT[0], {SysCfgBox::OPT, 0});
        writeKey(ini, "USE_OPT1", "SOUZAN", Trim(values.txtOPT[0]));
        KMKEISU = boxCurrency(values.txtOPT[1], {SysCfgBox::OPT, 1});
        writeKey(ini, "USE_OPT1", "KMKEISU", Trim(values.txtOPT[1]));
        for (int n = 0; n < 8; ++n) {
            OZF_F[n] = boxCurrency(values.txtOZF[n], {SysCfgBox::OZF, n});
            writeKey(ini, "USE_OPT1", "OZF" + std::to_string(n) + "F", Trim(values.txtOZF[n]));
        }
        for (int n = 0; n < 8; ++n) {
            OZF_T[n] = boxCurrency(values.txtOZT[n], {SysCfgBox::OZT, n});
            writeKey(ini, "USE_OPT1", "OZF" + std::to_string(n) + "T", Trim(values.txtOZT[n]));
        }

        OZCHK = boxCurrency(values.txtOPT[2], {SysCfgBox::OPT, 2});
        writeKey(ini, "USE_ENV", "OZCHK", Trim(values.txtOPT[2]));
        KJN_MODE = values.opt_KJN2 ? 1 : 0;
        writeKey(ini, "USE_ENV", "KJN_MODE", flag(values.opt_KJN2));

        TFJV_Path = values.txtOPT[3];
        writeKey(ini, "USE_OPT5", "TFJV_Path", TFJV_Path);
        const std::vector<std::string> items = TfjvMarkItems();
        for (size_t k = 0; k < values.cmb_TFJV_SGN.size(); ++k) {
            const int i = values.cmb_TFJV_SGN[k];
            // An index outside the list, such as -1 for no selection, is stored as "000".
            TFJV_SGN[k] = i >= 0 && static_cast<size_t>(i) < items.size() ? itemCode(items[i]) : "000";
            // The key numbers start at 2, so the seven boxes write TFJV_SGN2 to TFJV_SGN8.
            writeKey(ini, "USE_OPT5", "TFJV_SGN" + std::to_string(k + 2), TFJV_SGN[k]);
        }

        const int16_t corvane = values.chkCfg[4] ? 1 : 0;
        // Must be compared before CORVANE is overwritten below, or a change would never be
        // noticed.
        if (corvane != CORVANE) {
            MsgInfo(corvane == 1 ? "Corvane参加設定を『参加する』に設定されました。\r\n"
                                   "機能を有効にする為、『Kestrova』を再起動して下さい。"
                                 : "Corvane参加設定を『参加しない』に設定されました。\r\n"
                                   "機能を無効にする為、『Kestrova』を再起動して下さい。");
        }
        CORVANE = corvane;
        writeKey(ini, "USE_OPT4", "CORVANE", flag(values.chkCfg[4]));
    } catch (const std::exception& e) {
        LogProcError("OptIniSet", e.what());
    }
}

std::string NumberBoxLostFocus(const std::string& text) {
    // Digits grouped by threes: "1,234" or "12,345,678", nothing else.
    const std::string t = Trim(text);
    const size_t first = t.find(',');
    if (first == std::string::npos || first == 0 || first > 3) return text;
    std::string digits;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // In "12,345,678" the first comma is at 2, so commas belong at 2, 6 and 10, and digits
        // everywhere else.
        const bool commaPlace = i >= first && (i - first) % 4 == 0;
        if (commaPlace ? c != ',' : (c < '0' || c > '9')) return text;
        if (!commaPlace) digits += c;
    }
    // The last group needs three digits too: "1,000" has 5 - 1 = 4 and passes, "1,00" has 3 and
    // stays as typed.
    if ((t.size() - first) % 4 != 0) return text;
    return digits;
}

TfjvFolderChoice ChooseTfjvFolder(std::string& folder) {
    try {
        const std::optional<std::string> chosen =
            TryBrowseFolder("[TARGET frontier JV] がインストールされてるフォルダを指定して下さい。", "/");
        if (!chosen || chosen->empty()) return TfjvFolderChoice::Cancelled;
        if (fileExistsIgnoringCase(*chosen, "TFJV.EXE")) {
            folder = *chosen;
            return TfjvFolderChoice::Chosen;
        }
        MsgInfo("[TARGET frontier JV] がインストールされてないフォルダです。\r\n確認して下さい。");
        return TfjvFolderChoice::NotInstalled;
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:cmd_TFJV_SGN_Click", e.what());
        return TfjvFolderChoice::Cancelled;
    }
}

}  // namespace kestrova
