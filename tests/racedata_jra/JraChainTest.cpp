#include <gtest/gtest.h>

#include <algorithm>

#include "JraTestPages.h"
#include "core/Globals.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/PersistStreamInit.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/cJRA.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

// Records every event in order, with the page it carried.
class RecordingHolder : public JraEvents {
public:
    std::vector<std::string> events;
    // Off events add nothing here, so an index matches the one in events only up to the first Off
    // event.
    std::vector<std::string> pages;  // decoded text or raw bytes
    bool cancelOnPage = false;

    // Result, race card and meeting day pages arrive as text, odds pages as a stream whose body is
    // kept as raw bytes. Each event is recorded under its method's name, so a test can build the
    // Off name by appending "Off".
    void SetRaceRest(std::string& html, bool& cancel) override { page("SetRaceRest", html, cancel); }
    void SetRaceRestOff() override { events.push_back("SetRaceRestOff"); }
    void SetRaceRestAuto(std::string& html, bool& cancel) override { page("SetRaceRestAuto", html, cancel); }
    void SetRaceRestAutoOff() override { events.push_back("SetRaceRestAutoOff"); }
    void SetGridOzTanPuku(ResponseStream& s, bool& c) override { page("SetGridOzTanPuku", s.body, c); }
    void SetGridOzTanPukuOff() override { events.push_back("SetGridOzTanPukuOff"); }
    void SetGridOzWaku(ResponseStream& s, bool& c) override { page("SetGridOzWaku", s.body, c); }
    void SetGridOzWakuOff() override { events.push_back("SetGridOzWakuOff"); }
    void SetGridOzUmaRen(ResponseStream& s, bool& c) override { page("SetGridOzUmaRen", s.body, c); }
    void SetGridOzUmaRenOff() override { events.push_back("SetGridOzUmaRenOff"); }
    void SetGridOzWide(ResponseStream& s, bool& c) override { page("SetGridOzWide", s.body, c); }
    void SetGridOzWideOff() override { events.push_back("SetGridOzWideOff"); }
    void SetGridOzUmaTan(ResponseStream& s, bool& c) override { page("SetGridOzUmaTan", s.body, c); }
    void SetGridOzUmaTanOff() override { events.push_back("SetGridOzUmaTanOff"); }
    void SetGridOz3Ren(ResponseStream& s, bool& c) override { page("SetGridOz3Ren", s.body, c); }
    void SetGridOz3RenOff() override { events.push_back("SetGridOz3RenOff"); }
    void SetGridOz3Tan(ResponseStream& s, bool& c) override { page("SetGridOz3Tan", s.body, c); }
    void SetGridOz3TanOff() override { events.push_back("SetGridOz3TanOff"); }
    void SetRaceList(std::string& html, bool& cancel) override { page("SetRaceList", html, cancel); }
    void SetRaceListOff() override { events.push_back("SetRaceListOff"); }
    void SetKaisaiDay(std::string& html, bool& cancel) override { page("SetKaisaiDay", html, cancel); }
    void SetKaisaiDayOff() override { events.push_back("SetKaisaiDayOff"); }

private:
    void page(const char* name, const std::string& body, bool& cancel) {
        // The client has to hand over the flag cleared for each page; a flag left set from an
        // earlier page would look like a cancel by this handler.
        EXPECT_FALSE(cancel);
        events.push_back(name);
        pages.push_back(body);
        cancel = cancelOnPage;
    }
};

class JraChain : public test::LogSandbox {
protected:
    // The site is started before its address is written to the INI file, where the client looks it
    // up. The key reads as date 20260322, meeting 06 02 08 and race 11, and the same parts return
    // in the page codes, as in 06 2026 02 08 11 20260322.
    void SetUp() override {
        LogSandbox::SetUp();
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
        CurRaceKey = "2026032206020811";
    }
    void TearDown() override {
        m_sites.stop();
        LogSandbox::TearDown();
    }
    // Changes a switch while the site is stopped and writes the address again after the start.
    // Switches set earlier stay in force unless they have the same key. A failed ASSERT only
    // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void restartWith(const std::string& key, const std::string& value) {
        m_sites.stop();
        m_sites.options().switches[key] = value;
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
    }

    sites::StandInSites m_sites;
    // Declared before m_client, which is constructed with a reference to it: members are built in
    // the order of declaration.
    RecordingHolder m_holder;
    // Built before SetUp runs, so the client has to read the address and the race key when a
    // method is called, not in its constructor.
    cJRA m_client{m_holder};
};

