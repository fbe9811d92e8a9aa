/*
 * Feeds hand-made HTML tables to the start's page readers and checks the globals, return values
 * and message boxes that come out. A test puts a page into PageServer and calls a reader, which
 * fetches it over HTTP from the address the fixture wrote to SYS_HOST. The readers differ in how
 * they treat header rows, repeated rows and pages without data, and the tests pin those
 * differences down. A failed read shows one warning that starts with the reader's name.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "app/AppTestSupport.h"
#include "app/StartupPages.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"

namespace kestrova {
namespace {

// A vendor data server whose pages the test sets one by one.
class PageServer {
public:
    PageServer() : m_server("vendor-test") {
        // One handler answers GET for any path and looks the page up at request time, so set() can
        // change pages while the server runs. httplib calls it on a worker thread, hence the mutex
        // shared with set(). A path that was not set gives 404.
        m_server.http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            const auto it = m_pages.find(req.path);
            if (it == m_pages.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "text/html; charset=UTF-8");
        });
        m_server.start();
    }
    void set(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_pages[path] = {status, body};
    }
    int port() const { return m_server.port(); }
    std::string baseUrl() const { return m_server.baseUrl(); }

private:
    sites::SiteServer m_server;
    std::mutex m_mutex;
    std::map<std::string, std::pair<int, std::string>> m_pages;
};

// A page of tables; each table a list of rows, each row a list of cells.
using Rows = std::vector<std::vector<std::string>>;
std::string page(const std::vector<Rows>& tables) {
    std::string html = "<html><head><meta charset=\"UTF-8\"></head><body>";
    for (const Rows& table : tables) {
        html += "<table>";
        for (const auto& row : table) {
            html += "<tr>";
            for (const auto& cell : row) html += "<td>" + cell + "</td>";
            html += "</tr>";
        }
        html += "</table>";
    }
    return html + "</body></html>";
}

class StartupPagesTest : public test::AppSandbox {
protected:
    void SetUp() override {
        AppSandbox::SetUp();
        WriteIniSetting(iniPath(), "SYS_HOST", "VENDOR_DATA", server.baseUrl());
        // "10" selects http for a vendor host written without a scheme, which is what this plain
        // server speaks.
        Revniw = "10";
    }
    PageServer server;
    ScriptedMessageBox boxes;
};

TEST_F(StartupPagesTest, MasterKeyLastMatchingTableWins) {
    // Within a table the first row with the key counts, and a later table overrides an earlier
    // one. For "1" the first table gives "first" and skips its second row, then the second table
    // replaces that with "later table". Key and value are trimmed, and "10" does not match "1"
    // because the whole cell is compared.
    server.set(kMastPagePath, page({{{"1", "first"}, {"1", "same table, skipped"}, {"2", "other"}},
                                    {{"3", "x"}, {" 1 ", " later table "}},
                                    {{"10", "not a match"}}}));
    EXPECT_EQ(GetMast("1"), "later table");
    EXPECT_EQ(GetMast("2"), "other");
    // An unknown key is no failure: the text is empty and no box appears, unlike the failing page
    // in the next test.
    EXPECT_EQ(GetMast("4"), "");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupPagesTest, MasterFailureWarnsAndGivesEmptyText) {
    // The row for "1" matches but has no second cell, so the read fails there and the good row
    // after it does not rescue it.
    server.set(kMastPagePath, page({{{"0", "zero"}, {"1"}, {"1", "never reached"}}}));  // key without value
    EXPECT_EQ(GetMast("1"), "");
    ASSERT_EQ(boxes.shown().size(), 1u);
    // rfind with position 0 can only match at the very start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(boxes.shown()[0].text.rfind("GetMast<<", 0), 0u) << boxes.shown()[0].text;
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconExclamation | mb::kOk);
    EXPECT_EQ(boxes.shown()[0].title, "Kestrova");
}

TEST_F(StartupPagesTest, MasterSchemeFollowsRevniw) {
    // A host without its own scheme: "10" reads over http, anything else over https, which this
    // plain-http server cannot answer.
    WriteIniSetting(iniPath(), "SYS_HOST", "VENDOR_DATA", "127.0.0.1:" + std::to_string(server.port()));
    server.set(kMastPagePath, page({{{"1", "kn"}}}));
    Revniw = "10";
    EXPECT_EQ(GetMast("1"), "kn");
    EXPECT_TRUE(boxes.shown().empty());
    Revniw = "9";
    EXPECT_EQ(GetMast("1"), "");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("GetMast<<", 0), 0u);
}

TEST(ReleaseStampTest, ComparedAsText) {
    const struct {
        const char* stamp;
        bool newer;
    } cases[] = {
        {"2016052701", false}, {"2016052702", true},  {"", false},           {"2017", true},
        {"201605270", false},  {"2016052701a", true}, {"2015123199", false}, {"99", true},
    };
    // The stamps are compared character by character, not as numbers, against "2016052701". "2017"
    // is newer because '7' beats '6' in the fourth place, although the number is far smaller;
    // "201605270" is a shorter prefix and so sorts before.
    for (const auto& c : cases) EXPECT_EQ(IsNewerRelease(c.stamp), c.newer) << c.stamp;
}

TEST_F(StartupPagesTest, VersionPageLastRowCountsAndHeaderIsData) {
    // Each row overwrites the fields of the one before, across tables, so 1.3.2 from the second
    // table stands and the newer 1.3.3 is lost. Its stamp, once trimmed, equals the running
    // release, and so no update is offered.
    server.set(kVersionPagePath,
               page({{{"No", "Version", "Release", "URL", "File", "Exe"},
                      {"1", "1.3.3", "2016052702", "http://d/a/", "Kestrova.new", "Kestrova"}},
                     {{"2", "1.3.2", " 2016052701 ", "http://d/b/", "K2", "Kestrova"}}}));
    EXPECT_TRUE(VerChk());
    EXPECT_EQ(LatestVersion, "1.3.2");
    EXPECT_EQ(ReleaseStamp, "2016052701");
    EXPECT_EQ(UpdateBaseUrl, "http://d/b/");
    EXPECT_EQ(UpdateFileName, "K2");
    EXPECT_EQ(UpdateAvailable, 0);

    // A header row alone is read as data: "Release" sorts after "2016052701".
    server.set(kVersionPagePath, page({{{"No", "Version", "Release", "URL", "File", "Exe"}}}));
    EXPECT_TRUE(VerChk());
    EXPECT_EQ(LatestVersion, "Version");
    EXPECT_EQ(UpdateExeName, "Exe");
    EXPECT_EQ(UpdateAvailable, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupPagesTest, VersionPageFailureWarns) {
    // The stamp is newer, but the URL, file and program cells are missing. The check fails as a
    // whole and must not leave an update on offer.
    server.set(kVersionPagePath, page({{{"1", "1.3.3", "2016052702"}}}));
    EXPECT_FALSE(VerChk());
    EXPECT_EQ(UpdateAvailable, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("VerChk<<", 0), 0u);
}

TEST_F(StartupPagesTest, WeekPagesReplaceTheListByTheirDataRows) {
    server.set(kThisWeekPagePath, page({{{"No", "開催日"}, {"1", "20260321"}, {"2", " 20260322 "}}}));
    // The first row of each table is dropped as its header, even when it has a single cell. The
    // days of both tables are joined in page order, without sorting.
    server.set(kPrevWeekPagePath, page({{{"No", "開催日"}, {"1", "20260315"}},
                                        {{"head"}, {"2", "20260314"}, {"3", "20260308"}}}));
    EXPECT_TRUE(Get_WeekInfo(1));
    EXPECT_TRUE(Get_WeekInfo(2));
    EXPECT_EQ(ThisWeekDays, (std::vector<std::string>{"20260321", "20260322"}));
    EXPECT_EQ(PrevWeekDays, (std::vector<std::string>{"20260315", "20260314", "20260308"}));

    // A shorter page leaves exactly its rows; a page without data rows leaves the list alone.
    server.set(kPrevWeekPagePath, page({{{"No", "開催日"}, {"1", "20260301"}}}));
    EXPECT_TRUE(Get_WeekInfo(2));
    EXPECT_EQ(PrevWeekDays, (std::vector<std::string>{"20260301"}));
    server.set(kPrevWeekPagePath, "<html><body><p>メンテナンス中</p></body></html>");
    // A page without tables still counts as read: the result is true and the day from the page
    // before stays.
    EXPECT_TRUE(Get_WeekInfo(2));
    EXPECT_EQ(PrevWeekDays, (std::vector<std::string>{"20260301"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupPagesTest, WeekAndNoticeAnsweredWithAnErrorStatusFail) {
    // The body is a valid page in each round, so only the status can make the readers fail.
    const std::string good = page({{{"No", "開催日"}, {"1", "20260321"}}});
    for (const int status : {404, 500, 302}) {
        server.set(kThisWeekPagePath, good, status);
        server.set(kNoticePagePath, page({{{"Flag", "Message"}, {"1", "x"}}}), status);
        boxes.clear();
        // A known day is put in first, to show that a failed read leaves the old list in place.
        ThisWeekDays = {"20260314"};
        EXPECT_FALSE(Get_WeekInfo(1)) << status;
        EXPECT_EQ(ThisWeekDays, std::vector<std::string>{"20260314"});
        EXPECT_FALSE(Get_MsgInfo()) << status;
        EXPECT_EQ(NoticeFlag, "0");
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].text.rfind("Get_WeekInfo<<", 0), 0u);
        // The warning has to carry the status number, so that the user's report tells what the
        // server answered.
        EXPECT_NE(boxes.shown()[0].text.find(std::to_string(status)), std::string::npos)
            << boxes.shown()[0].text;
        EXPECT_EQ(boxes.shown()[1].text.rfind("Get_MsgInfo<<", 0), 0u);
    }
}

TEST_F(StartupPagesTest, NoticeLastDataRowCounts) {
    server.set(kNoticePagePath,
               page({{{"Flag", "Message"}, {"0", "古いお知らせ"}}, {{"h"}, {"1", " 重要なお知らせ "}}}));
    EXPECT_TRUE(Get_MsgInfo());
    EXPECT_EQ(NoticeFlag, "1");
    EXPECT_EQ(NoticeText, "重要なお知らせ");

    // A header row alone is a successful read that resets the notice. The "1" and the text from
    // the page before must not linger, whereas the week lists keep their old days in this case.
    server.set(kNoticePagePath, page({{{"Flag", "Message"}}}));
    EXPECT_TRUE(Get_MsgInfo());
    EXPECT_EQ(NoticeFlag, "0");
    EXPECT_EQ(NoticeText, "");
}

TEST_F(StartupPagesTest, UnreachableServerFailsEveryReader) {
    // Nothing is expected to listen on port 1 of the local machine, so the connection itself
    // fails, before there is any status or page.
    WriteIniSetting(iniPath(), "SYS_HOST", "VENDOR_DATA", "http://127.0.0.1:1");
    EXPECT_EQ(GetMast("1"), "");
    EXPECT_FALSE(VerChk());
    EXPECT_FALSE(Get_WeekInfo(1));
    EXPECT_FALSE(Get_MsgInfo());
    // Four readers, one warning apiece: a failure is neither silent nor reported twice.
    ASSERT_EQ(boxes.shown().size(), 4u);
    for (const auto& b : boxes.shown()) EXPECT_EQ(b.style, mb::kIconExclamation | mb::kOk) << b.text;
}

}  // namespace
}  // namespace kestrova
