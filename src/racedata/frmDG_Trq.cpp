// The strongest-axis data (grid 82): the vendor's axis pages, one per meeting day, or the axis
// files the user keeps on disk (id 84).
#include "core/ComError.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/Globals.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/CsvRecords.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/VendorHost.h"
#include "racedata/VendorPage.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

// Shown instead of the completion message when a line of an axis file could not be read; the
// files and their line numbers follow.
constexpr const char* kSkippedLinesMessage =
    "ＴＲＱ軸ファイルに読み取れない行があったため、その行を飛ばして取り込みました。";
constexpr const char* kTimeoutMessage = "データ受信処理でタイムアウトが発生しました。再受信して下さい。";

// "TRQ" + "20" + yymmdd + ".html"
bool IsAxisPageName(const std::string& name) {
    // 16 is 3 for "TRQ", 8 digits and 5 for ".html", as in TRQ20260321.html. AxisPageDate counts
    // on these positions.
    return name.size() == 16 && name.compare(0, 3, "TRQ") == 0 &&
           IsDigitKey(std::string_view(name).substr(3, 8), 8) && name.compare(11, 5, ".html") == 0;
}

// "2018年12月9日" for TRQ20181209.html.
std::string AxisPageDate(const std::string& name) {
    // The conversion to a number drops leading zeros, so "09" becomes 9. It would throw on
    // anything but digits, so names have to pass IsAxisPageName first.
    return name.substr(3, 4) + "年" + std::to_string(std::stoi(name.substr(7, 2))) + "月" +
           std::to_string(std::stoi(name.substr(9, 2))) + "日";
}

// Turns drawing back on however the load ends.
class RedrawOn {
public:
    explicit RedrawOn(Grid& grid) : m_grid(grid) {}
    ~RedrawOn() { m_grid.setRedraw(true); }
    // Not copyable: the end of a copy would turn drawing on while the load is still running.
    RedrawOn(const RedrawOn&) = delete;
    RedrawOn& operator=(const RedrawOn&) = delete;

private:
    Grid& m_grid;
};

}  // namespace

// Goes over the pages twice: first to learn which days are available, then, after the user agrees,
// to load them. The names come from TRQFiles, which BuildDayLists fills, so the day lists must
// have been built before.
void frmDG::SetGridTRQData() {
    constexpr const char* kName = "SetGridTRQData";
    // Stands outside the try, so it outlives the catch blocks and covers the early returns as well
    // as failures.
    RedrawOn redrawOn(GridTRQ);
    try {
        AppLog.TraceLog(kName);
        std::string foundDays;
        std::unique_ptr<HttpRequest> request = NewVendorRequest();
        HtmlDocument document;
        const bool secure = VendorUsesHttps();

        std::vector<std::string> pages;
        for (const std::string& name : TRQFiles) {
            if (IsAxisPageName(name))
                pages.push_back(name);
            else
                AppLog.WarnLog(std::string(kName) + ": axis page name \"" + name +
                               "\" is malformed; skipped");
        }
        for (const std::string& name : pages) {
            SendVendorRequest(*request, "GET", VendorDataUrl("/kestrova/data/trq/" + name, secure));
            // A page with another status is simply left out of the days offered; it does not stop
            // the check.
            if (request->status() == 200) foundDays += AxisPageDate(name) + "\r\n";
        }
        // This message does not depend on TRQSilent, which only suppresses the question and the
        // completion message.
        if (foundDays.empty()) {
            MsgInfo("Tarselデータは未発表です。");
            return;
        }
        if (!TRQSilent) {
            const int answer =
                MsgQuestion(foundDays + "のTarselデータが受信可能です。\r\n受信開始しますか？");
            if (answer != mb::kResultYes) return;
        }

        // Cleared only now, so that the rows already held survive when no page is available or the
        // user declines.
        GridTRQ.clear();
        int32_t rowCount = 0;
        for (const std::string& name : pages) {
            SendVendorRequest(*request, "GET", VendorDataUrl("/kestrova/data/trq/" + name, secure));
            // The page is requested anew, so its status is checked again rather than taken from
            // the first pass.
            if (request->status() != 200) continue;
            LoadVendorDocument(*request, document);
            AppLog.TraceLog(std::string(kName) + "1");
            AppLog.TraceLog(std::string(kName) + "2");
            GridTRQ.setRedraw(false);
            // Tests for rows written, not for the first page: if the first page gave no rows, the
            // next one shapes the grid again.
            if (rowCount == 0) {
                GridTRQ.setRows(1);
                GridTRQ.setCols(3);
                GridTRQ.setFixedRows(0);
                GridTRQ.setFixedCols(0);
            }
            for (const HtmlElement* table : document.getElementsByTagName("table")) {
                for (const HtmlElement* row : DataRows(*table)) {
                    const std::vector<std::string> cells = RowTexts(*row);
                    if (cells.size() < 3 || !IsDigitKey(cells[0], 16)) {
                        AppLog.WarnLog(
                            std::string(kName) + ": row of " + name +
                            " skipped, it needs a 16-digit race key, a horse number and the information");
                        continue;
                    }
                    // Such a row is still taken, with its first three cells.
                    if (cells.size() > 3)
                        AppLog.WarnLog(std::string(kName) + ": row of " + name + " has " +
                                       std::to_string(cells.size()) +
                                       " cells; the cells after the third are dropped");
                    // The first row uses the one setRows(1) made; later ones need a new row. For
                    // the third row one is added, rowCount becomes 3 and the text goes to index 2.
                    if (rowCount > 0) GridTRQ.addItem();
                    ++rowCount;
                    for (int c = 0; c < 3; ++c) GridTRQ.setText(rowCount - 1, c, cells[c]);
                }
            }
            GridTRQ.setRedraw(true);
        }
        if (!TRQSilent && rowCount > 0) MsgInfo("受信完了しました。");
        AppLog.TraceLog(std::string(kName) + "3");
    } catch (const ComError& e) {
        // A timeout gets its own message asking the user to receive again, and its description
        // goes to the log; other errors are shown with their description.
        if (e.number() == kRequestTimeoutNumber) {
            MsgInfo(kTimeoutMessage);
            AppLog.TraceLog(std::string(kName) + "<<" + e.description() + ">>");
        } else {
            MsgWarning(std::string(kName) + "<<" + e.description() + ">>");
        }
    } catch (...) {
        MsgWarning(std::string(kName) + "<<" + CurrentErrorDescription() + ">>");
    }
}

