// The step convention of the IPAT driver over a scripted browser: the message, the error line
// and IpatErrMsg of each kind of failure, the foreign-page guard and the driver's stops.
#include <gtest/gtest.h>

#include <map>

#include "ScriptValues.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/IpatDriver.h"
#include "ipat/IpatGlobals.h"
#include "support/LogSandbox.h"

namespace kestrova::test {
namespace {

// Drives the real IPAT driver against a fake browser that holds one current page and moves it by
// tables the tests fill. The fixture scripts a path that works, from entry page to log-in; a test
// changes one entry of it, then either calls the steps in order (IpatInit, IpatINET, IpatLOGIN) or
// lets GetIPATInfo run them. Results are read back from the globals IpatErrMsg and IpatErrCode,
// the message boxes, the error log and the browser's list of script names.
constexpr const char* kSite = "http://127.0.0.1:18099";

// A browser whose pages are written by the test: each navigation or submitting script moves to
// the page the test named for it.
class ScriptedBrowser : public IpatBrowser {
public:
    struct Page {
        std::string url, body;
    };
    std::map<std::string, LoadOutcome> outcomes;  // by script name ("navigate" for navigate)
    std::map<std::string, Page> next;             // the page after the script
    // An entry here takes precedence over outcomes and next: the script is answered and the page
    // stays where it is.
    std::map<std::string, ScriptValue> reads;     // read scripts' answers
    std::vector<std::string> ran;                 // script names, in order
    Page page;

    LoadOutcome navigate(const std::string& url, int) override {
        // The record keeps the address, but move() looks up the bare "navigate", so one table
        // entry serves whatever address the driver opens.
        ran.push_back("navigate " + url);
        return move("navigate");
    }
    LoadOutcome runAndWait(const IpatScript& script, int, ScriptValue* returned) override {
        ran.push_back(script.name);
        const auto it = reads.find(script.name);
        if (it != reads.end()) {
            if (returned) *returned = it->second;
            return LoadOutcome::NoNavigation;
        }
        return move(script.name);
    }
    // PageBody is answered from the current page, so the text the driver checks follows the last
    // move. Another script without an entry in reads gives nullopt, as if it had returned no
    // answer.
    std::optional<ScriptValue> run(const IpatScript& script, int) override {
        ran.push_back(script.name);
        if (script.name == "PageBody") return S(page.body);
        const auto it = reads.find(script.name);
        if (it == reads.end()) return std::nullopt;
        return it->second;
    }
    std::string currentUrl() override { return page.url; }
    std::vector<std::string> takeDialogs() override { return {}; }
    void showForUser() override {}

private:
    // A name without an outcome loads. The page changes only on Loaded and only if next has an
    // entry; after a timeout the driver still sees the previous page.
    LoadOutcome move(const std::string& name) {
        const auto o = outcomes.count(name) ? outcomes[name] : LoadOutcome::Loaded;
        if (o == LoadOutcome::Loaded && next.count(name)) page = next[name];
        return o;
    }
};

class IpatDriverTest : public LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        // The driver takes its site from this setting, so the pages below must start with kSite to
        // count as on the site.
        ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "IPAT", kSite));
        IpatInetId = "QZ7K4W2M";
        IpatKanyuNo = "58204716";
        IpatAnNo = "7391";
        IpatParsNo = "8642";
        // These are globals that outlive a test; without the reset, one test's code or message
        // would show up in the next.
        IpatErrCode = 0;
        IpatErrMsg.clear();
        browser.next["navigate"] = {std::string(kSite) + "/", "<form name=\"Form1\"></form>"};
        browser.next["IpatINET"] = {std::string(kSite) + "/pw_080_i.cgi", "<form name=\"FORM3\"></form>"};
        browser.next["Login"] = {std::string(kSite) + "/sb_login.cgi", "<p class=\"time\"></p>"};
        browser.reads["ClickTodayTab"] = ScriptValue::makeBool(true);
        takeLog();
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }
    // rfind with position 0 matches only at the start of a line, so a line that merely contains
    // the tag further on is not counted.
    std::vector<std::string> errors() {
        std::vector<std::string> r;
        for (const auto& l : takeLog())
            if (l.rfind("[ERROR]", 0) == 0) r.push_back(l);
        return r;
    }

    ScriptedBrowser browser;
    ScriptedMessageBox boxes;
};

TEST_F(IpatDriverTest, ARefusalSetsItsTextShowsItAndLogsAnEmptyDescription) {
    browser.next["IpatINET"].body = "<p>INET-IDに誤りがあります。</p>";
    IpatDriver driver(browser);
    int16_t ok = 0;
    driver.IpatInit(ok);
    // A step reports success as -1 and failure as 0. Since ok starts at 0, this also proves that
    // the step wrote it.
    ASSERT_EQ(ok, -1);
    driver.IpatINET(ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(IpatErrMsg, "INET-IDに誤りがあります。");
    // This refusal carries only a text; the code stays 0.
    EXPECT_EQ(IpatErrCode, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"INET-IDに誤りがあります。"});
    EXPECT_EQ(errors(), std::vector<std::string>{"[ERROR] frmIpatBr:IpatINET<<>>"});
}

