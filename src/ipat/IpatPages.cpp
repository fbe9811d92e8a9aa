#include "ipat/IpatPages.h"

#include <algorithm>
#include <cctype>

#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "ipat/IpatGlobals.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

constexpr int kGridColumns = 15;
constexpr int kMaxMeetings = 3;
constexpr int kTableCells = 13;

bool contains(const std::string& body, const char* text) { return body.find(text) != std::string::npos; }

}  // namespace

LoginAnswer ClassifyLogin(const std::string& pageBody) {
    if (contains(pageBody, ipat_text::kNotice)) return LoginAnswer::Notice;
    if (contains(pageBody, ipat_text::kWrongNumbers)) return LoginAnswer::WrongNumbers;
    if (contains(pageBody, ipat_text::kAPatHours)) return LoginAnswer::APatHours;
    return LoginAnswer::Other;
}

std::string OriginOf(const std::string& url) {
    const auto sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return {};
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto start = sep + 3;
    auto end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::transform(authority.begin(), authority.end(), authority.begin(), [](unsigned char c) { return std::tolower(c); });
    if (authority.empty()) return {};
    const std::string defaultPort = scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
    if (!defaultPort.empty() && authority.size() > defaultPort.size() &&
        authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0)
        authority.resize(authority.size() - defaultPort.size());
    return scheme + "://" + authority;
}

std::string TrimPageText(const std::string& text) {
    const char* ws = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(ws);
    return text.substr(first, last - first + 1);
}

bool FillIpatInfoGrid(const ScriptValue& snapshot, Grid& grid, std::string& error) {
    RedrawPause drawing(grid);
    if (grid.rows() < 1) grid.setRows(1);
    if (grid.cols() < kGridColumns) grid.setCols(kGridColumns);

    // The status row.
    grid.setText(0, 0, "0");
    grid.setText(0, 1, "0");
    int c = 1;
    bool overflowLogged = false;
    for (const ScriptValue& p : snapshot.at("ps").items()) {
        const std::string cls = TrimPageText(p.list.size() > 0 ? p.list[0].str() : std::string());
        if (cls != "time" && cls != "maxPrice" && cls != "maxNumber") continue;
        ++c;
        if (c < kGridColumns) {
            grid.setText(0, c, TrimPageText(p.list.size() > 1 ? p.list[1].str() : std::string()));
        } else if (!overflowLogged) {
            overflowLogged = true;
            AppLog.WarnLog("frmIpatBr:KaisaiInfo: status texts beyond column 14 are ignored");
        }
        if (cls == "maxNumber") break;
    }

    // The meetings.
    std::vector<std::string> keys;
    bool extraLogged = false;
    for (const ScriptValue& p : snapshot.at("ps").items()) {
        if (p.list.size() < 3 || TrimPageText(p.list[0].str()) != "condition") continue;
        if (static_cast<int>(keys.size()) >= kMaxMeetings) {
            if (!extraLogged) {
                extraLogged = true;
                AppLog.WarnLog("frmIpatBr:KaisaiInfo: meetings beyond the third are ignored");
            }
            continue;
        }
        const std::string label = TrimPageText(p.list[2].str());
        const std::string key = MakePATKeys(label);
        grid.addItem();
        const int r = grid.rows() - 1;
        grid.setText(r, 0, key);
        grid.setText(r, 1, "0");
        grid.setText(r, 2, label);
        grid.setText(r, 3, MakeJyoStat(TrimPageText(p.list[1].str())));
        keys.push_back(key);
    }

    // Each meeting's race table: element children 3, 7 and 11 of div#y_area.
    const ScriptValue& area = snapshot.at("yArea");
    if (area.kind != ScriptValue::Kind::List) return true;
    bool cutLogged = false;
    for (size_t m = 0; m < keys.size(); ++m) {
        const size_t index = 2 + 4 * m;
        if (index >= area.items().size() || area.items()[index].at("tag").str() != "TABLE") {
            error = "the race table of meeting " + std::to_string(m + 1) + " is not at element " +
                    std::to_string(index + 1) + " of y_area";
            return false;
        }
        int n = 0;
        for (const ScriptValue& row : area.items()[index].at("rows").items()) {
            grid.addItem();
            const int r = grid.rows() - 1;
            grid.setText(r, 0, keys[m]);
            grid.setText(r, 1, std::to_string(++n));
            const auto& cells = row.items();
            if (static_cast<int>(cells.size()) > kTableCells && !cutLogged) {
                cutLogged = true;
                AppLog.WarnLog("frmIpatBr:KaisaiInfo: race table cells past the thirteenth are dropped");
            }
            for (size_t k = 0; k < cells.size() && static_cast<int>(k) < kTableCells; ++k)
                grid.setText(r, 2 + static_cast<int>(k), TrimPageText(cells[k].str()));
        }
    }
    return true;
}

bool FillBalance(const ScriptValue& tables, std::array<std::string, 12>& info, std::string& error) {
    for (auto& v : info) v.clear();
    size_t k = 0;
    auto put = [&](const std::vector<ScriptValue>& cells, size_t cell) {
        if (cell >= cells.size()) {
            error = "a balance row has no cell " + std::to_string(cell);
            return false;
        }
        if (k >= info.size()) {
            error = "the balance page holds more than twelve values";
            return false;
        }
        info[k++] = cells[cell].str();
        return true;
    };
    for (const ScriptValue& table : tables.items()) {
        const auto& rows = table.items();
        if (rows.empty()) continue;
        const bool header = !rows[0].items().empty() && rows[0].items()[0].str() == ipat_text::kBalanceHeader;
        const size_t first = header ? 1 : 0;
        for (size_t r = first; r < rows.size(); ++r) {
            const auto& cells = rows[r].items();
            if (!put(cells, 0) || !put(cells, 1)) return false;
            if (r < first + 2 && (!put(cells, 2) || !put(cells, 3))) return false;
        }
    }
    return true;
}

std::optional<long long> DayPurchaseYen(const std::array<std::string, 12>& info) {
    for (size_t k = 0; k + 1 < info.size(); ++k) {
        if (info[k].find("当日購入") == std::string::npos) continue;
        std::string t = TrimPageText(info[k + 1]);
        std::string digits;
        for (size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (c >= '0' && c <= '9') digits += c;
            else if (c == ',' || c == ' ') continue;
            else if (t.compare(i, std::string("円").size(), "円") == 0 && i + std::string("円").size() == t.size()) break;
            else return std::nullopt;
        }
        if (digits.empty() || digits.size() > 15) return std::nullopt;
        return std::atoll(digits.c_str());
    }
    return std::nullopt;
}

}  // namespace kestrova
