#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ComError.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
#include "sites/UpdateDownload.h"
#include "updater/Class_InternetConnection.h"

namespace kestrova {
namespace {

TEST(Class_InternetConnectionTest, SplitsTheUrlAndRefusesIncompleteOnes) {
    ScriptedMessageBox boxes;
    Class_InternetConnection c;
    c.setURL("https://example.test:8443/dir/file.bin?x=1");
    EXPECT_EQ(c.URL(), "https://example.test:8443/dir/file.bin?x=1");

    // No "://" or no "/" after the server: error 5; the scheme computed first is kept.
    try {
        c.setURL("ftp://server-only");
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(c.URL(), "ftp://example.test:8443/dir/file.bin?x=1");
    EXPECT_THROW(c.setURL("no-scheme/file"), ComError);

    // Nothing after the server's "/": the box, no request.
    c.setURL("http://host/");
    EXPECT_FALSE(c.OpenConnection("GET"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "URLが正しく指定されていません。");
    EXPECT_EQ(boxes.shown()[0].title, "メッセージ");
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconStop | mb::kOk);
    EXPECT_EQ(c.StatusCode(), 0);
    EXPECT_EQ(c.ContentLength(), 0);

    // Schemes other than http and https are not fetched at all.
    c.setURL("ftp://host/file");
    EXPECT_FALSE(c.OpenConnection("GET"));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(Class_InternetConnectionTest, ProxyPortAcceptsOnlyPortNumbers) {
    ScriptedMessageBox boxes;
    Class_InternetConnection c;
    c.setProxyPort(65535);
    EXPECT_EQ(c.ProxyPort(), 65535);
    for (const int bad : {65536, -1}) {
        c.setProxyPort(bad);
        EXPECT_EQ(c.ProxyPort(), 65535);
    }
    c.setProxyPort(0);
    EXPECT_EQ(c.ProxyPort(), 0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "ポート番号が正しくありません。");
}

class DownloadSite : public ::testing::Test {
protected:
    void startSite(std::map<std::string, std::string> switches) {
        auto options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData}));
    }
    std::string url() const {
        return m_sites->url(sites::Site::VendorData) + sites::kUpdateFolderPath + sites::kUpdateFileName;
    }
    // The body read through GetData in chunks of `chunk` bytes.
    static std::string readAll(Class_InternetConnection& c, int32_t chunk, int* calls = nullptr) {
        std::string body;
        std::vector<char> buffer(static_cast<size_t>(chunk));
        int32_t length = chunk;
        while (c.GetData(buffer.data(), length)) {
            body.append(buffer.data(), static_cast<size_t>(length));
            if (calls) ++*calls;
            length = chunk;
        }
        EXPECT_EQ(length, 0);
        return body;
    }
    std::unique_ptr<sites::StandInSites> m_sites;
};

TEST_F(DownloadSite, HandsOutTheWholeBodyInChunks) {
    const std::string body(10000, 'x');
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_body", body}}));
    Class_InternetConnection c;
    c.setURL(url());
    EXPECT_EQ(c.StatusCode(), 0);
    ASSERT_TRUE(c.OpenConnection("GET"));
    ASSERT_TRUE(c.SendRequest(""));
    EXPECT_EQ(c.StatusCode(), 200);
    EXPECT_EQ(c.ContentLength(), 10000);
    int calls = 0;
    EXPECT_EQ(readAll(c, 4096, &calls), body);
    EXPECT_EQ(calls, 3);  // 4096 + 4096 + 1808
}

TEST_F(DownloadSite, ReportsStatusMissingLengthAndBrokenTransfers) {
    // Each connection is released before the site restarts: a kept-alive connection would
    // hold the old server's stop.
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_status", "404"}}));
    {
        Class_InternetConnection notFound;
        notFound.setURL(url());
        ASSERT_TRUE(notFound.OpenConnection("GET"));
        ASSERT_TRUE(notFound.SendRequest(""));
        EXPECT_EQ(notFound.StatusCode(), 404);
    }

    ASSERT_NO_FATAL_FAILURE(startSite({{"update_mode", "chunked"}}));
    {
        Class_InternetConnection chunked;
        chunked.setURL(url());
        ASSERT_TRUE(chunked.OpenConnection("GET"));
        ASSERT_TRUE(chunked.SendRequest(""));
        EXPECT_EQ(chunked.ContentLength(), 0);  // none announced
        EXPECT_EQ(readAll(chunked, 7), sites::DefaultUpdateBody());
    }

    // Fewer bytes than the Content-Length: the transfer fails and nothing is handed out.
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_mode", "partial"}}));
    Class_InternetConnection partial;
    partial.setURL(url());
    ASSERT_TRUE(partial.OpenConnection("GET"));
    EXPECT_FALSE(partial.SendRequest(""));
    EXPECT_FALSE(partial.ErrorDescription().empty());
    EXPECT_EQ(partial.StatusCode(), 0);
    EXPECT_EQ(readAll(partial, 4096), "");
}

TEST_F(DownloadSite, HttpsIsNeverFetchedAsPlainHttp) {
    ASSERT_NO_FATAL_FAILURE(startSite({}));
    // The stand-in speaks plain http only: an https address to it must fail, not fall back.
    std::string secure = url();
    secure.replace(0, 4, "https");
    Class_InternetConnection c;
    c.setURL(secure);
    ASSERT_TRUE(c.OpenConnection("GET"));
    EXPECT_FALSE(c.SendRequest(""));
    EXPECT_EQ(c.StatusCode(), 0);
}

}  // namespace
}  // namespace kestrova
