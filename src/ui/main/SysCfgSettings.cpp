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

std::vector<std::string> AlsDataCDLst;
std::vector<std::string> AlsDataNMLst;

namespace {

constexpr const char* kCodeList =
    "000,001,002,003,004,005,006,010,020,030,040,050,060,070,080,090,100,110,120,130,140,150,160,170,180,190,"
    "200,210,220,230,240,250,260,270,280,290,300,310,320,330,340,350,360,370,380,390,400,410,420,430,440,450,"
    "460,470";
constexpr const char* kNameList =
    "未選択,システム印,ユーザー印,激走印,Tarsel,Quenza,放牧先（ランク）・入厩日,ＩＤＭ,騎手指数,情報指数,"
    "総合指数,"
    "上昇度,人気指数,調教指数,厩舎指数,調教矢印コード,厩舎評価コード,騎手期待単勝率,騎手期待連対率,"
    "騎手期待３着内率,激走指数,テン指数,ペース指数,上がり指数,位置指数,速度指数,展開指数,万券指数,追切指数,"
    "仕上指数,仕上指数変化,ＣＩＤ調教素点,ＣＩＤ厩舎素点,ＣＩＤ素点,ＣＩＤ,父馬産駒芝連対率,父馬産駒ダ連対率,"
    "母父馬産駒芝連対率,母父馬産駒ダ連対率,騎手距離単勝率,騎手距離連対率,騎手距離３着内率,"
    "騎手トラック距離単勝率,騎手トラック距離連対率,騎手トラック距離３着内率,騎手調教師別単勝率,"
    "騎手調教師別連対率,騎手調教師別３着内率,騎手馬主別単勝率,騎手馬主別連対率,騎手馬主別３着内率,"
    "調教師馬主別単勝率,調教師馬主別連対率,調教師馬主別３着内率";

constexpr const char* kNumberMessage = "数字を入力して下さい。";
constexpr const char* kRangeMessage = "オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。";

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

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

Currency boxCurrency(const std::string& text, const SysCfgBox& box) {
    return Currency::fromInt(NumberBoxValue(text, box).value_or(0));
}

bool fileExistsIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string wanted = lower(std::string(name));
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec)) return true;
    }
    return false;
}

}  // namespace

void SplitAlsDataLists() {
    AlsDataCDLst = split(kCodeList);
    AlsDataNMLst = split(kNameList);
}

std::vector<std::string> TfjvMarkItems() {
    const std::vector<std::string> codes = split(kCodeList), names = split(kNameList);
    std::vector<std::string> items;
    for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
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
    if (t.empty() || static_cast<int>(t.size()) > NumberBoxMaxLength(box)) return std::nullopt;
    long long value = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool FormsIni(SysCfgValues& values) {
    try {
        OptIniGet();
        for (int n = 0; n < 8; ++n) {
            values.txtOZF[n] = OZF_F[n].toString();
            values.txtOZT[n] = OZF_T[n].toString();
        }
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
            if (!(*low < *high)) return fail(kRangeMessage, highBox);
        }
        return {};
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:InpChk", e.what());
        return {false, {}, {}};
    }
}

void OptIniSet(const SysCfgValues& values) {
    try {
        const std::string ini = IniFilePath();
        int16_t* const modes[] = {&IpatVoteMode, &AutoRefundGetMode, &DataAnlsOpenMode, &WRPOpenMode};
        const char* const modeKeys[] = {"IpatVoteMode", "AutoRefundGetMode", "DataAnlsOpenMode",
                                        "WRPOpenMode"};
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
            TFJV_SGN[k] = i >= 0 && static_cast<size_t>(i) < items.size() ? itemCode(items[i]) : "000";
            writeKey(ini, "USE_OPT5", "TFJV_SGN" + std::to_string(k + 2), TFJV_SGN[k]);
        }

        const int16_t corvane = values.chkCfg[4] ? 1 : 0;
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
        const bool commaPlace = i >= first && (i - first) % 4 == 0;
        if (commaPlace ? c != ',' : (c < '0' || c > '9')) return text;
        if (!commaPlace) digits += c;
    }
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
