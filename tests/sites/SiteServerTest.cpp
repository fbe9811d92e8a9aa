#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// The analysis page is built from the day's runners page and the item list; an item list without
// a usable line gives a page of the base columns only.
TEST_F(StandInSitesTest, AnalysisPageWithoutUsableItemsIsServed) {
    namespace fs = std::filesystem;
    const fs::path data = dir() / "data";
    fs::create_directories(data / "vendor/bgmdata");
    fs::create_directories(data / "vendor/data3");
    fs::copy_file(fs::path(DefaultDataFolder()) / "vendor/bgmdata/SYB20260322.html",
                  data / "vendor/bgmdata/SYB20260322.html");
    std::ofstream(data / "vendor/data3/items.txt") << "no item on this line\n";
    SiteOptions options = StandInSites::defaultOptions();
    options.dataFolder = data.string();
    StandInSites sites(options);
    ASSERT_TRUE(sites.start({Site::VendorData}));
    HttpRequest req;
    ASSERT_TRUE(req.open("POST", sites.url(Site::VendorData) + "/kestrova/data3/KKJC260322.html"));
    ASSERT_TRUE(req.send());
    EXPECT_EQ(req.status(), 200);
    EXPECT_NE(req.responseBody().find("<td>1</td>"), std::string::npos);
    EXPECT_EQ(req.responseBody().find("_1_"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::sites

namespace kestrova::sites {
namespace {

// The analysis page marks its surprise horses 激1 to 激3, writes the second system mark as "◯"
// and, when asked, offers an item unflagged in the middle of the list.
TEST_F(StandInSitesTest, AnalysisPageMarksAndAnItemLeftOut) {
    SiteOptions options = StandInSites::defaultOptions();
    options.switches["analysis_items_off"] = "030";
    StandInSites sites(options);
    ASSERT_TRUE(sites.start({Site::VendorData}));
    HttpRequest req;
    ASSERT_TRUE(req.open("POST", sites.url(Site::VendorData) + "/kestrova/data3/KKJC260322.html"));
    ASSERT_TRUE(req.send());
    ASSERT_EQ(req.status(), 200);
    const std::string page = req.responseBody();
    for (const char* text : {"<td>激1</td>", "<td>激2</td>", "<td>激3</td>", "<td>◯</td>", "前走着順_0_030",
                             "上がり3F_1_020", "騎手勝率_1_040"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrova::sites