// Reads all files in TRQCsvFiles into one grid, row after row. Unreadable lines are skipped and
// reported together at the end, while a file that cannot be opened ends the whole import.
void frmDG::SetGridTRQCsvData() {
    constexpr const char* kName = "SetGridTRQCsvData";
    RedrawOn redrawOn(GridTRQ);
    try {
        AppLog.TraceLog(kName);
        // Cleared before any file is opened: after a failure the grid holds only the rows taken in
        // this run, not the earlier ones.
        GridTRQ.clear();
        GridTRQ.setRedraw(false);
        int32_t rowCount = 0;
        std::string skipped;  // per file with unread lines: the path and its line numbers
        for (const std::string& path : TRQCsvFiles) {
            // The first empty path ends the list; paths after it are not read.
            if (path.empty()) break;
            std::string error;
            const std::optional<std::string> bytes = ReadFileBytes(path, &error);
            if (!bytes)
                throw std::runtime_error("ファイルを開けません: " + path +
                                         (error.empty() ? "" : " (" + error + ")"));
            std::string skippedLines;
            for (const CsvRecord& record : ParseCsvRecords(Cp932ToUtf8(*bytes))) {
                if (!record.complete || record.fields.size() < 3 || !IsDigitKey(record.fields[0], 16)) {
                    AppLog.WarnLog(
                        std::string(kName) + ": " + path + " line " + std::to_string(record.line) +
                        " skipped, it needs a 16-digit race key, a horse number and the information");
                    // Collects the line numbers for the user, joined as in "3、7"; the log gets one
                    // entry per line.
                    skippedLines += (skippedLines.empty() ? "" : "、") + std::to_string(record.line);
                    continue;
                }
                if (rowCount == 0) {
                    GridTRQ.setRows(1);
                    GridTRQ.setCols(3);
                    GridTRQ.setFixedRows(0);
                    GridTRQ.setFixedCols(0);
                } else {
                    GridTRQ.addItem();
                }
                // Here the row is written before rowCount goes up, so rowCount itself is the
                // index, unlike in SetGridTRQData.
                for (int c = 0; c < 3; ++c) GridTRQ.setText(rowCount, c, record.fields[c]);
                ++rowCount;
            }
            // One line per file with skipped records: its path, then for example "3、7行目".
            if (!skippedLines.empty()) skipped += "\r\n" + path + "：" + skippedLines + "行目";
        }
        // Turned on ahead of the message, so drawing is no longer held back while the message is
        // shown.
        GridTRQ.setRedraw(true);
        if (skipped.empty())
            MsgInfo("ＴＲＱ軸ファイルの取り込みを完了しました。");
        else
            MsgWarning(std::string(kSkippedLinesMessage) + skipped);
    } catch (...) {
        MsgWarning(std::string(kName) + "<<" + CurrentErrorDescription() + ">>");
    }
}

}  // namespace kestrova
