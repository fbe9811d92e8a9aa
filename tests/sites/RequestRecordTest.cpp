// The sites' "record" switch: every request answered becomes one line of the record file, with
// what a bare client needs to make it again (method, address with query, conditions, body), the
// characters that would break a line written as %XX.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::sites {
namespace {

class RequestRecordTest : public test::Sandbox {
protected:
    // The record's lines once it holds `count` of them (the sites write a line after the answer
    // has gone out), at most 60 seconds on (a busy machine).
    std::vector<std::string> linesOnce(const std::string& file, size_t count) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            lines.clear();
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lines;
    }
    static std::vector<std::string> fields(const std::string& line) {
        std::vector<std::string> f;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            f.push_back(line.substr(from, tab - from));
        f.push_back(line.substr(from));
        return f;
    }
};

TEST_F(RequestRecordTest, EveryAnsweredRequestIsOneLineOfTheRecord) {
    SiteOptions options = StandInSites::defaultOptions();
    const std::string record = path("record.txt");
    options.switches["record"] = record;
    StandInSites sites(options);
    ASSERT_TRUE(sites.start({Site::Jra, Site::Blog}));

    httplib::Client jra(sites.url(Site::Jra));
    ASSERT_TRUE(jra.Post("/JRADB/accessO.html", "cname=a%2Fb\tc\nd", "application/x-www-form-urlencoded"));
    httplib::Client blog(sites.url(Site::Blog));
    ASSERT_TRUE(blog.Get("/missing?x=1&y=2", {{"If-None-Match", "\"v1\""}}));

    const std::vector<std::string> lines = linesOnce(record, 2);
    ASSERT_EQ(lines.size(), 2u);
    // Answered in the order asked (one client after the other).
    const std::vector<std::string> post = fields(lines[0]), get = fields(lines[1]);
    ASSERT_EQ(post.size(), 6u) << lines[0];
    ASSERT_EQ(get.size(), 6u) << lines[1];
    EXPECT_LE(std::stoll(post[0]), std::stoll(get[0]));
    EXPECT_EQ(post[1], "POST");
    EXPECT_EQ(post[2], sites.url(Site::Jra) + "/JRADB/accessO.html");
    EXPECT_EQ(post[3], "-");
    EXPECT_EQ(post[4], "-");
    EXPECT_EQ(post[5], "cname=a%252Fb%09c%0Ad");
    EXPECT_EQ(get[1], "GET");
    EXPECT_EQ(get[2], sites.url(Site::Blog) + "/missing?x=1&y=2");  // a page not served is recorded too
    EXPECT_EQ(get[3], "\"v1\"");
    EXPECT_EQ(get[4], "-");
    EXPECT_EQ(get[5], "");
}

TEST_F(RequestRecordTest, WithoutTheSwitchNothingIsWritten) {
    StandInSites sites(StandInSites::defaultOptions());
    ASSERT_TRUE(sites.start({Site::Blog}));
    httplib::Client blog(sites.url(Site::Blog));
    ASSERT_TRUE(blog.Get("/missing"));
    EXPECT_TRUE(std::filesystem::is_empty(dir()));
}

}  // namespace
}  // namespace kestrova::sites
