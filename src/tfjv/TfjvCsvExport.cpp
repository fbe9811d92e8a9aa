/*
 * Downloads the vendor's HTML pages into two in-memory tables and turns them, day by day, into
 * CP932 record files below the chosen folder. TFJV_CsvOut drives the run: for a page name it loads
 * the accumulated table, then the Orvel table, and hands each day found to dayBlock, which calls
 * the comment and CSV writers. Those writers only read the tables, so both pages must have been
 * loaded with status 200 first. A file that cannot be written is noted in m_outcome and the run
 * goes on, while an unreadable page ends it. CsvExportMessage turns the outcome into the closing
 * text.
 */
#include "tfjv/TfjvCsvExport.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/VendorHost.h"
#include "racedata/VendorPage.h"
#include "tfjv/TfjvFolders.h"
#include "tfjv/TfjvText.h"

namespace kestrova {

namespace {

// readPage refuses a table with more rows than this, so the loops that stop at this index still
// reach the last row of an accepted page.
constexpr size_t kMaxRows = 10000;
constexpr const char* kAbortMessage =
    "通信エラー等でデータの取得ができませんでした。再度、出力処理を行って下さい。\r\n\r\n"
    "それでもエラーが発生する場合はしばらく時間を空けてから出力処理を行って下さい。";
constexpr const char* kEndLine = "出力処理を終了しました。";
// What an empty day is named after in the closing box.
constexpr const char* kAccumulatedData = "蓄積データ";
constexpr const char* kOrvelData = "Orvel指数";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as an empty string is found at each position and
    // the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// substr throws when the start lies behind the end of the text; here a short or empty value gives
// an empty piece instead.
std::string part(const std::string& text, size_t pos, size_t count) {
    return pos < text.size() ? text.substr(pos, count) : std::string();
}

// "01".."09" -> "1".."9", "10".."15" -> "A".."F", anything else unchanged.
std::string oneChar(const std::string& two) {
    if (two.size() == 2 && two[0] == '0' && two[1] >= '1' && two[1] <= '9') return two.substr(1);
    // The second digit is the distance from 'A': "12" gives 'A' + 2, which is "C".
    if (two.size() == 2 && two[0] == '1' && two[1] >= '0' && two[1] <= '5') return std::string(1, static_cast<char>('A' + (two[1] - '0')));
    return two;
}

// The sub-folder chain below `root`: each {name, create}; throws with the reason when one is missing.
std::string folderChain(const std::string& root, std::initializer_list<std::pair<std::string, bool>> chain) {
    // Each step goes on from the path SubFolder returned, so the spelling found on disk is carried
    // into the next level. The bool of a pair says whether that level may be created.
    std::string folder = root;
    for (const auto& [name, create] : chain) {
        std::string error;
        const std::optional<std::string> next = SubFolder(folder, name, create, &error);
        if (!next) throw std::runtime_error(error);
        folder = *next;
    }
    return folder;
}

// Returns true or throws, never false; callers need a catch, not a test of the result.
bool writeLines(const std::string& path, const std::string& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, false, &error)) return true;
    throw std::runtime_error("The file cannot be written: " + path + " (" + error + ")");
}

}  // namespace

std::string ON_CONV_KEY(const std::string& key) {
    if (key.size() < 14) {
        LogProcError("ON_CONV_KEY", "The key is shorter than 14 characters: " + key);
        return {};
    }
    // For "2026032206020611" the pieces are "06" (from 8), "26" (from 2), "02" -> "2" and "06" ->
    // "6", giving "062626". Characters from 14 on play no part, so all races of a meeting share
    // one code.
    return key.substr(8, 2) + key.substr(2, 2) + oneChar(key.substr(10, 2)) + oneChar(key.substr(12, 2));
}

std::string CsvExportMessage(const TfjvExportOutcome& outcome) {
    switch (outcome.end) {
    case TfjvExportEnd::Aborted:
        return {};
    case TfjvExportEnd::Failed:
        return "出力処理中にエラーが発生したため、出力を中止しました。";
    case TfjvExportEnd::Finished:
        break;
    }
    // Only a finished run gets this far. Skipped rows and empty days also count as incomplete,
    // even when no file failed.
    if (outcome.unwritten.empty() && outcome.skippedRows == 0 && outcome.emptyDays.empty())
        return "出力完了しました。";
    std::string text = "出力処理は終了しましたが、出力できなかったデータがあります。";
    if (!outcome.unwritten.empty()) {
        text += "\r\n\r\n出力できなかったファイル：";
        for (const std::string& name : outcome.unwritten) text += "\r\n" + name;
    }
    if (!outcome.emptyDays.empty()) {
        text += "\r\n\r\nデータがなかった開催日（ファイルは前のままです）：";
        for (const std::string& day : outcome.emptyDays) text += "\r\n" + day;
    }
    if (outcome.skippedRows > 0)
        text += "\r\n\r\nレースキーが正しくない行 " + std::to_string(outcome.skippedRows) + "件は出力していません。";
    return text;
}

