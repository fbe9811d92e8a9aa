#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrova {

// Local time of a log line, to the millisecond.
struct LogTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The log: appends one timestamped line per call to a size-limited file with numbered history
// files. Lines are written in CP932 and end with CR LF:
//   "yyyy/mm/dd hh:nn:ss.mmm [LEVEL] message"
// The file is opened for each line only, so it can be read, moved or deleted while the program
// runs. The log never throws and never takes the program down: a line that cannot be written is
// dropped (and reported once on standard error).
class SsLogging {
public:
    using TimeSource = std::function<LogTime()>;

    SsLogging();

    void setFileName(std::string name) { m_fileName = std::move(name); }
    const std::string& fileName() const { return m_fileName; }
    void setLoggingLevel(int32_t level) { m_level = level; }
    int32_t loggingLevel() const { return m_level; }
    void setLogFilePath(std::string folder) { m_folder = std::move(folder); }
    const std::string& logFilePath() const { return m_folder; }
    void setMaxLogFileSize(double megabytes) { m_maxMegabytes = megabytes; }
    void setLogFileHistorys(int16_t count) { m_histories = count; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // Replaces the clock (tests); an empty function restores local time.
    void setTimeSource(TimeSource source) { m_time = std::move(source); }

    // Writes one line when enabled and level >= LoggingLevel. Levels outside 0..5 are ignored.
    void Logging(int32_t level, std::string_view message) noexcept;
    void TraceLog(std::string_view message) noexcept { Logging(0, message); }
    void DebugLog(std::string_view message) noexcept { Logging(1, message); }
    void InfoLog(std::string_view message) noexcept { Logging(2, message); }
    void WarnLog(std::string_view message) noexcept { Logging(3, message); }
    void ErrorLog(std::string_view message) noexcept { Logging(4, message); }
    void FatalLog(std::string_view message) noexcept { Logging(5, message); }

    // The path with one trailing separator, unless it already ends in one; "" stays "".
    static std::string IncludeTrailingPathDelimiter(const std::string& path);

    // The full path of the current log file.
    std::string filePath() const;

    // Formats a line without its CR LF (UTF-8), for tests.
    static std::string formatLine(const LogTime& t, int32_t level, std::string_view message);
    static LogTime localNow();

private:
    void rotate(const std::string& file);

    std::string m_fileName;
    std::string m_folder;
    int16_t m_histories = 3;
    double m_maxMegabytes = 3.0;
    int32_t m_level = 2;
    bool m_enabled = true;
    bool m_reportedFailure = false;
    TimeSource m_time;
};

// The program's one log object.
extern SsLogging AppLog;

// Sets up the program's log as both programs use it: a file named after the executable with
// ".log" in the install folder's "logs", information level and above, rotated at 3 MB into five
// history files.
void ConfigureProgramLog(SsLogging& log);

// Logs "name<<description>>" at error level: the form every procedure's error trap uses.
void LogProcError(std::string_view name, std::string_view description) noexcept;

}  // namespace kestrova
