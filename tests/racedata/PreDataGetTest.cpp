// The JRA client's fetch of a vendor pre-race analysis page, against the stand-in vendor data
// server: what it posts, what it returns in each mode, the events it raises and what it logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RequestRecorder.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/HttpRequest.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/jra/JraMessagePump.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

// The name carries the day as yymmdd, here 22 March 2026.
constexpr const char* kPage = "KKJC260322.html";
constexpr const char* kTimeOutBox = "データ受信処理でタイムアウトが発生しました。再受信して下さい。";
// Compared with whole results of linesWith, which start at the level tag, so it holds neither time
// stamp nor other prefix.
constexpr const char* kStatusError = "[ERROR] PreDataGet<<HTML の取得に失敗しました。>>";

// Records the pre-race data events in order (and the window-message pump between them).
class RecordingEvents : public JraEvents {
public:
    // Handler calls and pump runs share this one list, which is what lets a test check their order
    // against each other.
    std::vector<std::string> events;
    std::vector<ResponseStream> pages;
    bool cancel = false;
    bool fail = false;

    // The page is copied and Cancel is set before the throw, so a failing handler still leaves its
    // record. The flag must arrive false, as the client is expected to clear it before asking.
    void OnPreDataLoad(ResponseStream& ResponceStream, bool& Cancel) override {
        EXPECT_FALSE(Cancel);
        events.push_back("OnPreDataLoad");
        pages.push_back(ResponceStream);
        Cancel = cancel;
        if (fail) throw std::runtime_error("the handler failed");
    }
    void OffPreDataLoad() override { events.push_back("OffPreDataLoad"); }
};

class PreDataGetTest : public Sandbox {
protected:
    // The log settings and Revniw outlive a single test, so they are saved here and put back in
    // TearDown. The log goes to the sandbox folder, and level 0 lets the [TRACE] lines through
    // that the tests look for.
    void SetUp() override {
        Sandbox::SetUp();
        m_savedRevniw = Revniw;
        m_savedLogFolder = AppLog.logFilePath();
        m_savedLevel = AppLog.loggingLevel();
        AppLog.setLogFilePath(dir().string());
        AppLog.setLoggingLevel(0);
        // The pump captures this fixture, so TearDown has to replace it before the fixture is
        // gone.
        SetJraMessagePump([this] { m_events.events.push_back("DoEvents"); });
        ClearSeenRequests();
    }
    void TearDown() override {
        m_sites.reset();
        SetJraMessagePump({});
        AppLog.setLogFilePath(m_savedLogFolder);
        AppLog.setLoggingLevel(m_savedLevel);
        Revniw = m_savedRevniw;
        ClearSeenRequests();
        Sandbox::TearDown();
    }

    // (Re)starts the vendor stand-in with these switches and points the settings file at it.
    void startVendor(std::map<std::string, std::string> switches = {}) {
        m_sites.reset();
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        // Set after the caller's switches are moved in, so recording is on whatever the test asked
        // for.
        options.switches[kRecordSwitch] = "1";
        m_sites = std::make_unique<sites::StandInSites>(options);
        // A failed ASSERT leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
        ClearSeenRequests();
    }
    std::string vendorUrl() const { return m_sites->url(sites::Site::VendorData); }

    // Runs one call with fresh event records and an empty log.
    bool call(const std::string& name, int16_t mode) {
        m_events.events.clear();
        m_events.pages.clear();
        m_boxes.clear();
        // Removing a file that does not exist yet just returns false, so the first call of a test
        // needs no special case.
        std::filesystem::remove(AppLog.filePath());
        return m_client.PreDataGet(name, mode);
    }

    // Converts the CP932 log to UTF-8 and cuts it at each CRLF. "a\r\nb\r\n" gives "a" (end 1,
    // next start 3) and "b" (end 4); text after the last CRLF is not returned.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        const std::string text = Cp932ToUtf8(readFile(AppLog.filePath()));
        size_t start = 0;
        for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // The log lines that contain `part`.
    std::vector<std::string> linesWith(const std::string& part) const {
        std::vector<std::string> out;
        // Whatever stands before the first '[' is cut off, so a result begins with its level, such
        // as "[ERROR]", and can be compared whole.
        for (const std::string& line : logLines())
            if (line.find(part) != std::string::npos) out.push_back(line.substr(line.find('[')));
        return out;
    }

    ScriptedMessageBox m_boxes;
    RecordingEvents m_events;
    // Declared after m_events because members are built in order of declaration and the client
    // raises its events there.
    cJRA m_client{m_events};
    std::unique_ptr<sites::StandInSites> m_sites;

private:
    std::string m_savedRevniw;
    std::string m_savedLogFolder;
    int32_t m_savedLevel = 2;
};