TfjvCsvExport::TfjvCsvExport(TfjvExportChoice choice, LogSink logOut)
    : m_choice(std::move(choice)), m_logOut(std::move(logOut)) {}

namespace {

// The day (yyyymmdd) or month (yyyymm) a page name stands for: "TF260322.html" -> "20260322",
// "ORV1901.html" -> "201901"; "" for another name.
std::string dayOfPageName(const std::string& name) {
    const size_t digits = name.find_first_of("0123456789");
    const size_t dot = name.find(".html");
    // The test dot < digits keeps the length below from wrapping around when the first digit
    // stands after the extension.
    if (digits == std::string::npos || dot == std::string::npos || dot < digits) return {};
    const std::string_view number = std::string_view(name).substr(digits, dot - digits);
    if (!IsDigitKey(number, 4) && !IsDigitKey(number, 6)) return {};
    return "20" + std::string(number);
}

// Returns a reference, so a cell outside the table needs a string that outlives the call; the
// static one serves for that.
const std::string& cellOf(const std::vector<std::vector<std::string>>& table, size_t row, size_t col) {
    static const std::string kEmpty;
    if (row >= table.size() || col >= table[row].size()) return kEmpty;
    return table[row][col];
}

// The data rows of a page: from row 1 up to the first whose column 0 is empty, with a usable
// race key.
template <typename Visit>
void forDataRows(const std::vector<std::vector<std::string>>& table, Visit visit) {
    // Row 0 is the page's header. An empty column 0 ends the data, whereas a bad race key only
    // drops its own row and the scan goes on. A visitor can therefore rely on row[1] having 16
    // digits.
    for (size_t r = 1; r < table.size() && r < kMaxRows; ++r) {
        if (cellOf(table, r, 0).empty()) break;
        if (IsDigitKey(cellOf(table, r, 1), 16)) visit(table[r]);
    }
}

}  // namespace

