/*
 * Gives contest tests a sandbox in which the contest globals, the message boxes and the member
 * server are under the test's control. SetUp saves the globals and sets a member who takes part
 * but has no handle yet; TearDown stops the server before restoring them and removing the sandbox.
 * A test that needs a server calls startMember, which also writes the server's address to the
 * sandbox's ini file.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "sites/ContestMember.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A sandbox with the stand-in member server (switches given to startMember), a scripted message
// box and the contest globals put back afterwards.
class ContestTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        // The values are listed in the field order of Saved; a changed order there would restore
        // the wrong globals.
        m_saved = {CORVANE, CORVANEHDID, CORVANEHDNM, MemberMail};
        sites::ContestMember().reset();
        MemberMail = "taro+kv@example.jp";
        CORVANE = 1;
        CORVANEHDID = 0;
        CORVANEHDNM.clear();
    }
    void TearDown() override {
        m_sites.reset();
        CORVANE = m_saved.corvane;
        CORVANEHDID = m_saved.id;
        CORVANEHDNM = m_saved.name;
        MemberMail = m_saved.mail;
        Sandbox::TearDown();
    }
    // May be called again within a test to replace the running server with one using other
    // switches. Its ASSERTs leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void startMember(std::map<std::string, std::string> switches = {}) {
        auto options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({sites::Site::VendorMember}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    }
    std::string ini(const std::string& key) {
        std::string v;
        GetIniSetting(IniFilePath(), "USE_OPT4", key, "<none>", v);
        return v;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : m_boxes.shown()) out.push_back(s.text);
        return out;
    }

    ScriptedMessageBox m_boxes;
    std::unique_ptr<sites::StandInSites> m_sites;

private:
    struct Saved {
        int16_t corvane;
        int32_t id;
        std::string name;
        std::string mail;
    } m_saved{};
};

}  // namespace kestrova::test