// Mode 0 is the fetch. False means the page was obtained; the failure tests below expect true.
TEST_F(PreDataGetTest, FetchModeDeliversThePageThenClosesAndReturnsFalse) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    EXPECT_FALSE(call(kPage, 0));

    // The page is handed over once, then pending messages run and the closing event follows.
    EXPECT_EQ(m_events.events, (std::vector<std::string>{"OnPreDataLoad", "DoEvents", "OffPreDataLoad"}));
    ASSERT_EQ(m_events.pages.size(), 1u);
    // The same address posted by a bare request object gives the bytes handed over.
    HttpRequest bare;
    // Sent after the client's own call, so the recorder holds the client's request at index 0 and
    // this one at index 1.
    ASSERT_TRUE(bare.open("POST", vendorUrl() + "/kestrova/data3/" + kPage));
    ASSERT_TRUE(bare.send());
    ASSERT_EQ(bare.status(), 200);
    EXPECT_EQ(m_events.pages[0].body, bare.responseBody());
    EXPECT_EQ(m_events.pages[0].charset, "UTF-8");
    EXPECT_NE(m_events.pages[0].body.find("<th>レースキー</th>"), std::string::npos);

    // One POST of the page's address without a body, and no header of the client's own: its
    // headers are those of the bare request object's POST.
    const std::vector<SeenRequest> seen = SeenRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, std::string("/kestrova/data3/") + kPage);
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].contentLength, "0");
    // Compared with the bare request instead of a fixed value, so the check holds whatever the
    // request object sends by default.
    EXPECT_EQ(seen[0].hasContentType, seen[1].hasContentType);
    EXPECT_EQ(seen[0].contentType, seen[1].contentType);

    // An error line would name PreDataGet too, so this equality also shows that none was logged.
    EXPECT_EQ(linesWith("PreDataGet"), (std::vector<std::string>{"[TRACE] PreDataGet"}));
    EXPECT_TRUE(m_boxes.shown().empty());
}

// Modes 1, 2 and -1 must behave alike: one POST, false for a page that exists, and an empty event
// list, which means that the message pump did not run either.
TEST_F(PreDataGetTest, AnyOtherModeOnlyTestsThatThePageExists) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    for (const int16_t mode : {int16_t{1}, int16_t{2}, int16_t{-1}}) {
        SCOPED_TRACE(mode);
        // Without this the second mode would count the first mode's request as well.
        ClearSeenRequests();
        EXPECT_FALSE(call(kPage, mode));
        EXPECT_TRUE(m_events.events.empty());
        const std::vector<SeenRequest> seen = SeenRequests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].path, std::string("/kestrova/data3/") + kPage);
        EXPECT_EQ(seen[0].body, "");
    }
}

// A 404 is an ordinary answer and stays out of the log, while the other statuses tried here log
// one error line each. That includes 204, although it is a success code in HTTP. An empty 200
// fails the fetch without a log line.
TEST_F(PreDataGetTest, AnswersThatAreNoPageReturnTrueAndRaiseNothing) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> switches;
        const char* page;
        int16_t mode;
        bool result;
        int statusErrors;  // "HTML の取得に失敗しました。" lines
    };
    // Held as a std::string so that it can be appended to switch names such as "vendor_status:",
    // which apply to that page alone.
    const std::string page = kPage;
    const Case cases[] = {
        {"404", {{"vendor_missing", page}}, kPage, 0, true, 0},
        {"404, check", {{"vendor_missing", page}}, kPage, 1, true, 0},
        {"day the server has no data for (404)", {}, "KKJC260323.html", 0, true, 0},
        {"500", {{"vendor_status:" + page, "500"}}, kPage, 0, true, 1},
        {"500, check", {{"vendor_status:" + page, "500"}}, kPage, 1, true, 1},
        {"403", {{"vendor_status:" + page, "403"}}, kPage, 0, true, 1},
        {"503, check", {{"vendor_status:" + page, "503"}}, kPage, 1, true, 1},
        {"204", {{"vendor_status:" + page, "204"}}, kPage, 0, true, 1},
        {"empty body", {{"vendor_empty:" + page, "1"}}, kPage, 0, true, 0},
        // The check asks only whether the page exists: an empty page does.
        {"empty body, check", {{"vendor_empty:" + page, "1"}}, kPage, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startVendor(c.switches));
        EXPECT_EQ(call(c.page, c.mode), c.result);
        EXPECT_TRUE(m_events.events.empty());
        EXPECT_EQ(SeenRequests().size(), 1u);
        EXPECT_EQ(linesWith(kStatusError).size(), static_cast<size_t>(c.statusErrors));
        // Counts error lines of every kind. With the same number as above, no error other than the
        // status line can have slipped in.
        EXPECT_EQ(linesWith("[ERROR]").size(), static_cast<size_t>(c.statusErrors));
        EXPECT_TRUE(m_boxes.shown().empty());
    }
}