// `name` goes in as the page name and comes out as a day or month, but only on status 200. With
// another status the result is still true and the member table keeps the previous page, so the
// caller must test `status` before using it.
bool TfjvCsvExport::readPage(Kind kind, std::string& name, int32_t& status) {
    const bool orvel = kind == Kind::Orvel;
    const std::string procName = orvel ? "Get_ORVData" : "Get_TFData";
    // The largest cell count accepted in a row, and the length to which rows are padded. The
    // highest columns read later are 119 of the accumulated table and 7 of the Orvel table.
    const size_t width = orvel ? 16 : 120;
    try {
        AppLog.TraceLog(procName);
        status = 0;
        std::unique_ptr<HttpRequest> request = CreateHttpRequest();
        if (m_timeoutMs > 0) request->setTotalTimeoutMs(m_timeoutMs);
        SendVendorRequest(*request, "GET",
                          VendorDataUrl((orvel ? "/kestrova/orvdata/" : "/kestrova/tfdata2/") + name, VendorUsesHttps()));
        status = request->status();
        if (status != 200) return true;
        HtmlDocument document;
        LoadVendorDocument(*request, document);
        AppLog.TraceLog(procName + "1");
        AppLog.TraceLog(procName + "2");
        const std::vector<HtmlElement*> tables = document.getElementsByTagName("table");
        if (tables.empty()) throw std::runtime_error("The page " + name + " has no table");
        // The page is gathered in a local table and moved into the member only after the last row
        // was accepted. An exception midway leaves the member as it was.
        Table table;
        std::string day;
        size_t rowCount = 0;
        // All tables of the page go into the same Table: row j of a later one overwrites the
        // leading cells of row j of an earlier one. Each table that has rows must start with its
        // own header.
        for (const HtmlElement* element : tables) {
            const std::vector<HtmlElement*> rows = element->rows();
            if (rows.size() > kMaxRows) throw std::runtime_error("The page " + name + " has more than 10000 rows");
            for (size_t j = 0; j < rows.size(); ++j) {
                std::vector<std::string> cells = RowTexts(*rows[j]);
                if (cells.size() > width)
                    throw std::runtime_error("Row " + std::to_string(j) + " of the page " + name + " has more than " +
                                             std::to_string(width) + " cells");
                if (j == 0) {
                    const std::string head = cells.empty() ? std::string() : cells[0];
                    const size_t colon = head.find(':');
                    // Exactly eight digits must precede the colon: "20260322:" gives the day
                    // "20260322". This day replaces the one suggested by the page name.
                    if (colon == std::string::npos || !IsDigitKey(std::string_view(head).substr(0, colon), 8))
                        throw std::runtime_error("The header of the page " + name + " is not \"yyyymmdd:\"");
                    day = head.substr(0, colon);
                    logReading(kind, day);
                }
                // New rows are created at full width, so cells the page leaves out read as empty
                // strings.
                if (table.size() <= j) table.resize(j + 1, std::vector<std::string>(width));
                for (size_t i = 0; i < cells.size(); ++i) table[j][i] = std::move(cells[i]);
                DoEvents();
                ++rowCount;
            }
        }
        if (rowCount == 0) {
            // A table without even its header row: a day or month without data yet, named after
            // the page, like a page of the header row only.
            day = dayOfPageName(name);
            if (day.empty()) throw std::runtime_error("The page " + name + " has no rows");
            logReading(kind, day);
        }
        // Counts bad keys here, once for a page, because forDataRows passes over the same rows
        // again for each file. Both loops must keep the same bounds and stop rule, or the count
        // would not match the rows left out.
        for (size_t r = 1; r < table.size() && r < kMaxRows; ++r) {
            if (cellOf(table, r, 0).empty()) break;
            if (!IsDigitKey(cellOf(table, r, 1), 16)) {
                AppLog.WarnLog(procName + ": row " + std::to_string(r) + " of " + name +
                               " skipped, its race key is not 16 digits");
                ++m_outcome.skippedRows;
            }
        }
        (orvel ? OrvArr : TfArr) = std::move(table);
        name = day;
        // The header row is not data, hence one less; a page without rows must not show -1.
        LogOut(std::to_string(rowCount > 0 ? rowCount - 1 : 0) + "件取得しました...");
        AppLog.TraceLog(procName + "3");
        return true;
    } catch (const std::exception& e) {
        // Nothing derived from std::exception leaves this method: a refused page becomes a warning
        // box and false, to which TFJV_CsvOut answers with abort().
        MsgWarning(procName + "<<" + e.what() + ">>", kProductName);
        return false;
    }
}

void TfjvCsvExport::logReading(Kind kind, const std::string& day) {
    std::string when = day.substr(0, 4) + "年" + day.substr(4, 2) + "月";
    // In past mode the day is left out even when the header supplied one, because the page stands
    // for a whole month: "20190105" is shown as "2019年01月".
    if (m_choice.ThisWMode == 1 && day.size() >= 8) when += day.substr(6, 2) + "日";
    LogOut(when + (kind == Kind::Orvel       ? " Orvel指数を取得中..."
                   : m_choice.ThisWMode == 1 ? " 今週データを取得中..."
                                             : " 蓄積データを取得中..."));
}

// Only reports and marks the outcome; it does not stop the export, so the caller has to return
// right after it.
void TfjvCsvExport::abort() {
    MsgInfo(kAbortMessage);
    LogOut("出力処理を中止しました。");
    m_outcome.end = TfjvExportEnd::Aborted;
}

