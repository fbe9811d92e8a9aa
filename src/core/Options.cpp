/*
 * Fills the global options and the chosen IPAT account from the settings file. OptIniGet reads the
 * options through small loaders that tell a failed read, a blank key and a bad value apart, so one
 * bad key does not stop the rest. SetIPATInfo first picks the account number, then reads that
 * account's keys and turns the stored hex back into clear text with ConvHexStr. IsAdminUser
 * compares the loaded IpatInetId and the member mail with fixed lists, so it needs SetIPATInfo to
 * have run before the account can match.
 */
#include "core/Options.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova {

// These starting values hold only until OptIniGet runs and are not the key defaults: IpatVoteMode
// starts at 0, but a missing key sets it to 1.
int16_t IpatVoteMode = 0;
// Starts at the key's own default, so the wait is not 0 before the options are loaded.
int32_t IpatSettleSec = 60;
int16_t AutoRefundGetMode = 0;
int16_t DataAnlsOpenMode = 0;
int16_t WRPOpenMode = 0;
Currency SOUZAN;
Currency KMKEISU;
// Index i belongs to the keys "OZF<i>F" and "OZF<i>T".
std::array<Currency, 8> OZF_F{};
std::array<Currency, 8> OZF_T{};
int16_t CORVANE = 0;
int32_t CORVANEHDID = 0;
std::string CORVANEHDNM;

// Counts from 0, while the key names in the settings file count from 1: account "0" uses the keys
// ending in "1".
std::string IpatAcctNo;
std::string IpatAcctName;
std::string IpatInetId;
std::string IpatKanyuNo;
std::string IpatAnNo;
std::string IpatParsNo;
std::array<std::string, 3> IpatAcctNames;

