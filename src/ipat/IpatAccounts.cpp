/*
 * Carries the three IPAT accounts between the settings file and the dialog's boxes. Load decodes
 * what Save encoded, Validate judges one box at a time, and CheckForOk looks at the chosen account
 * as a whole. Save and MemberTag share the tag keys: Save renews a tag when the credentials differ
 * from the stored ones, MemberTag makes one where none exists. Accounts count from 0 in the code
 * and from 1 in the key names.
 */
#include "ipat/IpatAccounts.h"

#include <random>

#include "core/Encoding.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova::ipat_account {

namespace {

constexpr const char* kSection = "IPAT_ENV";
// Indexed by Field, so the order must match the enum; the account's number is appended, as in
// "IpatInetID1".
constexpr const char* kKeys[kFields] = {"IpatInetName", "IpatInetID", "IpatKanyuNo", "IpatAnNo", "IpatParsNo"};
constexpr const char* kIncomplete[kAccounts] = {"選択した口座Ａは未設定項目があります！",
                                                "選択した口座Ｂは未設定項目があります！",
                                                "選択した口座Ｃは未設定項目があります！"};
constexpr const char* kOkTitle = "暗証番号設定";

constexpr const char* kMemberTagKey = "IpatMemberTag";

// 16 random hexadecimal digits: nothing of the member's numbers.
std::string newMemberTag() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string tag;
    // Both ends of the distribution are included, so 0 to 15 reaches each of the sixteen digits.
    for (int k = 0; k < 16; ++k) tag += "0123456789abcdef"[digit(random)];
    return tag;
}

// The stored INET-ID and subscriber number of account `n` ("1".."3"), decoded; empty when unset
// or unreadable.
std::string storedMember(const std::string& ini, const std::string& n) {
    // Each value ends in a line break, so that "12" and "3" cannot look like "1" and "23". Save
    // builds its side of the comparison in the same form.
    std::string member;
    for (int f : {InetId, KanyuNo}) {
        std::string v;
        GetIniSetting(ini, kSection, std::string(kKeys[f]) + n, "", v);
        v = Trim(v);
        try {
            member += (v.empty() ? std::string() : ConvHexStr(v, 1)) + "\n";
        } catch (const std::exception&) {
            // An undecodable value counts as empty, so saving a filled-in one over it renews the
            // tag.
            member += "\n";
        }
    }
    return member;
}

// Counts UTF-16 units, not bytes: a full-width letter is three bytes in UTF-8 but counts as one.
size_t characters(const std::string& text) { return Utf8ToUtf16(text).size(); }

// True for an empty text too; Validate tests the length beside it.
bool halfWidthDigits(const std::string& text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

Accounts Load() {
    AppLog.TraceLog("frmIpatCfg:FormsIni");
    Accounts a;
    const std::string ini = IniFilePath();
    std::string use;
    GetIniSetting(ini, kSection, "UseIpat", "", use);
    use = Trim(use);
    if (use == "1") a.chosen = 1;
    if (use == "2") a.chosen = 2;
    for (int i = 0; i < kAccounts; ++i) {
        const std::string n = std::to_string(i + 1);
        for (int f = 0; f < kFields; ++f) {
            std::string v;
            if (!GetIniSetting(ini, kSection, std::string(kKeys[f]) + n, "", v)) continue;
            v = Trim(v);
            if (v.empty()) continue;
            if (f == Name) {
                a.boxes[i][f] = v;
                continue;
            }
            // Each value has its own try, so a damaged one costs only its own box and the rest
            // still load.
            try {
                a.boxes[i][f] = ConvHexStr(v, 1);
            } catch (const std::exception& e) {
                LogProcError("frmIpatCfg:FormsIni", std::string(kKeys[f]) + n + ": " + e.what());
            }
        }
    }
    return a;
}

std::optional<Notice> Validate(Field field, const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    switch (field) {
        case InetId:
            if (characters(t) == 8) return std::nullopt;
            return Notice{"INET-IDは８桁(半角)で設定して下さい！", "INET-ID設定"};
        case KanyuNo:
            // The size is in bytes, which equals the number of digits only for half-width ones:
            // eight full-width digits take 24 bytes and are refused.
            if (t.size() == 8 && halfWidthDigits(t)) return std::nullopt;
            return Notice{"加入者番号は８桁の数字(半角)で設定して下さい！", "加入者番号設定"};
        case AnNo:
            if (t.size() == 4 && halfWidthDigits(t)) return std::nullopt;
            return Notice{"暗証番号は４桁の数字(半角)で設定して下さい！", "暗証番号設定"};
        case ParsNo:
            if (t.size() == 4 && halfWidthDigits(t)) return std::nullopt;
            return Notice{"P-ARS番号は４桁の数字(半角)で設定して下さい！", "P-ARS番号設定"};
        case Name: break;
    }
    return std::nullopt;
}

std::optional<Notice> CheckForOk(const Accounts& accounts) {
    // Must come before the lookup below, which would index outside the array with -1.
    if (accounts.chosen < 0 || accounts.chosen >= kAccounts) return Notice{"IPAT口座が未選択です！", kOkTitle};
    const auto& boxes = accounts.boxes[accounts.chosen];
    // Relies on the enum's order: InetId to ParsNo are the four account values, and the display
    // name before them may stay empty.
    for (int f = InetId; f <= ParsNo; ++f)
        if (Trim(boxes[f]).empty()) return Notice{kIncomplete[accounts.chosen], kOkTitle};
    return std::nullopt;
}

bool Save(const Accounts& accounts) {
    const std::string ini = IniFilePath();
    // With no account chosen, UseIpat keeps its stored value and the boxes are still written.
    if (accounts.chosen >= 0 && accounts.chosen < kAccounts &&
        !WriteIniSetting(ini, kSection, "UseIpat", std::to_string(accounts.chosen)))
        return false;
    for (int i = 0; i < kAccounts; ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string member =
            Trim(accounts.boxes[i][InetId]) + "\n" + Trim(accounts.boxes[i][KanyuNo]) + "\n";
        // Compared before the loop below overwrites the stored values, or no change would ever be
        // seen. The new tag is also written first: if a later write fails, old credentials may
        // have a new tag, but new credentials never stand under the old one.
        if (member != storedMember(ini, n) &&
            !WriteIniSetting(ini, kSection, kMemberTagKey + n, newMemberTag()))
            return false;
        for (int f = 0; f < kFields; ++f) {
            const std::string value = Trim(accounts.boxes[i][f]);
            const std::string stored = f == Name ? value : ConvHexStr(value, 0);
            if (!WriteIniSetting(ini, kSection, std::string(kKeys[f]) + n, stored)) return false;
        }
    }
    return true;
}

std::string MemberTag(const std::string& slot) {
    if (slot != "0" && slot != "1" && slot != "2") return "";
    const std::string ini = IniFilePath();
    // Slots count from 0 and keys from 1, so slot "2" reads IpatMemberTag3.
    const std::string key = kMemberTagKey + std::to_string(slot[0] - '0' + 1);
    std::string tag;
    GetIniSetting(ini, kSection, key, "", tag);
    tag = Trim(tag);
    if (!tag.empty()) return tag;
    tag = newMemberTag();
    // A tag that could not be stored is not handed out, since the next call would make a different
    // one.
    return WriteIniSetting(ini, kSection, key, tag) ? tag : std::string();
}

}  // namespace kestrova::ipat_account
