/*
 * Joins the mark lines into one CR LF text and hands it to ListFile, after the race key check so
 * that a bad key touches neither folder nor file.
 */
#include "racefiles/UserSgnExport.h"

#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

bool UserSgnKVRCsvOut(const std::string& raceKey, const std::vector<std::string>& lines) {
    static constexpr const char* kName = "UserSgnKVRCsvOut";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    // With no lines, or an empty first entry, the text stays empty and is still written.
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 1000; ++i) {
        if (lines[i].empty()) break;
        text += lines[i] + "\r\n";
    }
    if (!ListFile::EnsureFolder(RaceFilePaths::ExchangeFolder(), error) ||
        !ListFile::WriteText(RaceFilePaths::UserSgnExport(raceKey.substr(0, 8)), text, error)) {
        LogProcError(kName, error);
        return false;
    }
    return true;
}

}  // namespace kestrova