namespace {

// Shown when an account has no stored name; the index is the account number 0 to 2.
const char* const kDefaultAccountNames[] = {"口座A", "口座B", "口座C"};
// Compared as exact text, so a difference in case or an extra blank means no match.
const char* const kStaffInetIds[] = {"K7TR2WQX", "ZN4HM8PD"};
const char* const kStaffMails[] = {"staff.desk@kestrova.jp", "op@kestrova.jp"};

// Reads a key trimmed; false when the read itself failed.
bool readTrimmed(const std::string& ini, const char* section, const std::string& key, std::string& out) {
    std::string v;
    if (!GetIniSetting(ini, section, key, "", v)) return false;
    out = Trim(v);
    return true;
}

// Logs the key name but not the value, so a mistyped entry does not end up in the log.
void warnBadValue(const std::string& key) {
    AppLog.WarnLog("OptIniGet<<" + key + " の値が正しくありません。既定値を使用します。>>");
}

// There are three outcomes: a failed read leaves target as it was, a blank value gives def
// silently, and a value that does not convert gives def with a warning. The limits come from Int,
// so "40000" is rejected for an int16_t (at most 32767) instead of being cut down by the cast.
template <typename Int>
void loadInt(const std::string& ini, const char* section, const std::string& key, Int def, Int& target) {
    std::string v;
    if (!readTrimmed(ini, section, key, v)) return;
    if (v.empty()) {
        target = def;
        return;
    }
    const auto n = ParseWholeNumber(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
    if (n) {
        target = static_cast<Int>(*n);
    } else {
        warnBadValue(key);
        target = def;
    }
}

// Follows the same three outcomes as loadInt, with no range limit of its own.
void loadCurrency(const std::string& ini, const char* section, const std::string& key, Currency def,
                  Currency& target) {
    std::string v;
    if (!readTrimmed(ini, section, key, v)) return;
    if (v.empty()) {
        target = def;
        return;
    }
    if (const auto c = ParseCurrency(v)) {
        target = *c;
    } else {
        warnBadValue(key);
        target = def;
    }
}

// Gives -1 for a character that is no hex digit, which ConvHexStr turns into a failure; 'b' and
// 'B' both give 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// An exception ends the loading: keys read before it keep their new values and later ones keep
// what they held.
void OptIniGet() {
    AppLog.TraceLog("OptIniGet");
    try {
        const std::string ini = IniFilePath();
        loadInt<int16_t>(ini, "USE_OPT1", "IpatVoteMode", 1, IpatVoteMode);
        loadInt<int16_t>(ini, "USE_OPT1", "AutoRefundGetMode", 1, AutoRefundGetMode);
        loadInt<int16_t>(ini, "USE_OPT1", "DataAnlsOpenMode", 1, DataAnlsOpenMode);
        loadInt<int16_t>(ini, "USE_OPT1", "WRPOpenMode", 0, WRPOpenMode);
        loadCurrency(ini, "USE_OPT1", "SOUZAN", Currency::fromInt(10000), SOUZAN);
        loadCurrency(ini, "USE_OPT1", "KMKEISU", Currency::fromInt(10), KMKEISU);
        for (int i = 0; i < 8; ++i)
            loadCurrency(ini, "USE_OPT1", "OZF" + std::to_string(i) + "F", Currency::fromInt(1), OZF_F[i]);
        for (int i = 0; i < 8; ++i)
            loadCurrency(ini, "USE_OPT1", "OZF" + std::to_string(i) + "T", Currency::fromInt(999999), OZF_T[i]);
        loadInt<int16_t>(ini, "USE_OPT4", "CORVANE", 0, CORVANE);
        loadInt<int32_t>(ini, "USE_OPT4", "CORVANEHDID", 0, CORVANEHDID);
        std::string name;
        if (readTrimmed(ini, "USE_OPT4", "CORVANEHDNM", name)) CORVANEHDNM = name;
        loadInt<int32_t>(ini, "IPAT_ENV", "IpatSettleSec", 60, IpatSettleSec);
        // loadInt checks only the int32_t range, so the narrower limits are applied afterwards:
        // 3600 stays, while 3601 or -1 goes back to 60.
        if (IpatSettleSec < 0 || IpatSettleSec > 3600) {
            warnBadValue("IpatSettleSec");
            IpatSettleSec = 60;
        }
    } catch (const std::exception& e) {
        LogProcError("OptIniGet", e.what());
    }
}

// The account fields are emptied first, so switching to an account with blank keys cannot leave
// the previous account's data in them.
void SetIPATInfo() {
    AppLog.TraceLog("SetIPATInfo");
    try {
        const std::string ini = IniFilePath();
        IpatAcctNo.clear();
        IpatInetId.clear();
        IpatKanyuNo.clear();
        IpatAnNo.clear();
        IpatParsNo.clear();

        std::string use;
        if (!GetIniSetting(ini, "IPAT_ENV", "UseIpat", "", use)) use.clear();
        // Only the three accounts count: any other value means that no account is chosen.
        const auto k = ParseWholeNumber(use, 0, 2);
        // With account "1", n is "2" and the keys read are "IpatInetName2", "IpatInetID2" and so
        // on.
        if (k) {
            IpatAcctNo = use;
            const std::string n = std::to_string(*k + 1);
            std::string v;
            if (readTrimmed(ini, "IPAT_ENV", "IpatInetName" + n, v)) {
                if (!v.empty())
                    IpatAcctName = v;
                else if (*k >= 0 && *k <= 2)
                    IpatAcctName = kDefaultAccountNames[*k];
            }
            // The two arrays run in parallel: a new field needs its pointer and its key at the
            // same position, and the loop bound raised.
            std::string* fields[] = {&IpatInetId, &IpatKanyuNo, &IpatAnNo, &IpatParsNo};
            const char* keys[] = {"IpatInetID", "IpatKanyuNo", "IpatAnNo", "IpatParsNo"};
            for (int f = 0; f < 4; ++f) {
                // ConvHexStr throws on text that is not hex, which leaves the loop for the catch
                // below.
                if (readTrimmed(ini, "IPAT_ENV", keys[f] + n, v) && !v.empty()) *fields[f] = ConvHexStr(v, 1);
            }
        }
        for (int i = 0; i < 3; ++i) {
            IpatAcctNames[i].clear();
            std::string v;
            // The result can be ignored here: a failed read leaves v empty, and the default name
            // is used.
            readTrimmed(ini, "IPAT_ENV", "IpatInetName" + std::to_string(i + 1), v);
            IpatAcctNames[i] = v.empty() ? kDefaultAccountNames[i] : v;
        }
    } catch (const std::exception& e) {
        // A damaged stored field leaves no half-loaded account behind.
        IpatInetId.clear();
        IpatKanyuNo.clear();
        IpatAnNo.clear();
        IpatParsNo.clear();
        LogProcError("SetIPATInfo", e.what());
    }
}

// Storing "A1" gives "7046A1" and then "373034364131"; converting that back reads the bytes
// "7046A1" and drops the first four characters, leaving "A1".
std::string ConvHexStr(const std::string& text, int16_t flag) {
    if (Trim(text).empty()) return {};
    if (flag == 0) {
        const std::string bytes = Utf8ToCp932("7046" + text);
        std::string out;
        char buf[8];
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned code = static_cast<unsigned char>(bytes[i]);
            // A two-byte character becomes one number: lead 0x88 and trail 0x9F give 0x889F,
            // printed as "889F". The length test keeps a lead byte at the very end from reading
            // past the text.
            if (IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size())
                code = code * 256 + static_cast<unsigned char>(bytes[++i]);
            std::snprintf(buf, sizeof(buf), "%X", code);
            out += buf;
        }
        return out;
    }
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string_view pair = std::string_view(text).substr(i, 2);
        int value = 0;
        for (const char c : pair) {
            const int d = hexDigit(c);
            // SetIPATInfo logs this message, so it must not contain the stored text.
            if (d < 0) throw std::invalid_argument("ConvHexStr: the stored value is not hexadecimal text");
            value = value * 16 + d;
        }
        bytes.push_back(static_cast<char>(value));
    }
    // The prefix is cut off after decoding to UTF-16, so characters are counted, not CP932 bytes.
    const std::u16string decoded = Utf8ToUtf16(Cp932ToUtf8(bytes));
    if (decoded.size() <= 4) return {};
    return Utf16ToUtf8(decoded.substr(4));
}

bool IsAdminUser() {
    bool staff = false;
    for (const char* id : kStaffInetIds) staff = staff || IpatInetId == id;
    for (const char* mail : kStaffMails) staff = staff || MemberMail == mail;
    // Tells that a staff account matched, but not which one.
    if (staff) AppLog.InfoLog("IsAdminUser: staff account");
    return staff;
}

}  // namespace kestrova
