/*
 * Walks the races of the current race's day, rebuilds the board for each with the same selection
 * and saves its marks and candidate lists, then returns to the starting race and offers its lists
 * to the bet window. RunAllRaces drives the walk and processRace does one race. Failures are
 * collected in the result instead of stopping the walk, and closingText reports them at the end.
 * The run moves the global CurRaceKey from race to race, and RunGuard puts it back on each way
 * out.
 */
#include "analysis/DayRun.h"

#include <algorithm>

#include "analysis/Candidates.h"
#include "analysis/MarkActions.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/AnalysisDump.h"
#include "racefiles/SelectionTicks.h"
#include "racefiles/UserMarkList.h"
#include "racefiles/UserSgnExport.h"

namespace kestrova {

namespace {

// True for the lifetime of a RunGuard. Host calls may let window events run, so a second start can
// arrive in the middle of a run; this flag turns it away.
bool g_running = false;

// Adding 100 and dropping the first digit pads with a zero: 7 becomes 107, then "07". Holds for 0
// to 99.
std::string TwoDigits(int n) {
    return std::to_string(n + 100).substr(1);
}

// Puts CurRaceKey back and clears the running flag however the run ends.
class RunGuard {
public:
    // The key is copied here, so the guard must be built before the run first assigns CurRaceKey.
    RunGuard() : m_home(CurRaceKey) { g_running = true; }
    ~RunGuard() {
        CurRaceKey = m_home;
        g_running = false;
    }
    // A copy would restore the key and clear the flag a second time, while the run may still be
    // going.
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    const std::string& home() const { return m_home; }

private:
    std::string m_home;
};

// Lays out, scores, expands and saves one race; false when its race card could not be had.
bool processRace(AnalysisBoard& board, const Grid* card, DayRunHost& host, const std::string& iniPath,
                 const std::vector<UserTitle>& userTitles, const std::string& name, DayRunResult& result,
                 bool dump) {
    // The order matters: the layout supplies the rows, the replay scores and marks them, and the
    // expansion reads those marks. The saves come last and take all three results.
    board.candidates = {};
    LayOutBoard(board, host.preData(), RunnerSource{card, 4, 8}, host.trq(), userTitles);
    ReplaySelection(board);
    ExpandCandidates(board, iniPath);
    const std::string key = board.raceKey();
    const std::string label = RaceLabel(key);
    // A failed write is noted and the next one still tried, so one bad file does not cost the race
    // its other files.
    if (!UserSgnGridToCsv(key, name, board.grid, board.table))
        result.failedWrites.push_back(label + " ユーザー印");
    if (!UserChkAllGridToCsv(key, board.grid, board.candidates[0], board.candidates[1], board.candidates[2]))
        result.failedWrites.push_back(label + " 着候補");
    if (dump && IsAdminUser() && !DataAlsGridToCsv(key, board.grid))
        result.failedWrites.push_back(label + " 分析データ");
    return true;
}

void addFailedRace(DayRunResult& result, const std::string& race) {
    const std::string label = RaceLabel(race);
    // The home race can fail in the walk and again in the final rebuild; it is named and counted
    // once.
    if (std::find(result.failedRaces.begin(), result.failedRaces.end(), label) == result.failedRaces.end())
        result.failedRaces.push_back(label);
}

std::string closingText(const DayRunResult& result) {
    if (result.failedRaces.empty() && result.failedWrites.empty()) return kDoneMessage;
    std::string text = "全レース一括セットは終了しましたが、次の処理ができませんでした。";
    if (!result.failedRaces.empty()) {
        text += "\r\n\r\n処理できなかったレース（" + std::to_string(result.failedRaces.size()) + "件）：";
        for (size_t i = 0; i < result.failedRaces.size(); ++i)
            text += (i ? "、" : "") + result.failedRaces[i];
    }
    if (!result.failedWrites.empty()) {
        text += "\r\n\r\n保存できなかったファイル（" + std::to_string(result.failedWrites.size()) + "件）：";
        for (size_t i = 0; i < result.failedWrites.size(); ++i)
            text += (i ? "、" : "") + result.failedWrites[i];
    }
    return text;
}

}  // namespace

std::string RaceLabel(const std::string& raceKey) {
    // The key holds the day in its first 8 characters, the place code at 8 and the race number at
    // 14, two characters each. A shorter key is returned as it is.
    if (raceKey.size() < 16) return raceKey;
    std::string jyo = raceKey.substr(8, 2);
    for (const JyoEntry& e : kJyoTable)
        if (e.JyoCD == jyo) jyo = std::string(e.name);
    // Parsing drops the leading zero, "03" giving "3R". Text that does not parse is shown
    // unchanged.
    const auto no = ParseWholeNumber(raceKey.substr(14, 2), 0, 99);
    return jyo + (no ? std::to_string(*no) : raceKey.substr(14, 2)) + "R";
}

std::string RaceDayText(const std::string& raceKey) {
    if (raceKey.size() < 8) return {};
    return raceKey.substr(0, 4) + "年" + raceKey.substr(4, 2) + "月" + raceKey.substr(6, 2) + "日(" +
           WeekdayOfDayKey(raceKey.substr(0, 8)) + ")";
}

bool RaceCardFits(const Grid* card, const std::string& raceKey) {
    // The null and size tests come first, so cells are read only from a grid that has them. The
    // key is split over the first two cells.
    return card && card->rows() > 1 && card->cols() > 8 && card->text(0, 0) + card->text(0, 1) == raceKey &&
           card->text(0, 3) == "0";
}

bool DayRunRunning() {
    return g_running;
}

DayRunResult RunAllRaces(AnalysisBoard& board, DayRunHost& host, const std::string& iniPath,
                         const std::vector<UserTitle>& userTitles) {
    DayRunResult result;
    if (g_running) return result;
    if (Trim(board.selName).empty() || !HasSelection(board)) {
        MsgInfo(kNoSelectionMessage);
        return result;
    }
    const std::string question =
        "選択したデータ（指数）で全レース一括で着候補データを作成します。\r\n既にある着候補データは上書きされ"
        "ます。"
        "\r\n作成してよろしいですか？\r\n\r\n開催日は" +
        RaceDayText(CurRaceKey) + "です。\r\n選択データ（指数）：" + board.selName;
    if (MsgQuestion(question) != mb::kResultYes) return result;
    result.started = true;

    // Built only after the question is answered with Yes, since the refusals above change nothing
    // that needs restoring.
    RunGuard guard;
    const std::string& home = guard.home();
    const AnalysisBoard before = board;  // shown again when the home race cannot be rebuilt
    const std::string savedCaption = board.caption;
    const std::string name = board.selName;
    board.caption = kDayRunCaption;
    std::vector<std::string> races;
    // The keys are copied out before the walk, so it does not depend on the timetable staying the
    // same while host calls run. The length test keeps the comparison of the 8-character day
    // within the cell's text.
    if (const Grid* tt = host.timetable())
        for (int r = 0; r < tt->rows(); ++r)
            if (tt->text(r, 0).size() >= 8 && tt->text(r, 0).compare(0, 8, home, 0, 8) == 0)
                races.push_back(tt->text(r, 0) + tt->text(r, 1));
    DataAlsText.clear();
    // Without this mode HeaderClick would find each replayed column already chosen and add no
    // score. It also keeps the expansion's message boxes from halting the walk.
    board.AllRaceMode = true;
    AppLog.InfoLog("frmDataAls:cmdAllKaimeSet_Click " + std::to_string(races.size()) + " races");

    // Every step that waits may have closed a window: check before the board is touched again.
    const auto stillThere = [&] { return host.windowAlive() && host.bet().loaded(); };
    for (size_t i = 0; i < races.size(); ++i) {
        const std::string& race = races[i];
        CurRaceKey = race;
        const Grid* card = host.raceCard(race);
        // With the analysis window gone the run returns without touching the board. With only the
        // bet window gone it leaves the loop, so the home race is still put back.
        if (!host.windowAlive()) return result;
        if (!stillThere()) break;
        if (!RaceCardFits(card, race)) {
            AppLog.WarnLog("frmDataAls:cmdAllKaimeSet_Click race " + race +
                           " skipped, its race card could not be had");
            addFailedRace(result, race);
            host.progress(static_cast<int>(i + 1), static_cast<int>(races.size()));
            continue;
        }
        processRace(board, card, host, iniPath, userTitles, name, result, true);
        ++result.races;
        const std::string k1 = board.grid.text(alscol::kFirstHorseRow, 0);
        const std::string k2 = board.grid.text(alscol::kFirstHorseRow, 1);
        for (int r = alscol::kFirstHorseRow; r <= board.lastRow(); ++r) {
            const auto h = board.horseNumber(r);
            // A row without a horse number falls back to r - 1, so row 4 is written as "03".
            result.lines.push_back(k1 + ";" + k2 + ";" + TwoDigits(h.value_or(r - 1)) + ";" +
                                   board.grid.text(r, alscol::kUser));
        }
        host.progress(static_cast<int>(i + 1), static_cast<int>(races.size()));
    }

    // Back to the home race, however the walk ended.
    CurRaceKey = home;
    board.candidates = {};
    const Grid* card = host.raceCard(home);
    if (!host.windowAlive()) return result;
    if (RaceCardFits(card, home)) {
        processRace(board, card, host, iniPath, userTitles, name, result, false);
    } else {
        AppLog.WarnLog("frmDataAls:cmdAllKaimeSet_Click the home race " + home + " could not be rebuilt");
        addFailedRace(result, home);
        board = before;
    }
    // Switched off only after the home rebuild, whose replay needs the mode just as the walk did.
    board.AllRaceMode = false;
    board.selName = name;
    board.caption = savedCaption;
    if (!stillThere()) return result;
    // The card is tested again because a failed rebuild has put the old board back, and its lists
    // are not to be handed over as new. The bet window may also be showing another race.
    if (host.bet().shownRaceKey() == home && RaceCardFits(card, home)) {
        if (!host.bet().SetCHAKUK(Trim(board.candidates[0]), Trim(board.candidates[1]),
                                  Trim(board.candidates[2]), MarkString(board)))
            result.failedWrites.push_back(RaceLabel(home) + " 買い目作成画面への着候補");
    }
    result.ended = true;
    if (MsgQuestion("全レース一括セットは完了しました。続けてKVR用のユーザー印を出力しますか？") ==
        mb::kResultYes) {
        // Done before the closing box, so a failure here is still listed in it.
        if (!UserSgnKVRCsvOut(home, result.lines))
            result.failedWrites.push_back("USGN" + home.substr(0, 8) + ".CSV");
    }
    MsgInfo(closingText(result));
    return result;
}

}  // namespace kestrova
