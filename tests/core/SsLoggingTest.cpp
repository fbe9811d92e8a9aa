/*
 * Drives a logger against a throw-away folder and compares the bytes it leaves on disk. The
 * fixture builds a fresh logger for each test with a clock that stands still, so expected lines
 * can be written out in full. The tests cover level filtering, rotation by size, a log folder that
 * cannot be made, and the path helper, which needs no logger.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class SsLoggingTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        log.setFileName("Kestrova.log");
        log.setLogFilePath(path("logs"));
        log.setLoggingLevel(2);
        log.setMaxLogFileSize(3.0);
        log.setLogFileHistorys(5);
        // The last 7 is milliseconds and prints as 007; with this clock stopped, whole files can
        // be compared.
        log.setTimeSource([] { return LogTime{2026, 3, 21, 9, 5, 7, 7}; });
    }
    std::string file() const { return path("logs/Kestrova.log"); }
    SsLogging log;
};

TEST_F(SsLoggingTest, LineFormatLevelsAndCp932) {
    log.TraceLog("trace");
    log.DebugLog("debug");
    // The folder does not exist yet, so the first line that passes the level has to create it.
    EXPECT_FALSE(fs::exists(path("logs"))) << "lines below the level touch no file";
    log.InfoLog("アプリケーションが起動しました。");
    log.WarnLog("w");
    log.ErrorLog("e");
    log.FatalLog("f");
    const std::string expected = Utf8ToCp932(
        "2026/03/21 09:05:07.007 [INFO] アプリケーションが起動しました。\r\n"
        "2026/03/21 09:05:07.007 [WARN] w\r\n"
        "2026/03/21 09:05:07.007 [ERROR] e\r\n"
        "2026/03/21 09:05:07.007 [FATAL] f\r\n");
    EXPECT_EQ(readFile(file()), expected);
    log.setEnabled(false);
    log.FatalLog("x");
    EXPECT_EQ(readFile(file()), expected);
}

TEST_F(SsLoggingTest, RotatesAtTheLimitAndShiftsHistories) {
    fs::create_directories(path("logs"));
    const size_t limit = 3 * 1024 * 1024;
    // One byte under the limit: the line is appended, rotation waits for the next call.
    writeFile(file(), std::string(limit - 1, 'a'));
    log.InfoLog("x");
    EXPECT_FALSE(fs::exists(file() + ".1"));
    EXPECT_GT(fs::file_size(file()), limit);
    // The file now holds 3145727 + 34 = 3145761 bytes, so this call moves it to .1 before writing
    // its own line to a new file.
    log.InfoLog("y");
    EXPECT_EQ(fs::file_size(file() + ".1"), limit - 1 + std::string("2026/03/21 09:05:07.007 [INFO] x\r\n").size());
    EXPECT_EQ(readFile(file()), "2026/03/21 09:05:07.007 [INFO] y\r\n");

    // Histories .1, .2 and .4 (and an old .5) with N = 5: .5 goes, .4→.5, .2→.3, .1→.2, file→.1.
    writeFile(file(), std::string(limit, 'f'));
    writeFile(file() + ".1", "one");
    writeFile(file() + ".2", "two");
    // The gap at .3 matters: .2 moves into it and nothing moves to .4, which is why .4 is missing
    // afterwards.
    fs::remove(file() + ".3");
    writeFile(file() + ".4", "four");
    writeFile(file() + ".5", "five");
    log.InfoLog("z");
    EXPECT_EQ(readFile(file() + ".5"), "four");
    EXPECT_FALSE(fs::exists(file() + ".4"));
    EXPECT_EQ(readFile(file() + ".3"), "two");
    EXPECT_EQ(readFile(file() + ".2"), "one");
    EXPECT_EQ(fs::file_size(file() + ".1"), limit);
    EXPECT_EQ(readFile(file()), "2026/03/21 09:05:07.007 [INFO] z\r\n");
}

TEST_F(SsLoggingTest, UnwritableLogNeverThrows) {
    // The log folder's name is taken by a file: nothing can be written, and nothing is thrown.
    writeFile(path("logs"), "not a folder");
    EXPECT_NO_THROW(log.ErrorLog("lost"));
    EXPECT_EQ(readFile(path("logs")), "not a folder");
}

TEST(SsLoggingPath, IncludeTrailingPathDelimiter) {
    EXPECT_EQ(SsLogging::IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(SsLogging::IncludeTrailingPathDelimiter("/a/b/"), "/a/b/");
    EXPECT_EQ(SsLogging::IncludeTrailingPathDelimiter(""), "");
}

}  // namespace
}  // namespace kestrova
