#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrova {

// The accumulated-data export of the export window: reads the vendor's accumulated-data pages
// ("/kestrova/tfdata2/") and Orvel index pages ("/kestrova/orvdata/") of the chosen months or
// days and writes, per day, TARGET frontier JV's comment files (MY_DATA/YOS_COM, MY_DATA/KEK_COM)
// and data CSV files (KSTV_DATA, ORVL_DATA). Every file is built whole and replaced atomically.

// What the window hands to the export.
struct TfjvExportChoice {
    std::string folder;                    // the TARGET frontier JV folder (the window's box)
    int16_t ThisWMode = 1;                 // 1: this week's days; 0: past months
    std::string PastStartYY;               // past: the two-digit start year
    std::vector<std::string> TfPageTmpl;   // past: "TF10mm.html" .. "TF20mm.html"
    std::vector<std::string> thisWeekPages;  // this week: "TF" + yymmdd + ".html" of the ticked days
    std::vector<std::string> dataCodes;    // ticked data items: "910" (Orvel) or "010".."470"
    std::array<bool, 10> comments{};       // forecast/result flags of 001, 003, 004, 005, 006
};

enum class TfjvExportEnd {
    Finished,  // ran to its end line
    Aborted,   // a page could not be read: the abort box was shown
    Failed,    // an unexpected error ended it (logged)
};

struct TfjvExportOutcome {
    TfjvExportEnd end = TfjvExportEnd::Failed;
    std::vector<std::string> unwritten;  // files (or day and kind) that could not be written
    int32_t skippedRows = 0;             // page rows skipped for a bad race key
    // Days whose page held no rows, e.g. "2026年03月22日（Orvel指数）" (a past month whose pages
    // both had none: "2019年01月（蓄積データ）"): their files were left as they were.
    std::vector<std::string> emptyDays;
};

// The window's closing box after an export: "出力完了しました。" only when everything was written;
// "" after an abort (the abort box has already said so). Otherwise it names the files not
// written, the days without data and the rows skipped.
std::string CsvExportMessage(const TfjvExportOutcome& outcome);

// The meeting code of a KaisaiKey (or a longer key): JyoCD, two-digit year, kai and day as one
// character each ("01".."09" -> "1".."9", "10".."15" -> "A".."F", others unchanged).
std::string ON_CONV_KEY(const std::string& key);

class TfjvCsvExport {
public:
    using LogSink = std::function<void(const std::string&)>;  // the window's LogOut

    TfjvCsvExport(TfjvExportChoice choice, LogSink logOut);

    // Bounds every page request (0: the request's default time-out).
    void setTimeoutMs(long ms) { m_timeoutMs = ms; }

    TfjvExportOutcome TFJV_CsvOut();

private:
    using Table = std::vector<std::vector<std::string>>;
    enum class Kind { Accumulated, Orvel };

    // Reads a page into its table. `name` becomes the page's first day (yyyymmdd) when it answers
    // 200; a table without any row is read as empty, `name` then becoming the day or month of the
    // page's name (yyyymmdd or yyyymm). False after a warning box when it cannot be read, or
    // answers 200 without a table or with a header that is not "yyyymmdd:". Any other status is
    // returned in `status`.
    bool Get_TFData(std::string& name, int32_t& status) { return readPage(Kind::Accumulated, name, status); }
    bool Get_ORVData(std::string& name, int32_t& status) { return readPage(Kind::Orvel, name, status); }
    bool readPage(Kind kind, std::string& name, int32_t& status);

    void dayBlock(const std::string& day);
    bool CmtOut(const std::string& kindFolder, const std::string& day, const std::string& prefix);
    bool AlsOut(const std::string& label, const std::string& day);
    bool OrvOut(const std::string& day);
    bool writeCsv(const Table& table, const std::string& folderName, const std::string& label,
                  const std::string& day, int c1, int c2, int32_t& counter);
    // Notes that the day's page `what` held no rows for it (once per day and page).
    void noteEmptyDay(const std::string& day, const char* what);
    std::string commentLine(const std::vector<std::string>& row, const std::string& code) const;
    // The progress line of a page: "2026年03月22日 Orvel指数を取得中..." (day: yyyymmdd or yyyymm).
    void logReading(Kind kind, const std::string& day);
    void abort();
    void LogOut(const std::string& text) {
        if (m_logOut) m_logOut(text);
    }

    TfjvExportChoice m_choice;
    LogSink m_logOut;
    long m_timeoutMs = 0;
    Table TfArr, OrvArr;
    std::array<bool, 5> m_switches{};
    int32_t m_lineCount = 0;
    int32_t m_orvCount = 0;
    TfjvExportOutcome m_outcome;
};

}  // namespace kestrova
