#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A sandbox whose log goes to its own folder; takeLog() hands back the lines written since the
// last call, without their time stamps ("[ERROR] Name<<…>>"). The log's settings are put back.
class LogSandbox : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_oldFolder = AppLog.logFilePath();
        m_oldName = AppLog.fileName();
        AppLog.setLogFilePath(dir().string());
        AppLog.setFileName("test.log");
    }
    void TearDown() override {
        AppLog.setLogFilePath(m_oldFolder);
        AppLog.setFileName(m_oldName);
        Sandbox::TearDown();
    }
    std::vector<std::string> takeLog() {
        std::istringstream in(Cp932ToUtf8(readFile(AppLog.filePath())));
        std::filesystem::remove(AppLog.filePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.size() > 24 ? line.substr(24) : line);  // after "yyyy/mm/dd hh:nn:ss.mmm "
        }
        return lines;
    }

private:
    std::string m_oldFolder, m_oldName;
};

}  // namespace kestrova::test
