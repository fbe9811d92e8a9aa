#include "WebTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "core/Paths.h"
#include "core/SsLogging.h"

namespace kestrova::test {

WebSuite& Suite() {
    static WebSuite suite;
    return suite;
}

namespace {

class WebEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "ipat_web_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);

        WebSuite& s = Suite();
        s.home = (std::filesystem::temp_directory_path() / ("kestrova-ipatweb-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(s.home);
        std::filesystem::create_directories(s.home);
        setenv("KESTROVA_HOME", s.home.c_str(), 1);
        AppLog.setLogFilePath(s.home + "/logs");
        AppLog.setLoggingLevel(0);
        AppLog.setEnabled(true);
        s.logFile = AppLog.filePath();

        m_sites = std::make_unique<sites::StandInSites>();
        ASSERT_TRUE(m_sites->start({sites::Site::Ipat}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false, true));
        s.sites = m_sites.get();
        s.ipat = sites::IpatStandIn::of(m_sites->server(sites::Site::Ipat)->http());
        ASSERT_TRUE(s.ipat);
        ASSERT_FALSE(s.ipat->foreignUrl().empty());
    }
    void TearDown() override {
        if (Suite().ipat) Suite().ipat->resetSwitches();  // ends a hanging page
        Suite().ipat.reset();
        Suite().sites = nullptr;
        m_sites.reset();
        m_app.reset();
        std::error_code ec;
        std::filesystem::remove_all(Suite().home, ec);
    }

private:
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<sites::StandInSites> m_sites;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

}  // namespace

}  // namespace kestrova::test
