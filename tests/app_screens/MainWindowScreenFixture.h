#pragma once
// The main window's tests on a desktop of three screens: the stand-in sites, an account chosen (no
// account dialog over the window), the program wired as at start-up, a clock fixed by the test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "racedata/RaceDataGlobals.h"
#include "sites/SiteServer.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"

namespace kestrova::test {

// A clock that stands at the moment a test gives it.
class FixedClock : public WallClock {
public:
    explicit FixedClock(LocalTime at) : m_at(at) {}
    LocalTime now() const override { return m_at; }

private:
    LocalTime m_at;
};

class MainWindowScreenFixture : public AppSandbox {
protected:
    explicit MainWindowScreenFixture(LocalTime now) : m_clock(now) {}

    void SetUp() override {
        AppSandbox::SetUp();
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(iniPath(), false));
        ASSERT_TRUE(mDir());
        ThisWeekDays = {"20260321", "20260322"};
        // An account is chosen: no account dialog over the window.
        ASSERT_TRUE(WriteIniSetting(iniPath(), "IPAT_ENV", "UseIpat", "0"));
        ASSERT_TRUE(WriteIniSetting(iniPath(), "IPAT_ENV", "IpatInetName1", "メイン口座"));
        SetWindowRegistry(&m_registry);
        SetPointerService(&m_pointer);
        m_wiring = std::make_unique<MainWiring>(m_measurer);
        MainLinks().clock = &m_clock;
    }
    void TearDown() override {
        if (MainForm) MainForm->close();
        for (QWidget* w : m_registry.windows()) w->close();
        flush();
        m_wiring.reset();
        MainLinks().clock = nullptr;
        SetPointerService(nullptr);
        SetWindowRegistry(nullptr);
        IpatAcctNo.clear();
        IpatAcctName.clear();
        KaisaiLst.clear();
        AnalysisDaysText.clear();
        AppSandbox::TearDown();
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QScreen* screenNamed(const char* name) {
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QLatin1String(name)) return s;
        return nullptr;
    }

    sites::StandInSites m_sites;
    QtWindowRegistry m_registry;
    QtPointerService m_pointer;
    QtTextMeasurer m_measurer;
    ScriptedMessageBox m_boxes;
    FixedClock m_clock;
    std::unique_ptr<MainWiring> m_wiring;
};

}  // namespace kestrova::test
