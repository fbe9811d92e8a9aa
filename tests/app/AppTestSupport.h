#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/ProgramLauncher.h"
#include "core/SsLogging.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A sandboxed install folder whose test puts the program's globals and log back as they were.
class AppSandbox : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_logFolder = AppLog.logFilePath();
        m_logName = AppLog.fileName();
        resetGlobals();
    }
    void TearDown() override {
        AppLog.setLogFilePath(m_logFolder);
        AppLog.setFileName(m_logName);
        AppLog.setLoggingLevel(2);
        AppLog.setEnabled(true);
        Sandbox::TearDown();
    }

    static void resetGlobals() {
        Revniw = "9";
        MemberMail.clear();
        MemberPass.clear();
        ThisWeekDays.clear();
        PrevWeekDays.clear();
        NoticeFlag = "0";
        NoticeText.clear();
        WeekMode = "0";
        AppVersion.clear();
        LatestVersion.clear();
        ReleaseStamp.clear();
        UpdateBaseUrl.clear();
        UpdateFileName.clear();
        UpdateExeName.clear();
        UpdateAvailable = 0;
        NewspaperPathKey.clear();
        TRQSilent = true;
    }

    std::string iniPath() const { return path("Kestrova.Ini"); }

    // The program's log lines of this test, without their time stamps ("[INFO] message").
    std::vector<std::string> logLines() const {
        const std::string file = JoinPath(path("logs"), ExecutableName() + ".log");
        const std::string text = Cp932ToUtf8(readFile(file));
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            lines.push_back(line.size() > 24 ? line.substr(24) : line);
            start = end + 2;
        }
        return lines;
    }

private:
    std::string m_logFolder;
    std::string m_logName;
};

// A program launcher that records what it was asked to start and answers as told.
class RecordingLauncher : public ProgramLauncher {
public:
    RecordingLauncher() { SetProgramLauncher(this); }
    ~RecordingLauncher() override { SetProgramLauncher(nullptr); }

    bool start(const std::string& program, const std::vector<std::string>& arguments,
               std::string& error) override {
        programs.push_back(program);
        argumentLists.push_back(arguments);
        if (!succeed) error = "not found";
        return succeed;
    }

    bool succeed = true;
    std::vector<std::string> programs;
    std::vector<std::vector<std::string>> argumentLists;
};

}  // namespace kestrova::test
