#include "racefiles/RaceRunners.h"

#include <algorithm>

#include "core/Currency.h"
#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

std::vector<RaceRunner> DividendRunners;

namespace {

constexpr int kRunnerFields = 5;

// A number of the given range as two digits ("3" gives "03"), or nothing.
std::string twoDigits(std::string_view text, int64_t max) {
    const auto n = ParseWholeNumber(text, 1, max);
    if (!n || text.find_first_not_of(" 0123456789") != std::string_view::npos) return {};
    return (*n < 10 ? "0" : "") + std::to_string(*n);
}

// The numbers of a display combination: the digit groups of the text.
std::vector<std::string> numbersOf(std::string_view kumiText) {
    std::vector<std::string> out;
    std::string digits;
    for (char c : kumiText) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(twoDigits(digits, 99));
            digits.clear();
        }
    }
    if (!digits.empty()) out.push_back(twoDigits(digits, 99));
    return out;
}

bool isOf(const RaceRunner& r, std::string_view raceKey) {
    return r.RaceKey1.size() + r.RaceKey2.size() == raceKey.size() && raceKey.starts_with(r.RaceKey1) &&
           raceKey.substr(r.RaceKey1.size()) == r.RaceKey2;
}

}  // namespace

std::string RunnersText(const std::string& raceKey, const Grid& grid) {
    std::string text;
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.text(r, 0) + grid.text(r, 1) != raceKey) continue;
        const std::string waku = twoDigits(grid.text(r, 3), 8);
        const std::string umaban = twoDigits(grid.text(r, 4), 18);
        if (waku.empty() || umaban.empty()) continue;
        text += ListFile::ValuesLine(
            {grid.text(r, 0), grid.text(r, 1), grid.text(r, 2), waku.substr(1), umaban});
    }
    return text;
}

bool LoadRaceRunners(const std::string& raceKey) {
    static constexpr const char* kName = "LoadRaceRunners";
    DividendRunners.clear();
    const std::string path = RaceFilePaths::Runners(raceKey);
    std::vector<std::string> lines;
    std::string error;
    const auto read = ListFile::ReadLines(path, lines, error, ListFile::Tail::Keep);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<ListFile::DamagedLine> damaged;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto f = ListFile::SplitRecord(lines[i]);
        if (!ListFile::IsValuesLine(lines[i], kRunnerFields) || twoDigits(f[3], 8).empty() ||
            twoDigits(f[4], 18) != f[4]) {
            damaged.push_back({static_cast<int>(i) + 1, "not a runner of 5 quoted values"});
            continue;
        }
        DividendRunners.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    ListFile::ReportDamaged(kName, path, damaged);
    return true;
}

bool IsReturnedBet(std::string_view raceKey, std::string_view sikiCd, std::string_view kumiText) {
    std::vector<const RaceRunner*> runners;
    for (const auto& r : DividendRunners)
        if (isOf(r, raceKey)) runners.push_back(&r);
    if (runners.empty()) return false;
    const auto numbers = numbersOf(kumiText);
    if (sikiCd != "2") {
        return std::any_of(numbers.begin(), numbers.end(), [&](const std::string& n) {
            return std::any_of(runners.begin(), runners.end(),
                               [&](const RaceRunner* r) { return r->Umaban == n && r->scratched(); });
        });
    }
    // 枠連: by the starters of each bracket of the bet.
    if (numbers.size() != 2) return false;
    auto starters = [&](const std::string& bracket, int& members) {
        int n = 0;
        members = 0;
        for (const RaceRunner* r : runners) {
            if ("0" + r->Waku != bracket) continue;
            ++members;
            if (!r->scratched()) ++n;
        }
        return n;
    };
    int membersA = 0, membersB = 0;
    const int a = starters(numbers[0], membersA);
    if (numbers[0] == numbers[1]) return membersA > 0 && a < 2;
    const int b = starters(numbers[1], membersB);
    return (membersA > 0 && a == 0) || (membersB > 0 && b == 0);
}

}  // namespace kestrova