TEST_F(JraChain, EveryOddsMethodReachesItsRacePage) {
    struct Case {
        int16_t (cJRA::*method)();
        const char* event;
        const char* page;
    };
    const Case cases[] = {
        {&cJRA::GetGridOzTanPuku, "SetGridOzTanPuku", "jradb_accessO_race_202603220611.html"},
        {&cJRA::GetGridOzWaku, "SetGridOzWaku", "gen_accessO_waku_202603220611.html"},
        {&cJRA::GetGridOzUmaRen, "SetGridOzUmaRen", "gen_accessO_umaren_202603220611.html"},
        {&cJRA::GetGridOzWide, "SetGridOzWide", "gen_accessO_wide_202603220611.html"},
        {&cJRA::GetGridOzUmaTan, "SetGridOzUmaTan", "gen_accessO_umatan_202603220611.html"},
        {&cJRA::GetGridOz3Ren, "SetGridOz3Ren", "gen_accessO_fuku3_202603220611.html"},
        {&cJRA::GetGridOz3Tan, "SetGridOz3Tan", "gen_accessO_tan3_202603220611.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A new recorder and client for each method, so that the exact event list below cannot
        // hold events of the case before.
        RecordingHolder holder;
        cJRA client(holder);
        EXPECT_EQ((client.*c.method)(), 1);
        EXPECT_EQ(holder.events, (std::vector<std::string>{c.event, std::string(c.event) + "Off"}));
        ASSERT_EQ(holder.pages.size(), 1u);
        EXPECT_EQ(holder.pages[0], test::jraSitePage(c.page));  // the bytes, not decoded
    }
}

TEST_F(JraChain, ResultChainHandsOverTheDecodedPage) {
    EXPECT_EQ(m_client.GetRaceRest(), 1);
    EXPECT_EQ(m_holder.events, (std::vector<std::string>{"SetRaceRest", "SetRaceRestOff"}));
    ASSERT_EQ(m_holder.pages.size(), 1u);
    // Unlike the odds pages, the result page reaches the handler already converted from CP932 to
    // UTF-8.
    EXPECT_EQ(m_holder.pages[0], Cp932ToUtf8(test::jraFixture("jradb_accessS_race_202603220611.html")));

    // The automatic chain reads AutoRaceKey, not CurRaceKey.
    RecordingHolder holder;
    cJRA client(holder);
    // With a key that matches no race in CurRaceKey, the call can succeed only by way of
    // AutoRaceKey.
    CurRaceKey = "9999999999999999";
    AutoRaceKey = "2026032206020811";
    EXPECT_EQ(client.GetRaceRestAuto(), 1);
    EXPECT_EQ(holder.events, (std::vector<std::string>{"SetRaceRestAuto", "SetRaceRestAutoOff"}));
}

TEST_F(JraChain, FetchedPagesParseIntoTheGrids) {
    // Client and parsers together, as the store's handlers use them.
    struct Store : JraEvents {
        Grid result{1, 17, 0, 0}, tan3{1, 7, 0, 0};
        int32_t resultRow = 0, tan3Row = 0;
        HtmlDocument doc;
        PersistStreamInit adapter;
        void SetRaceRest(std::string& html, bool&) override { ParseRaceResult(html, result, resultRow, "t"); }
        void SetGridOz3Tan(ResponseStream& s, bool&) override {
            // The combination parser reads the document that LoadOddsPage fills, so it runs only
            // when the load succeeded.
            if (LoadOddsPage(adapter, doc, s, "t")) ParseCombinationOdds(CombinationKind::Tan3, doc, tan3, tan3Row, "t");
        }
    } store;
    cJRA client(store);
    EXPECT_EQ(client.GetRaceRest(), 1);
    // An empty first row, 16 runners and 12 refunds make 29.
    EXPECT_EQ(store.result.rows(), 29);
    EXPECT_EQ(client.GetGridOz3Tan(), 1);
    // The heading row and 16 * 15 * 14 = 3360 ordered triples.
    EXPECT_EQ(store.tan3.rows(), 3361);
    // The first 14 digits of the race key, that is the key without its race number.
    EXPECT_EQ(store.tan3.text(0, 0), "20260322060208");
}

TEST_F(JraChain, RaceNotOfferedGivesOnlyTheOffEvent) {
    CurRaceKey = "9999999999999999";
    // The return value is 0 here and after a failed request alike; the Off event is what tells the
    // two apart.
    EXPECT_EQ(m_client.GetGridOzUmaRen(), 0);
    EXPECT_EQ(m_holder.events, (std::vector<std::string>{"SetGridOzUmaRenOff"}));

    // The meeting is listed but the race number is not.
    RecordingHolder holder;
    cJRA client(holder);
    CurRaceKey = "2026032206020813";
    EXPECT_EQ(client.GetRaceRest(), 0);
    EXPECT_EQ(holder.events, (std::vector<std::string>{"SetRaceRestOff"}));
}

TEST_F(JraChain, FailedRaceRequestRaisesNothing) {
    // The failing code is that of the race page, the last of the chain, so the pages before it
    // were answered and still no event may be raised.
    ASSERT_NO_FATAL_FAILURE(restartWith("jra_fail_code", "pw158ouS306202602081120260322Z/31"));
    EXPECT_EQ(m_client.GetGridOz3Tan(), 0);
    EXPECT_TRUE(m_holder.events.empty());

    // The first page itself failing.
    ASSERT_NO_FATAL_FAILURE(restartWith("jra_fail_code", "pw01sli00/AF"));
    EXPECT_EQ(m_client.GetRaceRest(), 0);
    EXPECT_TRUE(m_holder.events.empty());
}

// A page that fails is logged under the method with the race, the page of the chain and the answer,
// one line per failure, so that the lines of one race opening tell the odds pages apart.
TEST_F(JraChain, AFailedPageIsLoggedWithTheRaceAndThePage) {
    struct Case {
        int16_t (cJRA::*method)();
        const char* name;
        const char* failCode;
        const char* status;
        const char* page;
    };
    // The first six cases fail on the race page itself, the others on an earlier page of the
    // chain, so that the page named in the log is checked for each stage. The statuses vary to
    // show that the line carries the site's own answer.
    const Case cases[] = {
        {&cJRA::GetGridOzWaku, "GetGridOzWaku", "pw153ouS306202602081120260322Z/9D", "404",
         "枠連オッズのレースのページ"},
        {&cJRA::GetGridOzUmaRen, "GetGridOzUmaRen", "pw154ouS306202602081120260322Z/21", "404",
         "馬連オッズのレースのページ"},
        {&cJRA::GetGridOzWide, "GetGridOzWide", "pw155ouS306202602081120260322Z/A5", "404",
         "ワイドオッズのレースのページ"},
        {&cJRA::GetGridOzUmaTan, "GetGridOzUmaTan", "pw156ouS306202602081120260322Z/29", "404",
         "馬単オッズのレースのページ"},
        {&cJRA::GetGridOz3Ren, "GetGridOz3Ren", "pw157ouS306202602081120260322Z99/0F", "404",
         "３連複オッズのレースのページ"},
        {&cJRA::GetGridOz3Tan, "GetGridOz3Tan", "pw158ouS306202602081120260322Z/31", "404",
         "３連単オッズのレースのページ"},
        {&cJRA::GetGridOzTanPuku, "GetGridOzTanPuku", "pw15oli00/6D", "500",
         "単勝・複勝オッズの開催一覧のページ"},
        {&cJRA::GetGridOzUmaRen, "GetGridOzUmaRen", "pw15orl00062026020820260322/FD", "503",
         "馬連オッズのレース一覧のページ"},
        {&cJRA::GetRaceRest, "GetRaceRest", "pw01sli00/AF", "500", "成績・払戻の開催一覧のページ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failCode);
        // Set before restartWith, so that the restarted site has both the status and the failing
        // code.
        m_sites.options().switches["jra_fail_status"] = c.status;
        ASSERT_NO_FATAL_FAILURE(restartWith("jra_fail_code", c.failCode));
        // Throws away what was logged up to here; the second takeLog then returns the lines of
        // this case alone.
        takeLog();
        RecordingHolder holder;
        cJRA client(holder);
        EXPECT_EQ((client.*c.method)(), 0);
        EXPECT_TRUE(holder.events.empty());
        std::vector<std::string> errors;
        // The prefix "[ERROR] " is 8 characters long, and substr(8) leaves the text after it.
        // Lines of other levels are ignored.
        for (const std::string& line : takeLog())
            if (line.rfind("[ERROR] ", 0) == 0) errors.push_back(line.substr(8));
        // Comparing with a list of one element also proves that a failure is logged only once.
        EXPECT_EQ(errors,
                  std::vector<std::string>{std::string(c.name) +
                                           "<<HTML の取得に失敗しました。（レース 2026032206020811、" +
                                           c.page + "、応答 " + c.status + "）>>"});
    }
}

// A first page that lists no meeting (no result yet) ends with the Off event; a failed request
// without it: the refund fetch tells "未確定" from "取得失敗" by that.
TEST_F(JraChain, NoMeetingYetEndsWithTheOffEventAFailureWithout) {
    const struct {
        const char* key;
        const char* value;
        std::vector<std::string> events;
    } cases[] = {
        {"jra_page:accessS.html pw01sli00/AF", "gen_accessS_select_none.html", {"SetRaceRestAutoOff"}},
        {"jra_fail_code", "pw01sli00/AF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // restartWith only adds or replaces a switch. Without the clear, the replaced first page
        // of the first case would still be set in the second.
        m_sites.options().switches.clear();
        ASSERT_NO_FATAL_FAILURE(restartWith(c.key, c.value));
        RecordingHolder holder;
        cJRA client(holder);
        AutoRaceKey = "2026032206020811";
        EXPECT_EQ(client.GetRaceRestAuto(), 0);
        EXPECT_EQ(holder.events, c.events);
    }
}

// A code cut out of a page that holds characters outside the page-code alphabet is not sent: with
// the race's meeting code forged, the walk finds nothing and says why.
TEST_F(JraChain, ACodeOutsideThePageCodeAlphabetIsNeverSent) {
    ASSERT_NO_FATAL_FAILURE(
        restartWith("jra_page:accessO.html pw15oli00/6D", "gen_accessO_select_forged.html"));
    takeLog();
    EXPECT_EQ(m_client.GetGridOzUmaRen(), 0);
    // A refused code counts as a race not found, not as a failed request, so the Off event still
    // comes.
    EXPECT_EQ(m_holder.events, (std::vector<std::string>{"SetGridOzUmaRenOff"}));
    const auto log = takeLog();
    // The log gives the code percent-encoded, where %26 is an ampersand and %3D an equals sign.
    // Sent raw in a form body, these would begin a second cname field.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[ERROR] GetGridOzUmaRen<<ページコードに使えない文字があるため送信しません："
                        "pw15orl00062026020820260322%2F83%26cname%3Devil%2Bx%2541>>"),
              log.end())
        << ::testing::PrintToString(log);
}

TEST_F(JraChain, UnreachableSiteReturnsZero) {
    // Replaces the address written by SetUp. Nothing is expected to listen on port 1, so the
    // connection fails and there is no HTTP status to report.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "JRA", "http://127.0.0.1:1"));
    takeLog();
    EXPECT_EQ(m_client.GetGridOzWaku(), 0);
    EXPECT_TRUE(m_holder.events.empty());
    // The transport error and the missing answer, each naming the page.
    std::vector<std::string> errors;
    for (const std::string& line : takeLog())
        if (line.rfind("[ERROR] ", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    const std::string where = "（レース 2026032206020811、枠連オッズの開催一覧のページ";
    EXPECT_EQ(errors[0].rfind("[ERROR] GetGridOzWaku<<", 0), 0u);
    // Only the race and page part is compared, since the text before it describes the transport
    // error.
    EXPECT_NE(errors[0].find(where + "）>>"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "[ERROR] GetGridOzWaku<<HTML の取得に失敗しました。" + where + "、応答なし）>>");
}

TEST_F(JraChain, RaceCardAndMeetingDayChains) {
    // The return value counts the listed pages: 6 page events and one Off event make the 7 events
    // below.
    EXPECT_EQ(m_client.GetKaisaiDay(), 6);
    ASSERT_EQ(m_holder.events.size(), 7u);
    EXPECT_EQ(m_holder.events.back(), "SetKaisaiDayOff");
    EXPECT_NE(m_holder.pages[3].find("2回中山8日"), std::string::npos);

    RecordingHolder cards;
    cJRA client(cards);
    EXPECT_EQ(client.GetRaceList(), 6);
    EXPECT_EQ(cards.events.size(), 7u);
    EXPECT_EQ(cards.events.back(), "SetRaceListOff");

    // A handler that cancels on the first page stops the walk; the count is still the whole list.
    RecordingHolder cancelling;
    // The flag goes back to the client through the cancel argument, so one page event is recorded,
    // and the Off event still closes the walk.
    cancelling.cancelOnPage = true;
    cJRA cancelled(cancelling);
    EXPECT_EQ(cancelled.GetRaceList(), 6);
    EXPECT_EQ(cancelling.events, (std::vector<std::string>{"SetRaceList", "SetRaceListOff"}));
}

}  // namespace
}  // namespace kestrova
