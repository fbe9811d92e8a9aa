/*
 * Appends timestamped CP932 lines to a log file and renames a full file into a numbered history.
 * The level methods and LogProcError end in Logging, which filters, rotates if needed, formats and
 * writes under one lock. The setters take no lock, so configure the log before other threads write
 * to it.
 */
#include "core/SsLogging.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "core/Encoding.h"
#include "core/Paths.h"

namespace kestrova {

namespace fs = std::filesystem;

SsLogging AppLog;

namespace {
const char* const kLevelNames[] = {"[TRACE]", "[DEBUG]", "[INFO]", "[WARN]", "[ERROR]", "[FATAL]"};
}

// Until ConfigureProgramLog or the setters run, lines go to the install folder itself, not to its
// "logs" subfolder.
SsLogging::SsLogging() : m_fileName(ExecutableName() + ".log"), m_folder(InstallFolder()) {}

std::string SsLogging::IncludeTrailingPathDelimiter(const std::string& path) {
    if (path.empty()) return path;
    if (path.back() == '/' || path.back() == '\\') return path;
    return path + "/";
}

std::string SsLogging::filePath() const { return IncludeTrailingPathDelimiter(m_folder) + m_fileName; }

LogTime SsLogging::localNow() {
    const auto now = std::chrono::system_clock::now();
    // Seconds and milliseconds come from the same clock reading, so they cannot disagree when a
    // second turns over.
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return LogTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

std::string SsLogging::formatLine(const LogTime& t, int32_t level, std::string_view message) {
    char head[40];
    std::snprintf(head, sizeof(head), "%04d/%02d/%02d %02d:%02d:%02d.%03d ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    std::string line(head);
    // The level indexes the table directly, so callers must pass 0 to 5; Logging checks this
    // beforehand.
    line += kLevelNames[level];
    line += ' ';
    line += message;
    return line;
}

void SsLogging::rotate(const std::string& file) {
    const int n = m_histories;
    std::error_code ec;
    // With no history wanted, the full file is simply deleted and the next line starts a new one.
    if (n < 1) {
        fs::remove(file, ec);
        return;
    }
    const std::string oldest = file + "." + std::to_string(n);
    if (fs::exists(oldest, ec)) fs::remove(oldest, ec);
    // The shift runs from the oldest down so that no rename lands on a file still to be moved.
    // With five histories, .5 is deleted, .4 becomes .5, and so on to .1 becoming .2, which frees
    // .1 for the current file.
    for (int i = n - 1; i >= 1; --i) {
        const std::string from = file + "." + std::to_string(i);
        if (fs::exists(from, ec)) fs::rename(from, file + "." + std::to_string(i + 1), ec);
    }
    fs::rename(file, file + ".1", ec);
}

void SsLogging::Logging(int32_t level, std::string_view message) noexcept {
    try {
        if (!m_enabled || level < m_level || level < 0 || level > 5) return;
        // Lines come from the threads of a race opening too: one line, and one rotation, at a time.
        static std::mutex writing;
        std::lock_guard<std::mutex> lock(writing);
        const std::string folder = IncludeTrailingPathDelimiter(m_folder);
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directory(folder, ec);
        const std::string file = folder + m_fileName;
        const auto size = fs::file_size(file, ec);
        // A file that does not exist yet sets ec and skips rotation. The size is tested before the
        // write, so the last line may carry a file past the limit; 3.0 means 3145728 bytes.
        if (!ec && static_cast<double>(size) >= m_maxMegabytes * 1024.0 * 1024.0) rotate(file);

        const LogTime t = m_time ? m_time() : localNow();
        std::string line = Utf8ToCp932(formatLine(t, level, message));
        line += "\r\n";
        // Binary append mode keeps the CR LF exactly as built above.
        std::FILE* f = std::fopen(file.c_str(), "ab");
        bool ok = f != nullptr;
        if (f) {
            ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
            // Buffered bytes may reach the disk only at fclose, so its result counts too. It
            // stands first in the condition so that the file is closed even after a short write.
            ok = (std::fclose(f) == 0) && ok;
        }
        if (!ok && !m_reportedFailure) {
            m_reportedFailure = true;
            std::fprintf(stderr, "Kestrova: cannot write the log file %s\n", file.c_str());
        }
    } catch (...) {
        // The log must never take its caller down.
    }
}

void ConfigureProgramLog(SsLogging& log) {
    log.setFileName(ExecutableName() + ".log");
    log.setLogFilePath(JoinPath(InstallFolder(), "logs"));
    log.setLoggingLevel(2);
    log.setMaxLogFileSize(3.0);
    log.setLogFileHistorys(5);
    log.setEnabled(true);
}

void LogProcError(std::string_view name, std::string_view description) noexcept {
    // Building the line can run out of memory; the exception ends here because the callers are
    // themselves handling an error.
    try {
        std::string line(name);
        line += "<<";
        line += description;
        line += ">>";
        AppLog.ErrorLog(line);
    } catch (...) {
    }
}

}  // namespace kestrova
