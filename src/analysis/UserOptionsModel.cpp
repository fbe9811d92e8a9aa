#include "analysis/UserOptionsModel.h"

#include "analysis/AnalysisSettings.h"
#include "analysis/MarkActions.h"
#include "core/IniFile.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace {

constexpr std::array<const char*, 6> kRowDigits = {"１", "２", "３", "４", "５", "６"};

std::optional<std::string> readKey(const std::string& iniPath, const std::string& key) {
    std::string value;
    if (!GetIniSetting(iniPath, kUseOpt2, key, "", value)) return std::nullopt;
    return value;
}

}  // namespace

void UserOptionsModel::load(const Grid* preData, const std::string& iniPath) {
    m_items.clear();
    if (preData && preData->rows() > 1) {
        for (const OfferedItem& item : OfferedItems(*preData))
            m_items.push_back({item.code, item.title, false});
    } else {
        for (const UserTitle& t : ReadUserTitles(iniPath)) m_items.push_back({t.code, t.title, false});
    }
    const std::string opt = Trim(readKey(iniPath, "USGNOPT").value_or(""));
    m_choiceSaved = !opt.empty();
    if (m_choiceSaved) {
        for (const std::string& code : SplitText(opt, ','))
            for (Item& item : m_items)
                if (item.code == Trim(code)) item.ticked = true;
    }
    for (int k = 0; k < 3; ++k) {
        m_ck[k] = {};
        const std::string ck = Trim(readKey(iniPath, "CK" + std::to_string(k + 1)).value_or(""));
        if (ck.empty()) continue;
        const std::vector<std::string> flags = SplitText(ck, ',');
        for (size_t i = 0; i < flags.size() && i < 11; ++i) m_ck[k][i] = Trim(flags[i]) == "1";
    }
    const std::vector<Entry> data = dataEntries(), strengths = strengthEntries();
    for (int n = 0; n < 6; ++n) {
        m_rows[n] = {};
        const std::string jd = Trim(readKey(iniPath, "JD" + std::to_string(n + 1)).value_or(""));
        const std::string jk = Trim(readKey(iniPath, "JK" + std::to_string(n + 1)).value_or(""));
        for (const Entry& e : data)
            if (!jd.empty() && e.value == jd) m_rows[n].code = jd;
        for (const Entry& e : strengths)
            if (!jk.empty() && e.value == jk) m_rows[n].weight = jk;
    }
}

std::vector<UserOptionsModel::Entry> UserOptionsModel::dataEntries() const {
    std::vector<Entry> entries = {{"未設定", "000"}};
    for (const Item& item : m_items) entries.push_back({FlatTitle(item.title), item.code});
    return entries;
}

std::vector<UserOptionsModel::Entry> UserOptionsModel::strengthEntries() {
    return {{"未設定", "1.0"}, {"★☆☆☆☆", "1.2"}, {"★★☆☆☆", "1.4"},
            {"★★★☆☆", "1.6"},  {"★★★★☆", "1.8"}, {"★★★★★", "2.0"}};
}

std::string UserOptionsModel::entryText(const Entry& entry) {
    return entry.label + std::string(50, ' ') + entry.value;
}

void UserOptionsModel::toggle(int index) {
    if (index >= 0 && index < static_cast<int>(m_items.size()))
        m_items[index].ticked = !m_items[index].ticked;
}

void UserOptionsModel::clearRow(int row) {
    if (row >= 0 && row < 6) m_rows[row] = {};
}

std::string UserOptionsModel::checkText() const {
    std::string text;
    for (const Item& item : m_items)
        if (item.ticked) text += FlatTitle(item.title) + "\r\n";
    return text.empty() ? "選択したデータはありません。" : text;
}

std::optional<UserOptionsModel::Refusal> UserOptionsModel::JK_Chk() const {
    for (int n = 0; n < 6; ++n) {
        const bool hasData = m_rows[n].code != "000", hasWeight = m_rows[n].weight != "1.0";
        if (hasData && !hasWeight)
            return Refusal{std::string(kRowDigits[n]) + "の軸強度が未選択です。選択して下さい。", n, true};
        if (!hasData && hasWeight)
            return Refusal{std::string(kRowDigits[n]) + "の分析データが未選択です。選択して下さい。", n,
                           false};
    }
    const std::array<std::pair<int, int>, 3> pairs = {{{0, 1}, {0, 2}, {1, 2}}};
    for (const auto& [a, b] : pairs) {
        if (m_rows[a].code != "000" && m_rows[a].code == m_rows[b].code)
            return Refusal{std::string(kRowDigits[a]) + "と" + kRowDigits[b] +
                               "の分析データの分析データが重複しています。確認して下さい。",
                           b, false};
    }
    return std::nullopt;
}

std::string UserOptionsModel::missingParts() const {
    std::string missing;
    bool anyTick = false;
    for (const Item& item : m_items) anyTick = anyTick || item.ticked;
    if (!anyTick) missing += "分析データ・";
    for (int k = 0; k < 3; ++k) {
        bool any = false;
        for (bool b : m_ck[k]) any = any || b;
        if (!any) missing += std::string(kRowDigits[k]) + "着候補・";
    }
    if (!missing.empty()) missing.erase(missing.size() - std::string("・").size());
    return missing;
}

bool UserOptionsModel::write(const std::string& iniPath) const {
    std::string opt;
    for (const Item& item : m_items)
        if (item.ticked) opt += (opt.empty() ? "" : ",") + item.code;
    std::vector<std::pair<std::string, std::string>> keys = {{"USGNOPT", opt}};
    for (int k = 0; k < 3; ++k) {
        std::string flags;
        for (int i = 0; i < 11; ++i) flags += std::string(i ? "," : "") + (m_ck[k][i] ? "1" : "0");
        keys.emplace_back("CK" + std::to_string(k + 1), flags);
    }
    for (int n = 0; n < 6; ++n) {
        const bool complete = m_rows[n].code != "000" && m_rows[n].weight != "1.0";
        keys.emplace_back("JD" + std::to_string(n + 1), complete ? m_rows[n].code : "");
        keys.emplace_back("JK" + std::to_string(n + 1), complete ? m_rows[n].weight : "");
    }
    for (const auto& [key, value] : keys) {
        if (!WriteIniSetting(iniPath, kUseOpt2, key, value)) {
            LogProcError("frmUserOpt:Put_Ini", key + " を書き込めませんでした。");
            return false;
        }
    }
    return true;
}

bool UserOptionsModel::ok(const std::string& iniPath, std::optional<Refusal>* focus) const {
    if (const auto refusal = JK_Chk()) {
        MsgInfo(refusal->message);
        if (focus) *focus = refusal;
        return false;
    }
    const std::string missing = missingParts();
    if (!missing.empty()) {
        MsgInfo(missing + "が未選択です。選択して下さい。");
        return false;
    }
    if (!write(iniPath)) {
        MsgError(kSaveErrorMessage);
        return false;
    }
    MsgInfo(kUserOptSavedMessage);
    return true;
}

}  // namespace kestrova
