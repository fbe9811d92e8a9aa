/*
 * Exercises the HTTP request client over real loopback sockets, and the path its response takes
 * into an HTML document. A fixture starts a small server on its own thread, and each test opens
 * and sends a request to one of its routes, then checks status, body, charset and error text. The
 * decoding tests pass the finished request through a stream object into a document and read the
 * table cells back. A derived fixture runs a TLS server beside the plain one to check redirects
 * between the two schemes. Server addresses can be built only after set-up, because the ports are
 * chosen at bind time.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ComError.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HttpRequest.h"
#include "core/PersistStreamInit.h"

namespace kestrova {
namespace {

// A loopback server on an ephemeral port, running for one test.
class HttpRequestTest : public ::testing::Test {
protected:
    // Routes are registered before the listening thread starts, so no handler is added while
    // requests are being served.
    void SetUp() override {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        // The charset parameter comes second, in upper case and quoted, so a plain search for
        // "charset=" would miss it.
        m_server.Get("/quoted", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("x", "text/html; foo=bar; CHARSET=\"Windows-31J\"");
        });
        // The target is a bare path, so the client has to resolve it against the address it asked
        // for.
        m_server.Get("/redirect",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Echoes what arrived on the wire, which lets a test check the header and body as the
        // server saw them.
        m_server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("type=" + req.get_header_value("Content-Type") + ";body=" + req.body,
                            "text/plain");
        });
        // Holds the answer back for up to 200 x 10 ms, about 2 s. Checking m_stopping on each turn
        // lets tear-down end the wait after roughly one sleep instead of the full time.
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 200 && !m_stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Sends 5 x 1000 = 5000 bytes in chunks with no Content-Length, so the client can learn
        // the size only by counting what it receives.
        m_server.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string part(1000, 'y');
                for (int i = 0; i < 5; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        // A CP932 page whose charset only the HTTP header names.
        m_server.Get("/sjis-header", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Utf8ToCp932("<table><tr><td>単勝</td><td>３連単</td></tr></table>"),
                            "text/html; charset=Shift_JIS");
        });
        // A CP932 page whose charset only its meta element names.
        m_server.Get("/sjis-meta", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Utf8ToCp932("<html><head><meta http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=Shift_JIS\"></head>"
                                        "<body><table><tr><td>馬連</td></tr></table></body></html>"),
                            "text/html");
        });
        // Vendor pages that name no charset, neither in the header nor in a meta element.
        m_server.Get("/bare-cp932", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Utf8ToCp932("<table><tr><td>中山</td><td>１１Ｒ</td></tr></table>"), "text/html");
        });
        m_server.Get("/bare-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<table><tr><td>中山</td><td>１１Ｒ</td></tr></table>", "text/html");
        });
        m_server.Get("/bare-ascii", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<table><tr><td>Nakayama</td><td>11R</td></tr></table>", "text/html");
        });
        // Binding happens here, before the thread exists, so m_port is settled before a test
        // builds an address from it.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        // listen_after_bind blocks until the server is stopped, hence a thread of its own.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits up to 500 x 2 ms, about 1 s, for the server to report that it is running; the
        // assertion below then fails the set-up instead of leaving the test to hit a server that
        // is not ready.
        for (int i = 0; i < 500 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_server.is_running());
    }
    // The flag is set first so that a handler still waiting in /slow gives up early; stop() then
    // makes the listening call return, and the join waits for it. A std::thread destroyed while
    // still joinable would terminate the program.
    void TearDown() override {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    httplib::Server m_server;
    std::thread m_thread;
    // Atomic because the test thread writes it while a server thread reads it.
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
};

// One request object serves both rounds, so opening it again must leave nothing behind from the
// previous send. For /redirect the status is the 200 of the final page, not the redirect's own
// code.
TEST_F(HttpRequestTest, GetReturnsStatusBodyAndContentTypeAndFollowsRedirects) {
    auto req = CreateHttpRequest();
    for (const char* path : {"/hello", "/redirect"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(req->open("GET", url(path)));
        ASSERT_TRUE(req->send()) << req->error();
        EXPECT_EQ(req->status(), 200);
        EXPECT_EQ(req->responseBody(), "hello");
        EXPECT_EQ(req->contentType(), "text/plain");
        EXPECT_EQ(req->error(), "");
        EXPECT_FALSE(req->timedOut());
    }
}

TEST_F(HttpRequestTest, PostSendsHeaderAndFormBody) {
    auto req = CreateHttpRequest();
    ASSERT_TRUE(req->open("POST", url("/form")));
    ASSERT_TRUE(req->setRequestHeader("Content-Type", "text/plain"));
    // A second value for the same header (any case) replaces the first.
    ASSERT_TRUE(req->setRequestHeader("content-type", "application/x-www-form-urlencoded"));
    // A value holding a line break could start a second header, so it is refused. The send below
    // still succeeds, so the refusal does not spoil the request.
    EXPECT_FALSE(req->setRequestHeader("X-Bad", "a\r\nX-Injected: 1"));
    const std::string body = "cname=pw01sde1006202602081120260322%2F3F&x=a%20b";
    ASSERT_TRUE(req->send(body)) << req->error();
    EXPECT_EQ(req->status(), 200);
    // The percent escapes must arrive as written: %2F stays %2F, as the body is not encoded a
    // second time.
    EXPECT_EQ(req->responseBody(), "type=application/x-www-form-urlencoded;body=" + body);
}

TEST_F(HttpRequestTest, NotFoundIsAStatusNotAFailure) {
    auto req = CreateHttpRequest();
    ASSERT_TRUE(req->open("GET", url("/missing")));
    ASSERT_TRUE(req->send());
    EXPECT_EQ(req->status(), 404);
}

// The limit of 200 ms is far below the roughly 2 s of the handler. The 1500 ms bound leaves room
// for a slow machine yet is still shorter than the handler, so a client that waited for the answer
// would fail here.
TEST_F(HttpRequestTest, TotalTimeoutFailsTheSend) {
    auto req = CreateHttpRequest();
    req->setTotalTimeoutMs(200);
    ASSERT_TRUE(req->open("GET", url("/slow")));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(req->send());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(req->timedOut());
    EXPECT_EQ(req->status(), 0);
    EXPECT_NE(req->error().find("Time-out"), std::string::npos) << req->error();
}

TEST_F(HttpRequestTest, ResponseOverTheCapFailsTheSend) {
    auto req = CreateHttpRequest();
    req->setMaxResponseBytes(4000);
    for (const char* path : {"/big", "/bigchunked"}) {  // with and without a Content-Length
        SCOPED_TRACE(path);
        ASSERT_TRUE(req->open("GET", url(path)));
        EXPECT_FALSE(req->send());
        EXPECT_FALSE(req->timedOut());
        EXPECT_EQ(req->status(), 0);
        // Nothing of the partial body is kept, so a caller cannot mistake a cut page for a whole
        // one.
        EXPECT_TRUE(req->responseBody().empty());
        EXPECT_NE(req->error().find("larger than the limit of 4000 bytes"), std::string::npos)
            << req->error();
    }
    req->setMaxResponseBytes(5000);  // exactly the size is allowed
    ASSERT_TRUE(req->open("GET", url("/bigchunked")));
    EXPECT_TRUE(req->send()) << req->error();
    EXPECT_EQ(req->responseBody().size(), 5000u);
}

TEST_F(HttpRequestTest, RefusedConnectionAndMisuseFail) {
    // A bound socket that does not listen: connecting to it is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The zeroed address leaves the port at 0, which makes the system pick a free one; getsockname
    // then reads back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int closedPort = ntohs(addr.sin_port);

    auto req = CreateHttpRequest();
    ASSERT_TRUE(req->open("GET", "http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_FALSE(req->send());
    EXPECT_FALSE(req->timedOut());
    EXPECT_EQ(req->status(), 0);
    EXPECT_FALSE(req->error().empty());
    // Closed only after the send, since holding the socket keeps another process from listening on
    // that port meanwhile.
    close(fd);

    auto fresh = CreateHttpRequest();
    EXPECT_FALSE(fresh->send());  // not opened
    EXPECT_FALSE(fresh->error().empty());
    EXPECT_FALSE(fresh->open("PUT", url("/hello")));
    // After a refused open there is still nothing to send, so send fails as on a fresh object.
    EXPECT_FALSE(fresh->send());
    // Passes whether the file address is turned down by open or only by send.
    EXPECT_FALSE(fresh->open("GET", "file:///etc/passwd") && fresh->send());
}

TEST_F(HttpRequestTest, Cp932PagesDecodeByHeaderOrMetaCharset) {
    // Declared before the stream that is given its address, so the document is destroyed after it.
    HtmlDocument doc;
    PersistStreamInit stream;
    stream.setObject(&doc);

    auto req = CreateHttpRequest();
    ASSERT_TRUE(req->open("GET", url("/sjis-header")));
    ASSERT_TRUE(req->send()) << req->error();
    EXPECT_EQ(req->charset(), "Shift_JIS");
    stream.Load(*req);
    ASSERT_EQ(doc.readyState(), "complete");
    auto cells = doc.getElementsByTagName("td");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->innerText(), "単勝");
    EXPECT_EQ(cells[1]->innerText(), "３連単");

    ASSERT_TRUE(req->open("GET", url("/sjis-meta")));
    ASSERT_TRUE(req->send()) << req->error();
    // The request reports only the header's charset, so it is empty here and the document has to
    // find the name in the meta element.
    EXPECT_EQ(req->charset(), "");
    stream.Load(*req);
    cells = doc.getElementsByTagName("td");
    // One cell, not three: the second load replaces the first page.
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->innerText(), "馬連");
}

TEST_F(HttpRequestTest, APageThatNamesNoCharsetIsUtf8WhenItIsAndCp932Otherwise) {
    const struct {
        const char* path;
        const char* charset;
        std::vector<std::string> cells;
    } cases[] = {
        {"/bare-cp932", "CP932", {"中山", "１１Ｒ"}},
        {"/bare-utf8", "UTF-8", {"中山", "１１Ｒ"}},
        {"/bare-ascii", "UTF-8", {"Nakayama", "11R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto req = CreateHttpRequest();
        ASSERT_TRUE(req->open("GET", url(c.path)));
        ASSERT_TRUE(req->send()) << req->error();
        // Empty in all three cases, so the charset checked below was decided from the page's
        // bytes. Pure ASCII is also valid UTF-8, which is why the last case reports UTF-8.
        EXPECT_EQ(req->charset(), "");
        HtmlDocument doc;
        PersistStreamInit stream;
        stream.setObject(&doc);
        stream.Load(*req);
        EXPECT_EQ(doc.charset(), c.charset);
        std::vector<std::string> cells;
        for (const HtmlElement* cell : doc.getElementsByTagName("td")) cells.push_back(cell->innerText());
        EXPECT_EQ(cells, c.cells);
    }
}

// A loopback https server (a self-signed certificate for 127.0.0.1) beside the plain one.
class SecureRedirectTest : public HttpRequestTest {
protected:
    void SetUp() override {
        HttpRequestTest::SetUp();
        m_secure = std::make_unique<httplib::SSLServer>(kCert.c_str(), kKey.c_str());
        ASSERT_TRUE(m_secure->is_valid());
        m_secure->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure hello", "text/plain");
        });
        m_secure->Get("/to-https",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to the absolute address of the plain server, so the step down in scheme would
        // really reach a page if it were followed.
        m_secure->Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/hello"));
        });
        m_securePort = m_secure->bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_securePort, 0);
        m_secureThread = std::thread([this] { m_secure->listen_after_bind(); });
        for (int i = 0; i < 500 && !m_secure->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_secure->is_running());
    }
    // The pointer is null if set-up ended before the server was made. The secure server stops
    // before the plain one, as its /to-http handler reads the port held by the base fixture.
    void TearDown() override {
        if (m_secure) m_secure->stop();
        if (m_secureThread.joinable()) m_secureThread.join();
        HttpRequestTest::TearDown();
    }
    std::string secureUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_securePort) + path;
    }

    const std::string kCert = std::string(KESTROVA_FIXTURES) + "/tls/loopback-cert.pem";
    const std::string kKey = std::string(KESTROVA_FIXTURES) + "/tls/loopback-key.pem";
    std::unique_ptr<httplib::SSLServer> m_secure;
    std::thread m_secureThread;
    int m_securePort = 0;
};

TEST_F(SecureRedirectTest, AnHttpsAddressIsNeverRedirectedToPlainHttp) {
    const struct {
        std::string url;
        bool sent;
        const char* body;
    } cases[] = {
        {secureUrl("/to-https"), true, "secure hello"},
        {secureUrl("/to-http"), false, ""},
        {url("/redirect"), true, "hello"},  // plain http may still be redirected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = CreateHttpRequest();
        // The certificate is self-signed, so the same file that identifies the server also serves
        // as the authority the client checks it against.
        req->setCaFile(kCert);
        ASSERT_TRUE(req->open("GET", c.url));
        EXPECT_EQ(req->send(), c.sent) << req->error();
        // For the refused redirect the body must be empty; "hello" here would mean that the plain
        // page had been fetched.
        EXPECT_EQ(req->responseBody(), c.body);
        if (!c.sent) {
            EXPECT_EQ(req->status(), 0);
            EXPECT_EQ(req->error(),
                      "The secure (https) address was redirected to a plain http address; the redirect was "
                      "refused.");
        }
    }
}

TEST_F(HttpRequestTest, CharsetIsTheContentTypeParameterUnquoted) {
    auto req = CreateHttpRequest();
    ASSERT_TRUE(req->open("GET", url("/quoted")));
    ASSERT_TRUE(req->send()) << req->error();
    EXPECT_EQ(req->charset(), "Windows-31J");
}

}  // namespace
}  // namespace kestrova
