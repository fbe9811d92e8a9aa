/*
 * Reads the analysis settings from the settings file and turns them into weights, candidate
 * selections and titles, and finds the items that an analysis grid offers. The readers go through
 * readKey, which keeps a key that cannot be read apart from one that is blank; several results
 * depend on that difference. Text splitting, replacing and vertical writing are shared helpers,
 * used both for the settings and for the grid headers. Nothing is cached, so each call reads the
 * file again.
 */
#include "analysis/AnalysisSettings.h"

#include <exception>

#include "core/Grid.h"
#include "core/IniFile.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/WidthConversion.h"

namespace kestrova {

namespace {

std::optional<std::string> readKey(const std::string& iniPath, const std::string& key) {
    std::string value;
    if (!GetIniSetting(iniPath, kUseOpt2, key, "", value)) return std::nullopt;
    return value;
}

// Length of the UTF-8 sequence that starts with this byte.
size_t charLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or an invalid lead counts as one character, so a walk over damaged
    // text still moves forward.
    return 1;
}

}  // namespace

// The search resumes behind the inserted text, so a replacement that contains `from`, such as "]"
// to "]" plus CR LF, is not replaced again. `from` must not be empty: it would be found at every
// position and the loop would not end.
std::string ReplaceText(std::string text, std::string_view from, std::string_view to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::vector<std::string> Utf8Characters(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Clipped to the bytes left, for a text that ends in the middle of a character.
        const size_t n = std::min(charLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part.
std::vector<std::string> SplitText(std::string_view text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos = text.find(sep); pos != std::string_view::npos; pos = text.find(sep, start)) {
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

WeightSlots ReadWeightSlots(const std::string& iniPath) {
    WeightSlots slots;
    for (int n = 1; n <= 6; ++n) {
        if (auto jd = readKey(iniPath, "JD" + std::to_string(n))) slots.JDArr[n - 1] = Trim(*jd);
        if (auto jk = readKey(iniPath, "JK" + std::to_string(n))) slots.JKArr[n - 1] = Trim(*jk);
    }
    return slots;
}

Currency ColumnWeight(const std::string& code, const WeightSlots& slots) {
    for (size_t i = 0; i < slots.JDArr.size(); ++i) {
        // The first equal slot decides. If its JK value is not a number the weight is 1, and later
        // slots with the same code are not tried.
        if (slots.JDArr[i] != code) continue;
        return ParseCurrency(slots.JKArr[i]).value_or(Currency::fromInt(1));
    }
    return Currency::fromInt(1);
}

std::string CandidateSelection(std::string_view ckValue) {
    const std::vector<std::string> flags = SplitText(Trim(ckValue), ',');
    std::string selection;
    // The flag's position picks the name: "1,0,1" gives "◎▲". Lists shorter than eleven simply
    // leave the remaining positions out.
    for (size_t k = 0; k < flags.size() && k < kCandidatePositions.size(); ++k)
        if (Trim(flags[k]) == "1") selection += kCandidatePositions[k];
    return selection;
}

CandidateSetting ReadCandidateSetting(const std::string& iniPath, int k) {
    CandidateSetting setting;
    const auto value = readKey(iniPath, "CK" + std::to_string(k));
    if (!value) return setting;
    setting.read = true;
    const std::string trimmed = Trim(*value);
    setting.blank = trimmed.empty();
    if (!setting.blank) setting.selection = CandidateSelection(trimmed);
    return setting;
}

UserOptCheck CheckUserOptions(const std::string& iniPath) {
    const auto opt = readKey(iniPath, "USGNOPT");
    const bool dataSet = opt && !Trim(*opt).empty();
    bool anyAllZero = false;
    bool allBlank = true;
    for (int k = 1; k <= 3; ++k) {
        const std::string ck = Trim(readKey(iniPath, "CK" + std::to_string(k)).value_or(""));
        if (!ck.empty()) allBlank = false;
        const std::string digits = ReplaceText(ck, ",", "");
        // With the commas removed, "0,0,0" becomes "000" and counts as all zero, while a blank
        // list does not.
        if (!digits.empty() && digits.find_first_not_of('0') == std::string::npos) anyAllZero = true;
    }
    // With USGNOPT set, blank CK lists are accepted and only an all-zero one asks for the
    // settings. Without it, a single CK list that is not blank makes the answer Incomplete instead
    // of NotSet.
    if (dataSet && !anyAllZero) return UserOptCheck::Ok;
    return !dataSet && allBlank ? UserOptCheck::NotSet : UserOptCheck::Incomplete;
}

std::vector<UserTitle> ReadUserTitles(const std::string& iniPath) {
    std::vector<UserTitle> titles;
    for (int m = 10; m <= 1000; m += 10) {
        // Adding 10000 and dropping two digits pads the number to three: 10 gives "010" and 990
        // gives "990", while 1000 becomes 11000 and gives "000", which is why that key comes last.
        const std::string code = std::to_string(m + 10000).substr(2);
        const auto value = readKey(iniPath, "USGNTTL_" + code);
        // A missing key is only skipped, whereas a blank one ends the list.
        if (!value) continue;
        if (Trim(*value).empty()) break;
        titles.push_back({code, VerticalTitle(*value)});
    }
    return titles;
}

std::string VerticalTitle(std::string_view title) {
    std::string out;
    for (const std::string& c : Utf8Characters(ToWide(title))) out += (out.empty() ? "" : "\r\n") + c;
    return out;
}

std::string FlatTitle(std::string_view title) {
    std::string flat = ReplaceText(std::string(title), "\r", "");
    flat = ReplaceText(std::move(flat), "\n", "");
    return ReplaceText(std::move(flat), "｜", "ー");
}

std::vector<OfferedItem> OfferedItems(const Grid& preData) {
    std::vector<OfferedItem> items;
    if (preData.rows() <= 1) return items;
    for (int c = 0; c <= 150 && c < preData.cols(); ++c) {
        const std::string& header = preData.text(0, c);
        try {
            const int64_t bytes = AnsiLenB(header);
            if (bytes <= 4) continue;
            // The last four bytes are cut off so that a code cannot pass for the "_1" part.
            // "AB_1_030" is tested as "AB_1" and accepted; "AB_2_100" is tested as "AB_2" and
            // rejected, although its code begins with 1.
            if (AnsiMidB(header, 1, bytes - 4).find("_1") == std::string::npos) continue;
        } catch (const std::exception& e) {
            LogProcError("OfferedItems", e.what());
            // A header that cannot be measured or cut is logged and left out, and the other
            // columns are still examined.
            continue;
        }
        const std::vector<std::string> parts = SplitText(header, '_');
        if (parts.size() < 3) continue;
        // For "AB_1_030" the title comes from "AB" and the code is "030".
        items.push_back({c, parts[2], VerticalTitle(parts[0])});
    }
    return items;
}

}  // namespace kestrova
