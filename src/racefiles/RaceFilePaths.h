#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Where the race files lie under the install folder. Every name is built from a key the caller
// has checked with IsDigitKey (a RaceKey of 16 digits, a DayKey of 8); the functions here only
// join texts.
//
//   appdata/DividendLst/<yyyymm>/<RaceKey>.lst   refunds
//   appdata/DividendLst/<yyyymm>/<RaceKey>.runners  the runners of the result (scratched ones)
//   appdata/CombiLst/<RaceKey>.lst               unvoted combinations
//   appdata/IpatLst/<RaceKey>.lst                purchase list
//   appdata/IpatLst/<RaceKey>r.lst               its settled copy
//   appdata/UserLst/<yyyymm>/<RaceKey>.lst       user marks
//   appdata/CchkLst/<yyyymm>/<RaceKey>.lst       selection ticks
//   appdata/CchkLst/<yyyymm>/U<RaceKey>.lst      horse ticks and comments
//   ZaREroz/MyJ<yyyymmdd>.CSV                    axis horses of an outside program (read)
//   ZaREroz/USGN<yyyymmdd>.CSV                   user marks for an outside program (written)
//   temp/<yyyymmdd>.txt                          analysis grid dump
class RaceFilePaths {
public:
    // install folder/appdata/<folder>
    static std::string AppDataFolder(std::string_view folder);
    // install folder/appdata/<folder>/<first six characters of key>
    static std::string MonthFolder(std::string_view folder, std::string_view key);

    static std::string Dividend(std::string_view raceKey);
    static std::string Runners(std::string_view raceKey);
    static std::string Combi(std::string_view raceKey);
    static std::string Vote(std::string_view raceKey);
    static std::string Settled(std::string_view raceKey);
    static std::string UserMarks(std::string_view raceKey);
    static std::string SelectionTicks(std::string_view raceKey);
    static std::string HorseTicks(std::string_view raceKey);

    static std::string ExchangeFolder();
    static std::string AxisHorses(std::string_view dayKey);
    static std::string UserSgnExport(std::string_view dayKey);
    static std::string AnalysisDump(std::string_view dayKey);
};

}  // namespace kestrova
