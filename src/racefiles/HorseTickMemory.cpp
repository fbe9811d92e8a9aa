/*
 * Loads a day's horse lists, one file per race, into one shared array and writes the changed ones
 * back. UmaChkCsvToMem fills UmaChkArr and notes each race's text in g_written; UmaChkMenToCsv
 * builds the texts again and writes those that differ. Both use textsByRace, so the comparison is
 * like for like. A load discards what is in memory, so changes have to be written before the next
 * one.
 */
#include "racefiles/HorseTickMemory.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/Currency.h"
#include "core/Paths.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

std::vector<UmaChkRec> UmaChkArr;
// UmaChkCsvToMem raises this once per list loaded, not per entry: three lists of 16 horses give 3,
// with 48 entries in UmaChkArr.
int32_t UmaChkCnt = 0;

namespace {

// The text each race's list had, as the memory writer would write it, when the memory was last
// loaded or written; a race whose text is unchanged is not written back.
std::map<std::string, std::string> g_written;

// Entries belong to one race when both key parts are equal ("|" never stands in a valid key).
std::string raceOf(const UmaChkRec& e) {
    return e.RaceKey1 + "|" + e.RaceKey2;
}

// The order of the fields must stay the one in which loadList reads f[0] to f[4].
std::string lineOf(const UmaChkRec& e) {
    return ListFile::JoinedLine(
        {e.RaceKey1, e.RaceKey2, std::to_string(e.UmaNo), std::to_string(e.ChkFlg), e.UmaCmt});
}

// Each race's list text from the memory, races in order of first appearance.
std::vector<std::pair<std::string, std::string>> textsByRace(const std::vector<UmaChkRec>& entries) {
    std::vector<std::pair<std::string, std::string>> out;
    // Maps a race to its place in out, so that entries of one race that do not stand together
    // still end up in one text, in memory order.
    std::map<std::string, size_t> index;
    for (const auto& e : entries) {
        const std::string race = raceOf(e);
        auto it = index.find(race);
        if (it == index.end()) {
            it = index.emplace(race, out.size()).first;
            out.emplace_back(race, std::string());
        }
        out[it->second].second += lineOf(e);
    }
    return out;
}

// A single bad line fails the whole list. entries may then hold the lines before it, so the caller
// has to discard them.
bool loadList(const std::string& path, std::vector<UmaChkRec>& entries, std::string& error) {
    std::vector<std::string> lines;
    if (ListFile::ReadLines(path, lines, error) != ListFile::Read::Ok) {
        // A missing file is a failure here, since the name came from the folder listing; a message
        // is made up when the read gave none.
        if (error.empty()) error = "cannot read " + path;
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto f = ListFile::SplitRecord(lines[i]);
        const std::string where = "line " + std::to_string(i + 1) + " of " + path;
        if (f.size() < 5) {
            error = where + " has too few fields";
            return false;
        }
        // The limits are those of int16_t, so the casts below lose nothing.
        const auto no = ParseWholeNumber(f[2], -32768, 32767);
        const auto flag = ParseWholeNumber(f[3], -32768, 32767);
        if (!no || !flag) {
            error = where + ": horse number or flag is not a whole number";
            return false;
        }
        entries.push_back({f[0], f[1], static_cast<int16_t>(*no), static_cast<int16_t>(*flag), f[4]});
    }
    return true;
}

}  // namespace

bool UmaChkCsvToMem(const std::string& dayKey) {
    static constexpr const char* kName = "UmaChkCsvToMem";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    // Cleared before the key check: after an invalid day key the memory is empty and
    // UmaChkMenToCsv has nothing to write.
    UmaChkArr.clear();
    UmaChkCnt = 0;
    g_written.clear();
    std::string error;
    if (!ListFile::CheckDayKey(dayKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    const std::string folder = RaceFilePaths::MonthFolder("CchkLst", dayKey);
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that does not exist sets ec, so the loop does not run and the call returns true
    // with an empty memory.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // U + a 16-digit race key of the day + .lst
        if (name.size() == 21 && name[0] == 'U' && name.ends_with(".lst") &&
            IsDigitKey(name.substr(1, 16), 16) && name.compare(1, 8, dayKey) == 0 && it->is_regular_file())
            names.push_back(name);
    }
    // Directory iteration has no guaranteed order; sorting puts the races in key order.
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const auto& name : names) {
        // A fresh list per file keeps the part read before a bad line out of UmaChkArr, from where
        // it could be written back shortened.
        std::vector<UmaChkRec> entries;
        std::string fileError;
        if (!loadList(JoinPath(folder, name), entries, fileError)) {
            LogProcError(kName, fileError + "; that list is left out");
            ok = false;
            continue;
        }
        UmaChkArr.insert(UmaChkArr.end(), entries.begin(), entries.end());
        ++UmaChkCnt;
    }
    // The texts are built from the memory, not taken from the files, so a file that merely spells
    // a line differently does not count as changed.
    for (auto& [race, text] : textsByRace(UmaChkArr)) g_written[race] = std::move(text);
    return ok;
}

bool UmaChkMenToCsv() {
    static constexpr const char* kName = "UmaChkMenToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    // Entries alone are not enough: with UmaChkCnt at 0 nothing is written.
    if (UmaChkCnt == 0 || UmaChkArr.empty()) return true;
    bool ok = true;
    std::map<std::string, bool> badRaces;
    for (const auto& e : UmaChkArr)
        if (!IsDigitKey(e.RaceKey1, 14) || !IsDigitKey(e.RaceKey2, 2)) badRaces[raceOf(e)] = true;
    // A race with no entries left in the memory yields no text, so its file stays as it is. A
    // failure affects its own race only; the loop goes on with the rest.
    for (auto& [race, text] : textsByRace(UmaChkArr)) {
        std::string error;
        if (badRaces.count(race)) {
            LogProcError(kName, "invalid race key \"" + race + "\" in the memory; not written");
            ok = false;
            continue;
        }
        // Dropping the "|" joins the 14 and 2 digits into the 16-digit key the paths are made
        // from.
        const std::string raceKey = ListFile::RemoveAll(race, "|");
        const auto it = g_written.find(race);
        if (it != g_written.end() && it->second == text) continue;
        if (!ListFile::EnsureFolder(RaceFilePaths::MonthFolder("CchkLst", raceKey), error) ||
            !ListFile::WriteText(RaceFilePaths::HorseTicks(raceKey), text, error)) {
            LogProcError(kName, error);
            ok = false;
            continue;
        }
        // Noted only after the write succeeded, so a race that failed still differs and is tried
        // again on the next call.
        g_written[race] = std::move(text);
    }
    return ok;
}

}  // namespace kestrova