TfjvExportOutcome TfjvCsvExport::TFJV_CsvOut() {
    // Starts from a fresh outcome, whose end is Failed until a path below sets another, and which
    // carries nothing over from an earlier run.
    m_outcome = TfjvExportOutcome{};
    try {
        AppLog.TraceLog("frmTFLink:TFJV_CsvOut");
        LogOut("");
        LogOut("出力処理を開始しました。");
        if (m_choice.ThisWMode == 0) {
            for (const std::string& tmpl : m_choice.TfPageTmpl) {
                if (tmpl.empty()) break;
                // Characters 2 and 3 are the year and are compared as text, which orders correctly
                // for two digits: with the start year "15", "TF14mm.html" is passed over and
                // "TF15mm.html" is taken.
                if (tmpl.size() < 4 || tmpl.substr(2, 2) < m_choice.PastStartYY) continue;
                for (int month = 1; month <= 12; ++month) {
                    const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
                    const std::string page = replaceAll(tmpl, "mm", mm);
                    // Both names are copies because reading overwrites them with a day. For month
                    // 3, "TF19mm.html" gives "TF1903.html" and "ORV1903.html".
                    std::string tfName = page, orvName = "ORV" + page.substr(2);
                    int32_t tfStatus = 0, orvStatus = 0;
                    if (!Get_TFData(tfName, tfStatus) || !Get_ORVData(orvName, orvStatus)) {
                        abort();
                        return m_outcome;
                    }
                    // A missing Orvel page means the data ends here: the whole run finishes
                    // normally, later months and years included. The test must come before the
                    // general one below, which would turn the same 404 into an abort.
                    if (orvStatus == 404) {
                        LogOut(kEndLine);
                        m_outcome.end = TfjvExportEnd::Finished;
                        return m_outcome;
                    }
                    if (tfStatus != 200 || orvStatus != 200) {
                        abort();
                        return m_outcome;
                    }
                    // The month's first day as the Orvel page gives it, else as the accumulated
                    // page gives it; the month itself when neither page has a row.
                    std::vector<std::string> days{orvName.size() == 8 || tfName.size() != 8 ? orvName
                                                                                            : tfName};
                    // Adds the further days of the month in row order. A key is compared only with
                    // the last day noted, so the rows of one day are expected to stand together.
                    // Starting from "20190105", keys of the 5th, 5th and 6th give "20190105" and
                    // "20190106".
                    forDataRows(TfArr, [&days](const std::vector<std::string>& row) {
                        const std::string day = row[1].substr(0, 8);
                        if (day != days.back()) days.push_back(day);
                    });
                    for (const std::string& day : days) dayBlock(day);
                }
            }
        } else {
            for (const std::string& page : m_choice.thisWeekPages) {
                std::string tfName = page, orvName = "ORV" + page.substr(2);
                int32_t tfStatus = 0, orvStatus = 0;
                // The order of the tests matters: the Orvel page is requested only after the
                // accumulated one was read with 200. Unlike in past mode, a 404 aborts here.
                if (!Get_TFData(tfName, tfStatus) || tfStatus != 200 || !Get_ORVData(orvName, orvStatus) ||
                    orvStatus != 200) {
                    abort();
                    return m_outcome;
                }
                dayBlock(orvName);
            }
        }
        LogOut(kEndLine);
        m_outcome.end = TfjvExportEnd::Finished;
    } catch (const std::exception& e) {
        // readPage and the file writers catch their own errors, so this is for what arises around
        // them, such as a page name shorter than two characters in substr(2).
        LogProcError("frmTFLink:TFJV_CsvOut", e.what());
        m_outcome.end = TfjvExportEnd::Failed;
    }
    return m_outcome;
}

// Writes all files of one day. m_switches and the counters are shared with the writers and are set
// anew before each group. The writers' results are not looked at, since they note their failures
// in m_outcome themselves.
void TfjvCsvExport::dayBlock(const std::string& day) {
    auto anySwitch = [this] {
        for (const bool on : m_switches)
            if (on) return true;
        return false;
    };
    // Forecast and result flags alternate in the choice: even indexes are forecast, odd ones
    // result. For k = 3 the forecast flag is comments[6] and the result flag comments[7].
    for (size_t k = 0; k < 5; ++k) m_switches[k] = m_choice.comments[2 * k];
    if (anySwitch()) {
        m_lineCount = 0;
        CmtOut("YOS_COM", day, "YC");
        LogOut("予想コメント " + std::to_string(m_lineCount) + "件出力しました...");
    }
    for (size_t k = 0; k < 5; ++k) m_switches[k] = m_choice.comments[2 * k + 1];
    if (anySwitch()) {
        m_lineCount = 0;
        CmtOut("KEK_COM", day, "KC");
        LogOut("結果コメント " + std::to_string(m_lineCount) + "件出力しました...");
    }
    // The comment files used m_lineCount too, so it restarts here, or their lines would be added
    // to the CSV total.
    m_lineCount = 0;
    m_orvCount = 0;
    for (const std::string& code : m_choice.dataCodes) {
        if (code == "910")
            OrvOut(day);
        else
            AlsOut("KSTV" + code, day);
    }
    if (m_lineCount != 0) LogOut("選択データ（指数） " + std::to_string(m_lineCount) + "件出力しました...");
    if (m_orvCount != 0) LogOut("Orvel指数 " + std::to_string(m_orvCount) + "件出力しました...");
}

