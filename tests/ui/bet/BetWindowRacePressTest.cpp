#include <QTest>
#include <QToolButton>
#include <map>
#include <mutex>
#include <string>

#include "ui/bet/BetWindowInAreaFixture.h"

namespace kestrova {
namespace {

using test::BetWindowInAreaTest;

// With kCountSwitch the sites count what they are asked for: the JRA site each request by its
// body (the page it names), the vendor data server the race member pages.
constexpr const char* kCountSwitch = "test_count_race_press_pages";
std::mutex g_countMutex;
std::map<std::string, int> g_jraAsked;
int g_memberAsked = 0;

void countJraPages(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kCountSwitch)) return;
    // Logged once answered, with the body read.
    server.set_logger([](const httplib::Request& request, const httplib::Response&) {
        std::lock_guard<std::mutex> lock(g_countMutex);
        ++g_jraAsked[request.path + "?" + request.body];
    });
}
void countMemberPages(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kCountSwitch)) return;
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        for (const char* folder : {"/orvdata/", "/data/live/", "/data/trq/"})
            if (request.path.find(folder) != std::string::npos) {
                std::lock_guard<std::mutex> lock(g_countMutex);
                ++g_memberAsked;
            }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}
const sites::RouteRegistration kCountJra(sites::Site::Jra, &countJraPages);
const sites::RouteRegistration kCountMember(sites::Site::VendorData, &countMemberPages);

void resetCounts() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    g_jraAsked.clear();
    g_memberAsked = 0;
}
int memberAsked() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    return g_memberAsked;
}
size_t jraAsked() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    return g_jraAsked.size();
}
// The JRA pages asked for more than once.
std::map<std::string, int> jraAskedAgain() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    std::map<std::string, int> again;
    for (const auto& [page, times] : g_jraAsked)
        if (times > 1) again[page] = times;
    return again;
}

// The race ▶ goes to has its pages asked for as the button goes down: they come in while the
// press is held, and the click at its release takes them, each page asked for once. A press let
// go away from the button changes nothing (the pages asked for go unused).
TEST_F(BetWindowInAreaTest, ARaceButtonAsksForTheRacesPagesAtItsPressAndItsClickTakesThem) {
    ASSERT_NO_FATAL_FAILURE(restartSites({{kCountSwitch, "1"}}));
    frmKaime* w = openInArea("2026032206020806");
    ASSERT_NE(w, nullptr);
    QToolButton* next = test::toolButton(w, "NextRace");
    ASSERT_NE(next, nullptr);
    std::string race;
    ASSERT_NO_FATAL_FAILURE(test::RaceAfterNextPresses(w, 1, race));

    resetCounts();
    QTest::mousePress(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_EQ(w->raceKey(), "2026032206020806");
    // Asked for while the button is down: the member pages and the odds pages of the race.
    QTRY_COMPARE_WITH_TIMEOUT(memberAsked(), 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(jraAsked() > 0, 30000);
    QTest::mouseRelease(next, Qt::LeftButton, {}, next->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(w->raceKey(), race, 30000);
    EXPECT_TRUE(w->raceReady());
    flush();
    EXPECT_EQ(memberAsked(), 3);
    EXPECT_EQ(jraAskedAgain(), (std::map<std::string, int>{}));

    // Down on ▶, up away from it: no click, the window stays on its race.
    std::string after;
    ASSERT_NO_FATAL_FAILURE(test::RaceAfterNextPresses(w, 1, after));
    resetCounts();
    QTest::mousePress(next, Qt::LeftButton, {}, next->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(memberAsked(), 3, 30000);
    QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(-20, -20));
    flush();
    EXPECT_EQ(w->raceKey(), race);
    EXPECT_TRUE(w->raceReady());
    EXPECT_FALSE(w->busy());
}

}  // namespace
}  // namespace kestrova