TEST_F(PreDataGetTest, TimeOutIsToldToTheUserAndTracedNotLogged) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_delay_ms", "800"}}));
    // The 800 ms delay is below the first value, 1000, and above the second, 200, so it is the
    // second limit that runs out.
    m_client.setRequestTimeouts(1000, 200);
    for (const int16_t mode : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(call(kPage, mode));
        EXPECT_TRUE(m_events.events.empty());
        // The boxes are cleared by each call, so both modes must show their own.
        ASSERT_EQ(m_boxes.shown().size(), 1u);
        EXPECT_EQ(m_boxes.shown()[0].text, kTimeOutBox);
        EXPECT_EQ(m_boxes.shown()[0].title, kProductName);
        EXPECT_EQ(m_boxes.shown()[0].style, mb::kIconInformation | mb::kOk);
        const std::vector<std::string> traced = linesWith("PreDataGet<<");
        ASSERT_EQ(traced.size(), 1u);
        // Only the frame "[TRACE] PreDataGet<<...>>" is fixed; the error text inside it is left
        // open.
        EXPECT_EQ(traced[0].rfind("[TRACE] PreDataGet<<", 0), 0u) << traced[0];
        EXPECT_EQ(traced[0].substr(traced[0].size() - 2), ">>");
        EXPECT_TRUE(linesWith("[ERROR]").empty());
    }
}

TEST_F(PreDataGetTest, NoUsableVendorHostFailsWithTwoErrorLines) {
    // No SYS_HOST VENDOR_DATA at all, then a host where nothing answers.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "JRA", "http://127.0.0.1:1"));
    // The empty entry has to come first: it stands for an absent setting, and once the second pass
    // has written a host the setting stays in the file.
    for (const char* host : {"", "http://127.0.0.1:1"}) {
        SCOPED_TRACE(host);
        if (*host) {
            ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", host));
        }
        for (const int16_t mode : {int16_t{0}, int16_t{1}}) {
            EXPECT_TRUE(call(kPage, mode));
            EXPECT_TRUE(m_events.events.empty());
            EXPECT_TRUE(m_boxes.shown().empty());
            // The failure itself, then the status that could not be read.
            const std::vector<std::string> errors = linesWith("[ERROR]");
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_EQ(errors[0].rfind("[ERROR] PreDataGet<<", 0), 0u);
            // The first line carries the cause of the failure, so it must differ from the status
            // line that follows it.
            EXPECT_NE(errors[0], kStatusError);
            EXPECT_EQ(errors[1], kStatusError);
        }
    }
}

TEST_F(PreDataGetTest, BareVendorHostFollowsTheProtocolSwitch) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    const std::string hostAndPort = vendorUrl().substr(std::string("http://").size());
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", hostAndPort));
    Revniw = "10";  // plain http
    EXPECT_FALSE(call(kPage, 1));
    EXPECT_EQ(SeenRequests().size(), 1u);
    // Only Revniw changes between the two calls, so the different results come from the protocol
    // chosen.
    Revniw = "9";  // https, which the plain stand-in cannot answer
    EXPECT_TRUE(call(kPage, 1));
    EXPECT_EQ(linesWith(kStatusError).size(), 1u);
}

// An exception from the handler is caught and logged with its text, and the pump and closing event
// still follow, with false returned. A cancel returns true and ends the call at once: no pump, no
// closing event and no error line.
TEST_F(PreDataGetTest, HandlerFailureStillClosesAndCountsAsObtainedButCancelDoesNot) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    m_events.fail = true;
    EXPECT_FALSE(call(kPage, 0));
    EXPECT_EQ(m_events.events, (std::vector<std::string>{"OnPreDataLoad", "DoEvents", "OffPreDataLoad"}));
    EXPECT_EQ(linesWith("[ERROR]"), (std::vector<std::string>{"[ERROR] PreDataGet<<the handler failed>>"}));

    // Has to be reset, because the handler would otherwise set Cancel and then throw, mixing the
    // two cases.
    m_events.fail = false;
    m_events.cancel = true;
    EXPECT_TRUE(call(kPage, 0));
    EXPECT_EQ(m_events.events, (std::vector<std::string>{"OnPreDataLoad"}));
    EXPECT_TRUE(linesWith("[ERROR]").empty());
}

}  // namespace
}  // namespace kestrova::test
