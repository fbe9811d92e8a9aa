#include <QCheckBox>
#include <QLabel>
#include <atomic>

#include "bet/HorseTable.h"
#include "bet/MemberPages.h"
#include "ui/bet/BetWindowFixture.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";
constexpr const char* kTyaPage = "TYA2026032206020811.html";

// With kCountSwitch the vendor data server counts the member pages asked of it as they arrive.
constexpr const char* kCountSwitch = "test_count_member_pages";
std::atomic<int> g_memberAsked{0};
void countMemberPages(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kCountSwitch)) return;
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        for (const char* folder : {"/orvdata/", "/data/live/", "/data/trq/"})
            if (request.path.find(folder) != std::string::npos) ++g_memberAsked;
        return httplib::Server::HandlerResponse::Unhandled;
    });
}
const sites::RouteRegistration kCountMember(sites::Site::VendorData, &countMemberPages);

TEST_F(BetWindowTest, MemberPagesFillTheTableAndTheDiagnosisLabel) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    const Grid& t = *w->SetGridData();
    // The Orvel index of the day: every horse of the race has its value, under 100 in the sample.
    for (int r = 1; r < t.rows(); ++r) {
        EXPECT_TRUE(IsNumeric(t.text(r, sbh::kOrvel))) << r;
        EXPECT_EQ(t.format(r, sbh::kOrvel).foreColor, Grid::kDefaultColor) << r;
        EXPECT_FALSE(t.text(r, sbh::kOrvelSort).empty()) << r;
    }
    const char* weights[] = {"482(±0)", "482(-4)", "482(+6)", "*482", ""};
    for (int r = 1; r <= 5; ++r) {
        if (t.text(r, sbh::kWinOdds) != "取消") {
            EXPECT_EQ(t.text(r, sbh::kWeight), weights[r - 1]) << r;
        }
    }
    EXPECT_FALSE(t.text(1, sbh::kPre1).empty() && t.text(2, sbh::kPre1).empty() && t.text(3, sbh::kPre1).empty());
    EXPECT_TRUE(w->lblRvLine()->text().startsWith(QStringLiteral(" Ravnの１番人気診断　")));
    EXPECT_TRUE(w->lblRvLine()->text().contains(QStringLiteral("信頼度：")));
    EXPECT_EQ(w->lblRvLine()->toolTip(), QStringLiteral("１番人気馬の信頼度と妙味度の診断です。"));
    EXPECT_TRUE(t.redraw());
}

// The member pages are read beside the opening's pages: one that fails leaves its columns blank
// and the rest of the race set up, with no box (a status is not a failure to read), as when they
// were read after the opening.
TEST_F(BetWindowTest, MemberPagesThatFailAtTheOpeningLeaveTheRestOfTheRaceSetUp) {
    ASSERT_NO_FATAL_FAILURE(
        restartSites({{"vendor_status:ORV260322.html", "500"}, {"vendor_missing", kTyaPage}}));
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->raceReady());
    const Grid& t = *w->SetGridData();
    ASSERT_GT(t.rows(), 10);
    for (int r = 1; r < t.rows(); ++r) {
        EXPECT_EQ(t.text(r, sbh::kOrvel), "") << r;
        EXPECT_EQ(t.text(r, sbh::kPre1), "") << r;
        EXPECT_FALSE(t.text(r, sbh::kHorse).empty()) << r;
    }
    EXPECT_TRUE(w->lblRvLine()->text().contains(QStringLiteral("信頼度：")));
    for (const std::string& text : boxTexts()) EXPECT_EQ(text.find("Get"), std::string::npos) << text;
    EXPECT_TRUE(t.redraw());
}

// A race double-clicked in the calendar has its three member pages asked for at once, and the bet
// window's set-up takes them instead of asking again; a race whose pages were asked for at other
// addresses (the sites moved meanwhile) reads its own from the sites it sets up from.
TEST_F(BetWindowTest, MemberPagesAskedForAtTheDoubleClickAreReadOnce) {
    ASSERT_NO_FATAL_FAILURE(restartSites({{kCountSwitch, "1"}}));
    g_memberAsked = 0;
    ASSERT_NO_FATAL_FAILURE(openFromCalendar(kRace11));
    flush();
    ASSERT_NE(KaimeForm, nullptr);
    EXPECT_TRUE(KaimeForm->raceReady());
    EXPECT_EQ(g_memberAsked.load(), 3);
    EXPECT_TRUE(IsNumeric(KaimeForm->SetGridData()->text(1, sbh::kOrvel)));

    KaimeForm->close();
    flush();
    PrepareRaceMemberPages(kRace11);
    ASSERT_NO_FATAL_FAILURE(restartSites({{kCountSwitch, "1"}}));
    g_memberAsked = 0;
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->raceReady());
    EXPECT_EQ(g_memberAsked.load(), 3) << "the pages of the sites now up";
    EXPECT_TRUE(IsNumeric(w->SetGridData()->text(1, sbh::kOrvel)));
}

TEST_F(BetWindowTest, PreRaceInformationDownloadSaysWhenThePageIsMissingOrFails) {
    const struct {
        const char *key, *value, *message;
    } cases[] = {{"vendor_missing", kTyaPage, "直前情報は未発表です。"},
                 {"vendor_status:TYA2026032206020811.html", "500", "直前情報の取得に失敗しました。"}};
    for (const auto& c : cases) {
        m_sites.stop();
        m_sites.options().switches = {{c.key, c.value}};
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(iniPath(), false));
        frmKaime* w = KaimeForm ? KaimeForm : open(kRace11);
        ASSERT_NE(w, nullptr);
        w->chkSBH()->setChecked(true);
        boxes.clear();
        w->ToBar1_ButtonClick(QStringLiteral("TYAinfDL"));
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{c.message})) << c.key;
        EXPECT_EQ(w->SetGridData()->width(), sbh::kExtendedWidth) << c.key;  // the layout is applied again
        w->chkSBH()->setChecked(false);
    }
}

}  // namespace
}  // namespace kestrova
