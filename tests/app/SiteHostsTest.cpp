/*
 * Checks how a site's base address is put together: ComposeBaseUrl from a configured value and a
 * fallback scheme, SiteBaseUrl and SiteUrl from the SYS_HOST settings, and VendorScheme from the
 * global Revniw. The settings test first runs with no hosts written and then with three, so its
 * order matters. An unusable value gives an empty optional in ComposeBaseUrl but a ComError in
 * SiteBaseUrl.
 */
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "core/ComError.h"
#include "core/IniFile.h"
#include "core/SiteHosts.h"

namespace kestrova {
namespace {

TEST(SiteHostsTest, ComposesBaseAddressFromValueAndScheme) {
    struct Case {
        const char* value;
        const char* scheme;
        const char* expected;  // nullptr: unusable
    } cases[] = {
        {"127.0.0.1:18081", "https", "https://127.0.0.1:18081"},
        {"http://127.0.0.1:18081", "https", "http://127.0.0.1:18081"},  // the value's scheme wins
        {"HTTPS://data.example.jp/", "http", "https://data.example.jp"},
        {"  data.example.jp  ", "http", "http://data.example.jp"},
        {"", "http", nullptr},
        {"ftp://data.example.jp", "http", nullptr},
        {"data.example.jp/kestrova", "http", nullptr},
        {"user@data.example.jp", "http", nullptr},
        {"data example.jp", "http", nullptr},
        {"http://", "http", nullptr},
        {"data.example.jp?x=1", "http", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = ComposeBaseUrl(c.value, c.scheme);
        if (c.expected) {
            ASSERT_TRUE(got.has_value()) << c.value;
            EXPECT_EQ(*got, c.expected) << c.value;
        } else {
            EXPECT_FALSE(got.has_value()) << c.value << " -> " << got.value_or("");
        }
    }
}

class SiteHostsIniTest : public test::AppSandbox {};

TEST_F(SiteHostsIniTest, ReadsSysHostWithPublicDefaultsOnlyForJraAndIpat) {
    EXPECT_EQ(SiteUrl(HostSite::Jra, "https", "/JRADB/accessO.html"),
              "https://www.jra.go.jp/JRADB/accessO.html");
    EXPECT_EQ(SiteBaseUrl(HostSite::Ipat, "https"), "https://www.ipat.jra.go.jp");
    // The catch is written out because the text matters too: the error has to name the missing
    // key.
    try {
        SiteBaseUrl(HostSite::VendorData, "https");
        ADD_FAILURE() << "no host for the vendor data server";
    } catch (const ComError& e) {
        EXPECT_NE(e.description().find("VENDOR_DATA"), std::string::npos) << e.description();
    }

    ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_HOST", "VENDOR_DATA", "127.0.0.1:18081"));
    ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_HOST", "JRA", "http://127.0.0.1:18083"));
    ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_HOST", "BLOG", "blog.example.jp/x"));
    EXPECT_EQ(SiteUrl(HostSite::VendorData, "https", "/kestrova/data/MAST.html"),
              "https://127.0.0.1:18081/kestrova/data/MAST.html");
    // The scheme written in the setting wins over the "https" passed in, while VENDOR_DATA above
    // has none and takes it.
    EXPECT_EQ(SiteUrl(HostSite::Jra, "https", "/JRADB/accessO.html"),
              "http://127.0.0.1:18083/JRADB/accessO.html");
    // A value with a path is refused, as in the table above, and not cut down to its host.
    EXPECT_THROW(SiteBaseUrl(HostSite::Blog, "http"), ComError);
}

TEST(SiteHostsTest, VendorSchemeFollowsRevniw) {
    // Revniw is a global that outlives this test, so its value is put back at the end. The match
    // is exact: " 10" with its blank gives https, because VendorScheme does not trim.
    const std::string saved = Revniw;
    for (const auto& [value, scheme] :
         {std::pair{"10", "http"}, {"9", "https"}, {"", "https"}, {" 10", "https"}}) {
        Revniw = value;
        EXPECT_EQ(VendorScheme(), scheme) << '"' << value << '"';
    }
    Revniw = saved;
}

}  // namespace
}  // namespace kestrova