TEST_F(IpatDriverTest, ARunTimeFailureKeepsTheMessageOrShowsTheDefault) {
    browser.outcomes["Login"] = LoadOutcome::TimedOut;
    // The fake browser ignores time limits, so nothing waits here; the 3000 ms only reappear as "3
    // s" in the log line.
    IpatDriver driver(browser, IpatTimeouts{3000, 1000});
    int16_t ok = 0;
    driver.IpatInit(ok);
    driver.IpatINET(ok);
    // A timeout brings no user text of its own, so the message already set is the one shown.
    IpatErrMsg = "前の失敗";
    driver.IpatLOGIN(ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"前の失敗"});
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "[ERROR] frmIpatBr:IpatLOGIN<<the page after Login did not finish loading within 3 s>>"});

    // The information driver starts with no message: the default text is shown.
    boxes.clear();
    Grid grid(1, 15, 0, 0);
    IpatDriver(browser, IpatTimeouts{3000, 1000}).GetIPATInfo(grid);
    EXPECT_EQ(shown(), std::vector<std::string>{"IPAT連携で予期しないエラーが発生しました。"});
    EXPECT_EQ(grid.rows(), 1);
}

TEST_F(IpatDriverTest, ClosedHoursStopTheDriverAfterTheEntryPageWithoutABox) {
    browser.next["navigate"].body =
        "<p>誠に申し訳ありませんが、ただいまの時間帯は、投票のお申込みを受け付けておりません。</p>";
    Grid grid(1, 15, 0, 0);
    IpatDriver(browser).GetIPATInfo(grid);
    EXPECT_EQ(IpatErrCode, 1);
    EXPECT_TRUE(boxes.shown().empty());
    // Comparing the whole list proves that the IpatINET script never ran after the closed-hours
    // text was read.
    EXPECT_EQ(browser.ran, (std::vector<std::string>{std::string("navigate ") + kSite + "/", "PageBody"}));
}

TEST_F(IpatDriverTest, NothingIsFilledIntoAPageOffTheIpatSite) {
    // Only the host differs, with the same port, so the guard has to compare more than the port or
    // path.
    browser.next["navigate"].url = "http://127.0.0.2:18099/";
    Grid grid(1, 15, 0, 0);
    IpatDriver(browser).GetIPATInfo(grid);
    EXPECT_EQ(shown(), std::vector<std::string>{"IPATサイト以外のページが表示されたため、IPAT連携を中止しました。"});
    for (const auto& name : browser.ran) EXPECT_NE(name, "IpatINET");
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    // Only the beginning of the line is compared. The page is named without its trailing slash.
    EXPECT_EQ(lines[0].rfind("[ERROR] frmIpatBr:IpatINET<<the page http://127.0.0.2:18099 is not on the IPAT site", 0), 0u);

    // A form whose action leads off the site: the page script refuses before filling.
    browser.next["navigate"].url = std::string(kSite) + "/";
    // This entry overrides the Login page set up in the fixture: the script answers "origin" and
    // no page loads.
    browser.reads["Login"] = S("origin");
    boxes.clear();
    IpatDriver(browser).GetIPATInfo(grid);
    EXPECT_EQ(shown(), std::vector<std::string>{"IPATサイト以外のページが表示されたため、IPAT連携を中止しました。"});
    EXPECT_EQ(IpatErrCode, 0);
}

TEST_F(IpatDriverTest, LogInAnswersSetTheirCodes) {
    // The first body holds both the wrong-number text and the hours text and must give 2, so the
    // wrong-number check wins; the hours text alone gives 3.
    struct Case {
        const char* body;
        int code;
        const char* box;
    } cases[] = {
        {"加入者番号、暗証番号、P-ARS番号に誤りがあります。誠に申し訳ございませんが、投票受付は、通常土曜日の７時からとなっております。",
         2, "加入者番号、暗証番号、P-ARS番号に誤りがあります。"},
        {"誠に申し訳ございませんが、投票受付は、通常土曜日の７時からとなっております。", 3,
         "IPAT投票受付時間帯ではありません。（A-PAT会員）"},
    };
    for (const auto& c : cases) {
        browser.next["Login"].body = c.body;
        boxes.clear();
        Grid grid(1, 15, 0, 0);
        IpatDriver(browser).GetIPATInfo(grid);
        EXPECT_EQ(IpatErrCode, c.code);
        EXPECT_EQ(shown(), std::vector<std::string>{c.box});
        // Both cases share one browser and its list keeps growing, so only the last entry is
        // checked.
        EXPECT_EQ(browser.ran.back(), "PageBody") << "nothing follows a refused log-in";
    }
}

TEST_F(IpatDriverTest, NoIpatHostIsAStepFailure) {
    // Replaces the fixture's host with one whose scheme is not http; the run must fail before the
    // first navigation, leaving the list empty.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "IPAT", "ftp://x"));
    Grid grid(1, 15, 0, 0);
    IpatDriver(browser).GetIPATInfo(grid);
    EXPECT_EQ(shown(), std::vector<std::string>{"IPAT連携で予期しないエラーが発生しました。"});
    EXPECT_TRUE(browser.ran.empty());
}

}  // namespace
}  // namespace kestrova::test