// Builds one record from the columns switched on. An empty value in the first four is replaced by
// underscores, which keeps the following items in place. The row must come from forDataRows, as
// row[1] is cut without a check.
std::string TfjvCsvExport::commentLine(const std::vector<std::string>& row, const std::string& code) const {
    auto col = [&row](size_t c) -> const std::string& {
        static const std::string kEmpty;
        return c < row.size() ? row[c] : kEmpty;
    };
    std::string text;
    if (m_switches[0]) text += (col(8).empty() ? "__" : col(8)) + " ";
    if (m_switches[1]) text += (col(3).empty() ? "___" : col(3)) + " ";
    if (m_switches[2]) text += (col(4).empty() ? "__" : col(4)) + " ";
    if (m_switches[3]) text += std::string(Trim(col(119)) == "1" ? "KQ" : "__") + " ";
    if (m_switches[4]) {
        std::string pasture;
        // Without the "1" in column 113 the pasture item is just a blank. Otherwise a date such as
        // "20260310" in column 114 is appended as "26/03/10".
        if (Trim(col(113)) == "1") {
            pasture = col(116);
            if (!col(117).empty()) pasture += "(" + col(117) + ")";
            const std::string& date = col(114);
            if (!date.empty()) pasture += part(date, 2, 2) + "/" + part(date, 4, 2) + "/" + part(date, 6, 2);
            pasture = replaceAll(pasture, "（旧天栄ホースパーク", "");
        }
        text += pasture + " ";
    }
    // The record starts with the meeting code, the last two digits of the race key and column 2:
    // "062626", "11" and "05" give "0626261105,". The circle is replaced over the finished line,
    // so it covers all items.
    return replaceAll(code + row[1].substr(14, 2) + col(2) + "," + text, "◯", "○");
}

void TfjvCsvExport::noteEmptyDay(const std::string& day, const char* what) {
    std::string entry = day.substr(0, 4) + "年" + day.substr(4, 2) + "月";
    if (day.size() >= 8) entry += day.substr(6, 2) + "日";
    entry += std::string("（") + what + "）";
    // The finished text is the key for duplicates. Several writers can report the same day, for
    // example one for each data item, but it is listed and logged once.
    for (const std::string& seen : m_outcome.emptyDays)
        if (seen == entry) return;
    AppLog.WarnLog("frmTFLink:TFJV_CsvOut: " + entry + " has no rows; its files are left as they were");
    m_outcome.emptyDays.push_back(entry);
}

// Works in two passes: the first gathers the day's rows and its meetings, the second writes one
// file for each meeting. `rows` points into TfArr, which must not change until the files are
// written.
bool TfjvCsvExport::CmtOut(const std::string& kindFolder, const std::string& day, const std::string& prefix) {
    const std::string yyyy = day.substr(0, 4);
    const std::string where = "MY_DATA\\" + kindFolder + "\\" + yyyy + "\\" + prefix;
    try {
        std::vector<const std::vector<std::string>*> rows;
        std::vector<std::string> meetings;
        forDataRows(TfArr, [&](const std::vector<std::string>& row) {
            // Eight characters are compared with the whole of `day`, so a six-digit month such as
            // "201901" matches no row and ends as an empty day.
            if (row[1].compare(0, 8, day) != 0) return;
            rows.push_back(&row);
            const std::string kaisai = row[1].substr(0, 14);
            if (meetings.empty() || meetings.back() != kaisai) {
                bool seen = false;
                // Looks through all meetings noted so far, since rows of different meetings may
                // alternate; a repeated entry would write the same file twice.
                for (const std::string& m : meetings) seen = seen || m == kaisai;
                if (!seen) meetings.push_back(kaisai);
            }
        });
        // Tested before the folders are resolved, so that an empty day does not leave a new year
        // folder behind.
        if (meetings.empty()) {
            noteEmptyDay(day, kAccumulatedData);
            return true;
        }
        if (meetings.size() > 3) throw std::runtime_error("The day " + day + " has more than three meetings");
        // Only the year folder may be created; MY_DATA and the comment folder must already exist,
        // otherwise the whole day is noted as unwritten.
        const std::string folder = folderChain(m_choice.folder, {{"MY_DATA", false}, {kindFolder, false}, {yyyy, true}});
        bool ok = true;
        for (const std::string& kaisai : meetings) {
            const std::string code = ON_CONV_KEY(kaisai);
            std::string bytes;
            int32_t lines = 0;
            for (const auto* row : rows) {
                if ((*row)[1].compare(0, 14, kaisai) != 0) continue;
                bytes += TfjvRecordLine(commentLine(*row, code));
                ++lines;
            }
            // Each file has its own catch, so a failed one does not keep the day's other meetings
            // from being written. Lines are counted only after the write succeeded.
            try {
                writeLines(folder + "/" + prefix + code + ".DAT", bytes);
                m_lineCount += lines;
            } catch (const std::exception& e) {
                LogProcError("CmtOut", e.what());
                m_outcome.unwritten.push_back(where + code + ".DAT");
                ok = false;
            }
        }
        return ok;
    } catch (const std::exception& e) {
        LogProcError("CmtOut", e.what());
        // An error outside the single writes concerns no particular file, so the entry names the
        // folder, the prefix and the day.
        m_outcome.unwritten.push_back(where + "……DAT（" + day + "）");
        return false;
    }
}

