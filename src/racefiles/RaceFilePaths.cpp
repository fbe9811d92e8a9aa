#include "racefiles/RaceFilePaths.h"

#include "core/Paths.h"

namespace kestrova {

namespace {
std::string month(std::string_view key) {
    return std::string(key.substr(0, 6));
}
}  // namespace

std::string RaceFilePaths::AppDataFolder(std::string_view folder) {
    return JoinPath(JoinPath(InstallFolder(), "appdata"), std::string(folder));
}

std::string RaceFilePaths::MonthFolder(std::string_view folder, std::string_view key) {
    return JoinPath(AppDataFolder(folder), month(key));
}

std::string RaceFilePaths::Runners(std::string_view raceKey) {
    return JoinPath(MonthFolder("DividendLst", raceKey), std::string(raceKey) + ".runners");
}

std::string RaceFilePaths::Dividend(std::string_view raceKey) {
    return JoinPath(MonthFolder("DividendLst", raceKey), std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::Combi(std::string_view raceKey) {
    return JoinPath(AppDataFolder("CombiLst"), std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::Vote(std::string_view raceKey) {
    return JoinPath(AppDataFolder("IpatLst"), std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::Settled(std::string_view raceKey) {
    return JoinPath(AppDataFolder("IpatLst"), std::string(raceKey) + "r.lst");
}

std::string RaceFilePaths::UserMarks(std::string_view raceKey) {
    return JoinPath(MonthFolder("UserLst", raceKey), std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::SelectionTicks(std::string_view raceKey) {
    return JoinPath(MonthFolder("CchkLst", raceKey), std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::HorseTicks(std::string_view raceKey) {
    return JoinPath(MonthFolder("CchkLst", raceKey), "U" + std::string(raceKey) + ".lst");
}

std::string RaceFilePaths::ExchangeFolder() {
    return JoinPath(InstallFolder(), "ZaREroz");
}

std::string RaceFilePaths::AxisHorses(std::string_view dayKey) {
    return JoinPath(ExchangeFolder(), "MyJ" + std::string(dayKey) + ".CSV");
}

std::string RaceFilePaths::UserSgnExport(std::string_view dayKey) {
    return JoinPath(ExchangeFolder(), "USGN" + std::string(dayKey) + ".CSV");
}

std::string RaceFilePaths::AnalysisDump(std::string_view dayKey) {
    return JoinPath(JoinPath(InstallFolder(), "temp"), std::string(dayKey) + ".txt");
}

}  // namespace kestrova
