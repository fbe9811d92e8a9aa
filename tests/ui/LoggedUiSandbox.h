#pragma once

#include <QCoreApplication>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "support/Sandbox.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova::test {

// A sandbox whose log (every level) goes to its own "logs" folder, with a window registry and a
// scripted message box installed. The log's settings are put back afterwards.
class LoggedUiSandbox : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_folder = AppLog.logFilePath();
        m_level = AppLog.loggingLevel();
        AppLog.setLogFilePath(path("logs"));
        AppLog.setLoggingLevel(0);
        AppLog.setEnabled(true);
        SetWindowRegistry(&registry);
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flushDeletes();
        SetWindowRegistry(nullptr);
        AppLog.setLogFilePath(m_folder);
        AppLog.setLoggingLevel(m_level);
        AppLog.setEnabled(true);
        Sandbox::TearDown();
    }

    // The log's messages without their time stamps ("[INFO] text").
    std::vector<std::string> logMessages() const {
        const std::string text = Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName())));
        std::vector<std::string> r;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            r.push_back(text.substr(start + 24, end - start - 24));
            start = end + 2;
        }
        return r;
    }
    std::string logText() const { return Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName()))); }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QtWindowRegistry registry;
    ScriptedMessageBox boxes;

private:
    std::string m_folder;
    int32_t m_level = 2;
};

}  // namespace kestrova::test
