#include <gtest/gtest.h>

#include "core/HttpRequest.h"
#include "core/IniFile.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::sites {
namespace {

void installEcho(httplib::Server& server, const SiteOptions& options) {
    server.Get("/echo", [options](const httplib::Request&, httplib::Response& res) {
        res.set_content(options.value("word", "none"), "text/plain");
    });
}
const RouteRegistration kEcho(Site::Blog, &installEcho);

class StandInSitesTest : public test::Sandbox {};

TEST_F(StandInSitesTest, ServesRegisteredRoutesAndWritesSysHost) {
    SiteOptions options = StandInSites::defaultOptions();
    options.switches["word"] = "hello";
    StandInSites sites(options);
    ASSERT_TRUE(sites.start({Site::Blog, Site::Jra}));
    HttpRequest req;
    ASSERT_TRUE(req.open("GET", sites.url(Site::Blog) + "/echo"));
    ASSERT_TRUE(req.send());
    EXPECT_EQ(req.status(), 200);
    EXPECT_EQ(req.responseBody(), "hello");

    const std::string ini = path("Kestrova.Ini");
    WriteIniSetting(ini, "SYS_HOST", "JRA", "http://127.0.0.1:1");
    ASSERT_TRUE(sites.writeSysHost(ini, /*keepExisting=*/true));
    std::string v;
    GetIniSetting(ini, "SYS_HOST", "JRA", "", v);
    EXPECT_EQ(v, "http://127.0.0.1:1");
    GetIniSetting(ini, "SYS_HOST", "BLOG", "", v);
    EXPECT_EQ(v, sites.url(Site::Blog));
    GetIniSetting(ini, "SYS_ENV", "REVNIW", "", v);
    EXPECT_EQ(v, "10");
    EXPECT_EQ(sites.url(Site::Ipat), "");
}

}  // namespace
}  // namespace kestrova::sites
