#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/HttpRequest.h"
#include "sites/SiteServer.h"
#include "sites/UpdateDownload.h"
#include "support/Sandbox.h"

namespace kestrova::sites {
namespace {

using namespace std::string_literals;

const std::string kCurrent = "<tr><td>1</td><td>1.3.2</td><td>2016052701</td><td>x</td></tr>";
const std::string kOffered = "<tr><td>1</td><td>1.3.3</td><td>2016052702</td><td>y</td></tr>";

// The served release carries the offered version and stamp where the program holds the current
// ones as texts of their own, once each; anything else stays as it was.
TEST(UpdateDownload, TheReleaseCarriesTheOfferedVersion) {
    const struct {
        std::string program, served;
    } cases[] = {
        {"ELF\0Ver\0001.3.2\0002016052701\0tail"s, "ELF\0Ver\0001.3.3\0002016052702\0tail"s},
        // Inside another text: not the version.
        {"\0v1.3.2\0x2016052701x\0"s, "\0v1.3.2\0x2016052701x\0"s},
        // Twice: which one is meant cannot be told.
        {"\0" "1.3.2\0" "1.3.2\0" "2016052701\0"s, "\0" "1.3.2\0" "1.3.2\0" "2016052702\0"s},
        {"#!/bin/sh\necho release\n"s, "#!/bin/sh\necho release\n"s},
    };
    for (const auto& c : cases) EXPECT_EQ(AsOfferedRelease(c.program, kCurrent, kOffered), c.served);
    // Pages without a release row change nothing.
    EXPECT_EQ(AsOfferedRelease("\0" "1.3.2\0"s, "<p>none</p>", kOffered), "\0" "1.3.2\0"s);
}

class UpdateDownloadSiteTest : public test::Sandbox {};

TEST_F(UpdateDownloadSiteTest, AProgramFileIsServedAsTheOfferedRelease) {
    const std::string file = path("Kestrova");
    std::ofstream(file, std::ios::binary) << "ELF\0" "1.3.2\0" "2016052701\0"s;
    SiteOptions options = StandInSites::defaultOptions();
    options.switches["update_file"] = file;
    StandInSites sites(options);
    ASSERT_TRUE(sites.start({Site::VendorData}));
    HttpRequest req;
    ASSERT_TRUE(req.open("GET", sites.url(Site::VendorData) + kUpdateFolderPath + kUpdateFileName));
    ASSERT_TRUE(req.send());
    EXPECT_EQ(req.status(), 200);
    EXPECT_EQ(req.responseBody(), "ELF\0" "1.3.3\0" "2026031301\0"s);
}

}  // namespace
}  // namespace kestrova::sites
