/*
 * Builds list entries that carry their key behind the caption, turns ticks into flag strings for
 * the settings and back, and decides whether a choice of ticks can be exported. The functions
 * share no state, and each works only on its arguments. The flag strings hold no keys, only
 * positions, so the order in which the item functions build their lists must stay in step with
 * settings already stored.
 */
#include "tfjv/TfLinkChoices.h"

#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova {

std::string HiddenKeyItem(const std::string& caption, const std::string& key) {
    return caption + std::string(50, ' ') + key;
}

std::string ItemKey(const std::string& item, size_t n) {
    // A shorter key is still found with a larger n, because the blanks before it are trimmed: 13
    // bytes give "TF260322.html" whole, and "TF15mm.html" after two blanks are removed.
    return Trim(item.size() > n ? item.substr(item.size() - n) : item);
}

std::vector<std::string> TfPageTemplates() {
    std::vector<std::string> templates;
    for (int yy = 10; yy <= 20; ++yy) templates.push_back("TF" + std::to_string(yy) + "mm.html");
    return templates;
}

std::vector<std::string> ThisWItems(const std::vector<std::string>& templates, const std::string& analysisDaysText,
                                    const std::string& currentYY) {
    std::vector<std::string> items;
    for (size_t i = 0; i < templates.size() && i < 10; ++i) {
        const std::string yy = templates[i].substr(2, 2);
        // Stops at the first later year, so the templates must be in ascending order. Comparing as
        // text works because both sides have two digits: "15" offers 2010 to 2015.
        if (yy > currentYY) break;
        items.push_back(HiddenKeyItem("20" + yy + "年01月～先週（過去データ）", templates[i]));
    }
    size_t start = 0;
    while (start < analysisDaysText.size()) {
        size_t end = analysisDaysText.find("\r\n", start);
        if (end == std::string::npos) end = analysisDaysText.size();
        const std::string line = analysisDaysText.substr(start, end - start);
        if (line.empty()) break;
        // Steps over the line break. After the last line this lies beyond the end of the text,
        // which ends the loop.
        start = end + 2;
        std::string digits;
        for (const char c : line)
            if (c >= '0' && c <= '9') digits += c;
        if (digits.size() != 8) {
            AppLog.WarnLog("frmTFLink:InitF: the analysis day \"" + line + "\" is not a date; not offered");
            continue;
        }
        // The digits "20260322" lose their century and give the key "TF260322.html".
        items.push_back(HiddenKeyItem(line + "（今週データ）", "TF" + digits.substr(2) + ".html"));
    }
    return items;
}

std::vector<std::string> DataSelItems(const std::vector<std::string>& codes, const std::vector<std::string>& names) {
    std::vector<std::string> items{HiddenKeyItem("Orvel指数（ORVL010）", "910")};
    // The first seven codes are left out, and the shorter of the two lists sets the end.
    for (size_t i = 7; i < codes.size() && i < names.size(); ++i)
        items.push_back(HiddenKeyItem(names[i] + "（KSTV" + codes[i] + "）", codes[i]));
    return items;
}

std::vector<std::string> YKcomItems(const std::vector<std::string>& codes, const std::vector<std::string>& names) {
    std::vector<std::string> items;
    // The outer loop fixes the order of the items, whatever the order of the code list.
    for (const char* code : {"001", "003", "004", "005", "006"}) {
        for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
            if (codes[i] != code) continue;
            items.push_back(HiddenKeyItem(names[i] + "(予想コメントへ出力)", codes[i]));
            // Both items of a code have the same key, so only the position tells them apart:
            // counted from 0, forecasts are even and results odd.
            items.push_back(HiddenKeyItem(names[i] + "(結果コメントへ出力)", codes[i]));
        }
    }
    return items;
}

std::vector<bool> DtslTicks(const std::string& value, size_t items) {
    std::vector<bool> ticks(items, false);
    const std::string v = Trim(value);
    if (v.size() == 50) {
        // Character 3 belongs to item 1 here and character 49 to item 47, while item 0 stays
        // unticked. In the longer form below, character 3 belongs to item 0.
        for (size_t i = 3; i <= 49; ++i)
            if (i - 2 < items) ticks[i - 2] = v[i] == '1';
    } else if (v.size() == 51) {
        for (size_t i = 3; i <= 50; ++i)
            if (i - 3 < items) ticks[i - 3] = v[i] == '1';
    }
    return ticks;
}

// Only 48 ticks give the 51 characters that DtslTicks reads back with item 0 included.
std::string DtslText(const std::vector<bool>& ticks) {
    std::string text = "000";
    for (const bool on : ticks) text += on ? '1' : '0';
    return text;
}

std::vector<bool> YscmTicks(const std::string& value, size_t items) {
    std::vector<bool> ticks(items, false);
    const std::string v = Trim(value);
    if (v.size() == 10)
        for (size_t j = 0; j < 10 && j < items; ++j) ticks[j] = v[j] == '1';
    return ticks;
}

std::string YscmText(const std::vector<bool>& ticks) {
    std::string text;
    for (const bool on : ticks) text += on ? '1' : '0';
    return text;
}

ThisWCheck lst_ThisW_Chk(const std::vector<std::string>& tickedKeys, bool anyData, bool anyComment) {
    AppLog.TraceLog("frmTFLink:lst_ThisW_Chk");
    ThisWCheck check;
    int pastCount = 0;
    bool thisWeek = false;
    for (const std::string& key : tickedKeys) {
        // The key's length tells the kinds apart: "TF15mm.html" has 11 characters and is past data
        // with start year "15", "TF260322.html" has 13 and is a day of this week.
        if (key.size() == 11) {
            ++pastCount;
            check.PastStartYY = key.substr(2, 2);
        } else if (key.size() == 13) {
            thisWeek = true;
        }
    }
    auto refuse = [&check](const char* message, ThisWCheck::Focus focus) {
        check.message = message;
        check.focus = focus;
        return check;
    };
    if (pastCount == 0 && !thisWeek)
        return refuse("開催日データが未選択です。確認して下さい。", ThisWCheck::Focus::ThisW);
    if (pastCount >= 2)
        return refuse("過去データは複数できません。\r\n\r\n開始開催年月を確認して選択下さい。", ThisWCheck::Focus::ThisW);
    if (pastCount == 1 && thisWeek)
        return refuse("過去データと今週データは同時に選択できません。", ThisWCheck::Focus::ThisW);
    // The refusals above leave either exactly one past item or one or more days of this week, so
    // the mode is 0 for past data and 1 for this week.
    check.ThisWMode = pastCount == 1 ? 0 : 1;
    if (!anyData && !anyComment)
        return refuse("出力データ（指数）と予想／結果コメント出力データが未選択です。どれか１つは選択して下さい。",
                      ThisWCheck::Focus::DataSel);
    check.ok = true;
    return check;
}

}  // namespace kestrova