// Common part of AlsOut and OrvOut: selects the day's rows from `table` and writes the key with
// column 2, then columns c1 and c2. `counter` is the caller's total and grows only after the file
// was written.
bool TfjvCsvExport::writeCsv(const Table& table, const std::string& folderName, const std::string& label,
                             const std::string& day, int c1, int c2, int32_t& counter) {
    // Drops the century: "KSTV010" and "20260322" give "KSTV010_260322.CSV".
    const std::string fileName = label + "_" + day.substr(2, 6) + ".CSV";
    const std::string yyyy = day.substr(0, 4);
    try {
        std::string bytes;
        int32_t lines = 0;
        forDataRows(table, [&](const std::vector<std::string>& row) {
            if (row[1].compare(0, 8, day) != 0) return;
            // A column the row does not have becomes an empty field, while both commas stay, so
            // the record keeps its three fields.
            bytes += TfjvRecordLine(row[1] + (row.size() > 2 ? row[2] : "") + "," +
                                    (static_cast<size_t>(c1) < row.size() ? row[c1] : "") + "," +
                                    (static_cast<size_t>(c2) < row.size() ? row[c2] : ""));
            ++lines;
        });
        if (lines == 0) {
            // An empty page is no reason to replace a day's file with an empty one.
            noteEmptyDay(day, folderName == "ORVL_DATA" ? kOrvelData : kAccumulatedData);
            return true;
        }
        // In contrast to the comment folders, the data folder itself may be created as well as the
        // year.
        const std::string folder = folderChain(m_choice.folder, {{folderName, true}, {yyyy, true}});
        writeLines(folder + "/" + fileName, bytes);
        counter += lines;
        return true;
    } catch (const std::exception& e) {
        LogProcError(folderName == "ORVL_DATA" ? "OrvOut" : "AlsOut", e.what());
        m_outcome.unwritten.push_back(folderName + "\\" + yyyy + "\\" + fileName);
        return false;
    }
}

bool TfjvCsvExport::AlsOut(const std::string& label, const std::string& day) {
    const std::string code = label.substr(4);
    const int value = IsDigitKey(code, 3) ? std::stoi(code) : -1;
    // Accepts "010" to "470" in steps of ten; this bounds the columns computed below. A refused
    // item is noted and the remaining items still run.
    if (value < 10 || value > 470 || value % 10 != 0) {
        LogProcError("AlsOut", "The data item " + code + " is not offered");
        m_outcome.unwritten.push_back("KSTV_DATA\\" + label);
        return false;
    }
    const int n = value / 10;
    // Each item occupies two neighbouring columns: "010" gives n = 1 and columns 9 and 10, "470"
    // gives n = 47 and columns 101 and 102, within the 120 of a row.
    return writeCsv(TfArr, "KSTV_DATA", label, day, 2 * n + 7, 2 * n + 8, m_lineCount);
}

bool TfjvCsvExport::OrvOut(const std::string& day) {
    return writeCsv(OrvArr, "ORVL_DATA", "ORVL010", day, 6, 7, m_orvCount);
}

}  // namespace kestrova
