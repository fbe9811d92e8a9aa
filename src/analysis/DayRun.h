#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisBoard.h"
#include "analysis/BetWindowLink.h"
#include "core/Grid.h"

namespace kestrova {

// What the all-races run needs around the analysis window. Calls that wait (the race-card
// refresh) may let window events run; the run checks windowAlive() and the bet window after each.
class DayRunHost {
public:
    virtual ~DayRunHost() = default;
    virtual const Grid* timetable() = 0;  // store grid 2
    // The race card of `raceKey` (its race row, then its runners), refreshed for CurRaceKey,
    // which the run has set to that race; null when it could not be had.
    virtual const Grid* raceCard(const std::string& raceKey) = 0;
    virtual const Grid* preData() = 0;  // store grid 80
    virtual const Grid* trq() = 0;      // store grid 82
    // False once the analysis window is gone: the run then stops touching the board.
    virtual bool windowAlive() = 0;
    virtual BetWindowLink& bet() = 0;
    // Progress after each race.
    virtual void progress(int /*done*/, int /*total*/) {}
};

// What one run did.
struct DayRunResult {
    bool started = false;  // false: refused or answered No
    bool ended = false;    // false: stopped because a window went away
    int races = 0;
    std::vector<std::string> failedRaces;   // "中山3R"
    std::vector<std::string> failedWrites;  // "中山3R ユーザー印" …
    std::vector<std::string> lines;         // UsgnLineLst
};

// "中山11R" for a race key.
std::string RaceLabel(const std::string& raceKey);

// "2026年03月22日(日)" for a race key; "" for a key shorter than 8.
std::string RaceDayText(const std::string& raceKey);

// True when `card` is the race card of `raceKey` (its race row first, then its runners).
bool RaceCardFits(const Grid* card, const std::string& raceKey);

// True while a run is going (a second one is refused).
bool DayRunRunning();

inline constexpr const char* kNoSelectionMessage = "データ（指数）が未選択です。";
inline constexpr const char* kDayRunCaption = "  全レース一括着候補データ作成中...";
inline constexpr const char* kDoneMessage = "完了しました。";

// cmdAllKaimeSet_Click over the board: the question, every race of CurRaceKey's day laid out,
// scored with the board's selection, expanded and saved, the home race rebuilt and handed to the
// bet window when it shows it, the KVR question, and the closing box (naming failed races and
// failed writes). CurRaceKey is the home race again afterwards, however the run ends.
DayRunResult RunAllRaces(AnalysisBoard& board, DayRunHost& host, const std::string& iniPath,
                         const std::vector<UserTitle>& userTitles);

}  // namespace kestrova
