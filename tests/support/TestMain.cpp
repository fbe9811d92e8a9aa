#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/SsLogging.h"

// Every test executable starts here: Qt runs offscreen unless told otherwise, and the program's
// log goes to a temporary folder instead of the build tree.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    const auto logDir = std::filesystem::temp_directory_path() / ("kestrova-testlog-" + std::to_string(getpid()));
    kestrova::AppLog.setLogFilePath(logDir.string());
    kestrova::AppLog.setLoggingLevel(2);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(logDir, ec);
    return rc;
}
