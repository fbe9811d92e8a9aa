/*
 * Walks the races of the current day, scores each with the board's selection and hands the
 * collected rows to TFJVOutUmaSgn, which writes the mark files. ExportMarksToTfjv first runs its
 * refusals and the question, then borrows the live board and CurRaceKey for the walk, with
 * BoardRestore putting both back. fillRows gathers the horses of successive races in the shared
 * TfDataArr, so the files are written once, after the last race. A race without a usable card is
 * skipped and named at the end, while an exception during the walk ends the run before that call.
 */
#include "tfjv/AnalysisMarkExport.h"

#include <stdexcept>

#include "analysis/MarkActions.h"
#include "core/AlsDataLists.h"
#include "core/Globals.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/AnalysisDump.h"
#include "tfjv/basTFJV.h"

namespace kestrova {

namespace {

constexpr const char* kProc = "frmDataAls:cmdTFSGN_Click";
constexpr int kLastDataCol = 56;

// Indexed like `codes`: entry 0 is mark folder 2, entry 6 is folder 8.
const char* const kFolderDigits[] = {"２", "３", "４", "５", "６", "７", "８"};

// Puts the board, its caption, CurRaceKey and the all-races mode back however the run ends.
class BoardRestore {
public:
    explicit BoardRestore(AnalysisBoard& board) : m_board(board), m_before(board), m_home(CurRaceKey) {}
    ~BoardRestore() {
        CurRaceKey = m_home;
        // Assigns the whole copy taken at construction, which undoes what the walk did to the
        // caption and the rows; AllRaceMode is then forced off, whatever the copy held.
        m_board = m_before;
        m_board.AllRaceMode = false;
    }
    BoardRestore(const BoardRestore&) = delete;
    BoardRestore& operator=(const BoardRestore&) = delete;
    const std::string& home() const { return m_home; }

private:
    AnalysisBoard& m_board;
    AnalysisBoard m_before;
    std::string m_home;
};

// Puts the horse rows of the board's race into TfDataArr from `next` on; returns the next free row.
int fillRows(const AnalysisBoard& board, int next) {
    const Grid& g = board.grid;
    // Item columns land from index 100 of the row on, so a grid wider than expected is refused
    // before anything is copied.
    if (g.cols() - 1 > kLastDataCol)
        throw std::runtime_error("The analysis grid has data columns beyond column 56");
    for (int r = alscol::kFirstHorseRow; r <= board.lastRow(); ++r, ++next) {
        if (next >= kTfDataRows) throw std::runtime_error("The day has more than 1000 horse rows");
        TfDataRow& row = TfDataArr[static_cast<size_t>(next)];
        // A row without a horse number counts by position: the first horse row gives 1, the second
        // 2.
        const int horse = board.horseNumber(r).value_or(r - alscol::kFirstHorseRow + 1);
        row[0] = g.text(r, alscol::kKey1) + g.text(r, alscol::kKey2);
        // Pads to two digits: horse 5 gives 105, then "05"; horse 12 gives 112, then "12".
        row[1] = std::to_string(horse + 100).substr(1);
        row[2] = AnsiLeftB(g.text(r, alscol::kGekiso), 2);
        row[3] = g.text(r, alscol::kTarsel);
        row[4] = g.text(r, alscol::kSys);
        row[5] = g.text(r, alscol::kUser);
        for (int c = alscol::kFirstItem; c < g.cols(); ++c)
            row[static_cast<size_t>(100 + c - alscol::kFirstItem)] = g.text(r, c);
    }
    return next;
}

std::string closingText(const TfjvMarkOutcome& outcome, const std::vector<std::string>& failedRaces) {
    if (failedRaces.empty()) return MarkExportMessage(outcome);
    std::string text = outcome.ok() ? "馬印の出力は終了しましたが、次のレースは出力できませんでした。"
                                    : MarkExportMessage(outcome);
    text += "\r\n\r\n処理できなかったレース（" + std::to_string(failedRaces.size()) + "件）：";
    // Two failed races read "（2件）：中山3R、中山5R": the separator goes before each name but the first.
    for (size_t i = 0; i < failedRaces.size(); ++i) text += (i ? "、" : "") + failedRaces[i];
    return text;
}

}  // namespace

std::string MarkLinkText(const std::array<std::string, 7>& codes) {
    SplitAlsDataLists();
    std::string text;
    for (size_t n = 0; n < codes.size(); ++n) {
        if (codes[n] == "000") continue;
        // Stops at the end of the shorter list, as code and name are paired by index; the first
        // match wins.
        for (size_t i = 0; i < AlsDataCDLst.size() && i < AlsDataNMLst.size(); ++i)
            if (AlsDataCDLst[i] == codes[n]) {
                text += AlsDataNMLst[i] + " → 馬印 " + kFolderDigits[n] + "\r\n";
                break;
            }
    }
    return text;
}

MarkExportResult ExportMarksToTfjv(AnalysisBoard& board, DayRunHost& host, const std::string& tfjvPath,
                                   const std::array<std::string, 7>& codes,
                                   const std::vector<UserTitle>& userTitles) {
    MarkExportResult result;
    if (tfjvPath.empty()) {
        MsgInfo(kNoTfjvPathMessage);
        return result;
    }
    bool linked = false;
    for (const std::string& code : codes) linked = linked || code != "000";
    if (!linked) {
        MsgInfo(kNoTfjvLinkMessage);
        return result;
    }
    const std::string links = MarkLinkText(codes);
    if (TfScFileNm[1].empty() && TfScFileNm[2].empty() && TfScFileNm[3].empty()) {
        MsgInfo(kNoKaisaiMstMessage);
        return result;
    }
    if (Trim(board.selName).empty()) {
        MsgInfo(kNoSelectionMessage);
        return result;
    }
    const std::string question =
        "[TARGET frontier JV] に馬印を出力します。\r\n既にある馬印は上書きされます。\r\n出力してよろしいですか？"
        "\r\n\r\n開催日は" +
        RaceDayText(CurRaceKey) + "です。\r\n\r\n" + links;
    if (MsgQuestion(question, "Kestrova") != mb::kResultYes) return result;
    result.started = true;

    SetMousePointer(0);
    if (!LoadKaisaiMasters()) {
        SetMousePointer(1);
        return result;
    }

    Cls_DATAals();
    bool walked = false;
    {
        // This scope closes before the result is judged, so the board is already back when a
        // failure box or the closing box appears.
        BoardRestore restore(board);
        const std::string home = restore.home();
        board.caption = kMarkExportCaption;
        try {
            std::vector<std::string> races;
            // A race belongs to the day when the first 8 characters of its key equal those of the
            // home race; the two timetable columns joined make the full key.
            if (const Grid* tt = host.timetable())
                for (int r = 0; r < tt->rows(); ++r)
                    if (tt->text(r, 0).size() >= 8 && tt->text(r, 0).compare(0, 8, home, 0, 8) == 0)
                        races.push_back(tt->text(r, 0) + tt->text(r, 1));
            if (races.size() > static_cast<size_t>(kMarkExportMaxRaces))
                throw std::runtime_error("The day has more than 36 races");
            DataAlsText.clear();
            board.AllRaceMode = true;
            AppLog.InfoLog(std::string(kProc) + " " + std::to_string(races.size()) + " races");
            int next = 0;
            for (size_t i = 0; i < races.size(); ++i) {
                const std::string& race = races[i];
                CurRaceKey = race;
                const Grid* card = host.raceCard(race);
                // Tested after the card is fetched and before the board is laid out, so a window
                // closed meanwhile ends the run.
                if (!host.windowAlive()) throw std::runtime_error("The analysis window was closed");
                if (!RaceCardFits(card, race)) {
                    AppLog.WarnLog(std::string(kProc) + " race " + race + " skipped, its race card could not be had");
                    result.failedRaces.push_back(RaceLabel(race));
                } else {
                    LayOutBoard(board, host.preData(), RunnerSource{card, 4, 8}, host.trq(), userTitles);
                    ReplaySelection(board);
                    // `next` runs on across races, so the rows lie without gaps; a skipped race
                    // leaves it unchanged.
                    next = fillRows(board, next);
                }
                host.progress(static_cast<int>(i + 1), static_cast<int>(races.size()));
            }
            // Reached after the last race; an exception leaves it false and the mark files are not
            // written.
            walked = true;
        } catch (const std::exception& e) {
            LogProcError(kProc, e.what());
        }
        // The store's race card is the home race's again, as after the window's own layout.
        CurRaceKey = home;
        if (host.windowAlive()) host.raceCard(home);
    }
    if (!walked) {
        Cls_DATAals();
        SetMousePointer(1);
        // With the window gone no box is shown and the message stays empty.
        if (host.windowAlive()) {
            result.message = kMarkExportFailedMessage;
            MsgInfo(result.message);
        }
        return result;
    }

    const TfjvMarkOutcome outcome = TFJVOutUmaSgn(tfjvPath, codes);
    result.written = true;
    SetMousePointer(1);
    result.message = closingText(outcome, result.failedRaces);
    MsgInfo(result.message);
    return result;
}

}  // namespace kestrova
