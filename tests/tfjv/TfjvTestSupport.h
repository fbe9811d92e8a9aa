#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
#include "support/LogSandbox.h"

namespace kestrova::test {

// A sandbox with a TARGET frontier JV folder, a scripted message box and, on demand, the
// stand-in vendor data server.
class TfjvSandbox : public LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        m_savedRevniw = Revniw;
        Revniw = "10";
        std::filesystem::create_directories(tfjv() + "/MY_DATA");
    }
    void TearDown() override {
        m_sites.reset();
        Revniw = m_savedRevniw;
        LogSandbox::TearDown();
    }
    std::string tfjv() const { return path("TFJV"); }

    // `dataFolder`: another data folder for the stand-in (empty: its own).
    void startVendor(std::map<std::string, std::string> switches = {}, const std::string& dataFolder = {}) {
        m_sites.reset();
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        if (!dataFolder.empty()) options.dataFolder = dataFolder;
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : m_boxes.shown()) texts.push_back(shown.text);
        return texts;
    }

    // A file's lines without their CR LF ends (CP932 bytes).
    static std::vector<std::string> crlfLines(const std::string& bytes) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        EXPECT_EQ(start, bytes.size()) << "the file does not end with CR LF";
        return lines;
    }

    ScriptedMessageBox m_boxes;
    std::unique_ptr<sites::StandInSites> m_sites;

private:
    std::string m_savedRevniw;
};

}  // namespace kestrova::test
