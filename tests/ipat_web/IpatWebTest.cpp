// The IPAT steps in Qt WebEngine against the stand-in IPAT site: each log-in outcome, grid 50 and
// the balance from the indented pages, the foreign-host guards, the time-outs, the busy guard and,
// last, a search of everything the suite logged and showed for the account's secrets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WebTestEnvironment.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatDriver.h"
#include "ipat/IpatGlobals.h"
#include "sites/IpatTimetable.h"
#include "sites/StandInWeek.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/QtIpatBrowser.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/main/SidePanelModel.h"
#include "ui/main/WallClock.h"

namespace kestrova::test {
namespace {

using sites::IpatStandIn;

// A run in which a page hangs waits it out: its short page wait keeps the hang runs quick.
constexpr int kPageMs = 2500;
const IpatTimeouts kTimeouts{kPageMs, 60000};
// Every other run waits 90 s for a page and 60 s for a script: a loaded machine (two cores beside
// four busy loops took more than the program's own 30 s for a page) does not turn a slow page into
// a failed step.
const IpatTimeouts kPatientTimeouts{90000, 60000};
// The wait for the site as it is switched now: the short one while a page hangs.
IpatTimeouts TimeoutsNow() {
    return Suite().ipat->value("hang").empty() ? kPatientTimeouts : kTimeouts;
}

class IpatWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowRegistry(&registry);
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        Suite().ipat->ledger().clear();
        IpatInetId = IpatStandIn::kInetId;
        IpatKanyuNo = IpatStandIn::kKanyuNo;
        IpatAnNo = IpatStandIn::kAnNo;
        IpatParsNo = IpatStandIn::kParsNo;
        IpatErrCode = 0;
        IpatErrMsg.clear();
        IpatSilent = -1;
        for (auto& v : IpatInfo) v = "old";
    }
    void TearDown() override {
        for (const auto& b : boxes.shown()) Suite().boxTexts.push_back(b.text);
        for (QWidget* w : registry.windows()) w->close();
        flush();
        SetWindowRegistry(nullptr);
        IpatSilent = 0;
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The side panel's fetch: a fresh grid 50 through the IPAT information source.
    Grid fetch(const IpatTimeouts& timeouts = TimeoutsNow()) {
        Grid grid(1, 15, 0, 0);
        QtIpatInfoSource source(&registry, timeouts);
        source.GetIPATInfo(grid);
        flush();
        return grid;
    }
    static std::string readLog() {
        std::ifstream in(Suite().logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }

    QtWindowRegistry registry;
    ScriptedMessageBox boxes;
};

TEST_F(IpatWebTest, LogInOutcomes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> switches;
        std::string inetId, pin;
        int code;
        std::vector<std::string> boxes;
        bool filled;
    } cases[] = {
        {"closed hours", {{"closed", "1"}}, IpatStandIn::kInetId, IpatStandIn::kAnNo, 1, {}, false},
        {"wrong INET-ID", {}, "QZ7K4W2X", IpatStandIn::kAnNo, 0, {"INET-IDに誤りがあります。"}, false},
        {"wrong numbers", {}, IpatStandIn::kInetId, "7392", 2, {"加入者番号、暗証番号、P-ARS番号に誤りがあります。"}, false},
        {"A-PAT hours", {{"apat_closed", "1"}}, IpatStandIn::kInetId, IpatStandIn::kAnNo, 3,
         {"IPAT投票受付時間帯ではありません。（A-PAT会員）"}, false},
        {"one notice page", {{"notice", "1"}}, IpatStandIn::kInetId, IpatStandIn::kAnNo, 0, {}, true},
        {"plain log-in", {}, IpatStandIn::kInetId, IpatStandIn::kAnNo, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        for (const auto& [k, v] : c.switches) Suite().ipat->set(k, v);
        IpatInetId = c.inetId;
        IpatAnNo = c.pin;
        IpatErrCode = 99;
        boxes.clear();
        const Grid grid = fetch();
        EXPECT_EQ(IpatErrCode, c.code);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(grid.rows(), c.filled ? 16 : 1);
        EXPECT_EQ(IpatInfo[0], c.filled ? "購入限度額" : "old");
        EXPECT_EQ(registry.find("frmIpatBr"), -1);
        EXPECT_TRUE(IpatBrForm.isNull());
        EXPECT_FALSE(IpatBusy::active());
        Suite().boxTexts.insert(Suite().boxTexts.end(), c.boxes.begin(), c.boxes.end());
    }
    IpatInetId = IpatStandIn::kInetId;
    IpatAnNo = IpatStandIn::kAnNo;
}

TEST_F(IpatWebTest, TwoNoticePagesEndTheLogInOnTheSecondWithoutATab) {
    Suite().ipat->set("notice", "2");
    auto* form = new frmIpatBr(registry, kPatientTimeouts);
    IpatDriver driver(form->browser(), kPatientTimeouts);
    int16_t ok = 0;
    driver.IpatInit(ok);
    ASSERT_EQ(ok, -1);
    driver.IpatINET(ok);
    ASSERT_EQ(ok, -1);
    driver.IpatLOGIN(ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(IpatErrCode, 0);
    EXPECT_NE(driver.PageBody().find("重要なお知らせ"), std::string::npos);
    EXPECT_TRUE(boxes.shown().empty());
    Grid grid(1, 15, 0, 0);
    driver.KaisaiInfo(grid, ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(grid.rows(), 1);  // the notice page has no meetings
    form->kill();
}

TEST_F(IpatWebTest, GridFiftyAndBalanceFromTheIndentedPages) {
    const Grid grid = fetch();
    ASSERT_TRUE(boxes.shown().empty());
    ASSERT_EQ(grid.rows(), 1 + 3 + 3 * 4);
    ASSERT_EQ(grid.cols(), 15);
    EXPECT_TRUE(grid.redraw());
    const std::vector<std::string> status = {"0", "0", "11時00分現在", "購入限度額 100,000円", "残り 2000件"};
    for (int c = 0; c < 15; ++c) EXPECT_EQ(grid.text(0, c), c < 5 ? status[c] : "") << c;
    const std::vector<std::vector<std::string>> meetings = {
        {"060208", "0", "第02回  中山競馬  第08日  （日）", "天候：晴  芝：良 ダ：良"},
        {"070104", "0", "第01回  中京競馬  第04日  （日）", "天候：曇  芝：稍重 ダ：重"},
        {"090110", "0", "第01回  阪神競馬  第10日  （日）", "天候：小雨  芝：良 ダ：稍重"},
    };
    for (int m = 0; m < 3; ++m)
        for (int c = 0; c < 15; ++c) EXPECT_EQ(grid.text(1 + m, c), c < 4 ? meetings[m][c] : "") << m << "," << c;
    // 中山: the race card's post times 9:55, 10:25, ...; sales close two minutes before; the site's
    // time is 11:00.
    const std::vector<std::string> nakayama[4] = {
        {"060208", "1", "レース", "1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R", "9R", "10R", "11R", "12R"},
        {"060208", "2", "締切時刻", "09:53", "10:23", "10:53", "11:23", "12:13", "12:43", "13:13", "13:43", "14:13",
         "14:48", "15:28", "16:08"},
        {"060208", "3", "発走時刻", "09:55", "10:25", "10:55", "11:25", "12:15", "12:45", "13:15", "13:45", "14:15",
         "14:50", "15:30", "16:10"},
        {"060208", "4", "発売状況", "締切", "締切", "締切", "発売", "発売", "発売", "発売", "発売", "発売", "発売",
         "発売", "発売"},
    };
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid.rowTexts(4 + r), nakayama[r]) << r;
    EXPECT_EQ(grid.text(8, 0), "070104");
    EXPECT_EQ(grid.text(8, 1), "1");
    EXPECT_EQ(grid.text(9, 3), "10:03");
    EXPECT_EQ(grid.text(15, 0), "090110");
    EXPECT_EQ(grid.text(15, 1), "4");
    EXPECT_EQ(grid.text(15, 3), "締切");  // 阪神 1R closes at 9:58
    const std::array<std::string, 12> balance = {"購入限度額",   "100,000円", "購入件数",     "0件",
                                                 "当日購入金額", "0円",       "当日払戻金額", "0円",
                                                 "前日払戻金額", "0円",       "入金指示残回数", "3回"};
    EXPECT_EQ(IpatInfo, balance);
}

class PanelClock : public WallClock {
public:
    LocalTime now() const override { return {2026, 3, 22, 11, 0, 0}; }
};

// The side panel over a live fetch: three meetings, each with its next race on sale and the
// countdown to its closing time; "IPAT投票受付時間外です" when the site is closed.
TEST_F(IpatWebTest, SidePanelShowsTheLiveSales) {
    Grid days(0, 3, 0, 0);
    days.addRow({"20260322060208", "2026年3月22日(日)", "2回中山8日"});
    days.addRow({"20260322070104", "2026年3月22日(日)", "1回中京4日"});
    days.addRow({"20260322090110", "2026年3月22日(日)", "1回阪神10日"});
    PanelClock clock;
    IpatAcctNo = "0";
    IpatAcctName = "メイン口座";
    SidePanelModel model(clock);
    ASSERT_TRUE(model.BeginRefresh());
    Grid grid = fetch();
    model.ApplyIpatInfo(&grid, &days);
    const auto& s = model.state();
    EXPECT_EQ(s.lblNowStat[0].caption, "11時00分現在");
    const char* titles[] = {"第02回  中山競馬  第08日  （日）", "第01回  中京競馬  第04日  （日）",
                            "第01回  阪神競馬  第10日  （日）"};
    const char* countdowns[] = {"中山4R 締切 23分前", "中京3R 締切 3分前", "阪神4R 締切 28分前"};
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(s.lblKaisai[slot][0].caption, titles[slot]);
        EXPECT_EQ(s.lblKaisai[slot][2].caption, countdowns[slot]);
        EXPECT_TRUE(s.lblKaisai[slot][2].visible);
    }
    EXPECT_EQ(s.lblZandaka[1].caption, "100,000円");

    Suite().ipat->set("closed", "1");
    SidePanelModel closed(clock);
    ASSERT_TRUE(closed.BeginRefresh());
    grid = fetch();
    closed.ApplyIpatInfo(&grid, &days);
    EXPECT_EQ(closed.state().lblNowStat[0].caption, "IPAT投票受付時間外です");
    EXPECT_FALSE(closed.state().lblKaisai[0][0].visible);
    EXPECT_TRUE(boxes.shown().empty());
    IpatAcctNo.clear();
}

// The side panel under the stand-in clock, as the demo runs it (the site and the panel on one
// clock), on every day of both sample weeks through the day's post times: each meeting's
// countdown names the first race of the card whose sales are still open, a race that has not
// started, and counts down to a closing time before its post time.
TEST_F(IpatWebTest, SidePanelAgreesWithTheRaceCardUnderTheClock) {
    sites::SiteOptions data;
    data.dataFolder = Suite().ipat->dataFolder();
    IpatAcctNo = "0";
    IpatAcctName = "メイン口座";
    Suite().ipat->clear("now");
    int checked = 0;
    for (const char* day : {"20260314", "20260315", "20260321", "20260322"}) {
        const std::vector<sites::WeekRace> card = sites::ReadWeekDay(data, day);
        ASSERT_EQ(card.size(), 36u) << day;
        Grid days(0, 3, 0, 0);
        std::map<std::string, std::vector<const sites::WeekRace*>> byCourse;
        for (const sites::WeekRace& race : card) {
            const std::string course = race.meeting.substr(race.meeting.find("回") + 3, 6);
            if (byCourse[course].empty()) days.addRow({race.raceKey.substr(0, 14), "", race.meeting});
            byCourse[course].push_back(&race);
        }
        // Half an hour before the first race, and each post time of the card's first meeting: the
        // meetings' races are five and ten minutes apart, so every race of the day is shown once.
        std::set<int> times = {card.front().postMinute - 30};
        for (const sites::WeekRace& race : card)
            if (race.meeting == card.front().meeting) times.insert(race.postMinute);
        for (const int minute : times) {
            char clockText[40];
            std::snprintf(clockText, sizeof clockText, "%.4s-%.2s-%.2sT%02d:%02d@%lld", day, day + 4, day + 6,
                          minute / 60, minute % 60, static_cast<long long>(std::time(nullptr)));
            SCOPED_TRACE(clockText);
            Suite().ipat->set("clock", clockText);
            const auto clock = ShiftedWallClock::FromText(clockText);
            ASSERT_TRUE(clock);
            SidePanelModel model(*clock);
            ASSERT_TRUE(model.BeginRefresh());
            Grid grid = fetch();
            model.ApplyIpatInfo(&grid, &days);
            for (int slot = 0; slot < 3; ++slot) {
                const auto& labels = model.state().lblKaisai[slot];
                ASSERT_TRUE(labels[0].visible) << slot;
                const std::string course = labels[0].caption.substr(labels[0].caption.find("回  ") + 5, 6);
                ASSERT_EQ(byCourse.count(course), 1u) << labels[0].caption;
                // The first race of the card still open: closing (a few minutes before its post
                // time) after the present minute.
                const sites::WeekRace* next = nullptr;
                for (const sites::WeekRace* race : byCourse[course])
                    if (!next && race->postMinute - sites::kIpatClosingMinutes > minute) next = race;
                if (!next) {
                    EXPECT_FALSE(labels[2].visible) << course;
                    continue;
                }
                const int closing = next->postMinute - sites::kIpatClosingMinutes;
                EXPECT_EQ(labels[2].caption, SidePanelModel::CountdownText(course, std::to_string(next->number()) + "R",
                                                                           closing - minute));
                EXPECT_GT(next->postMinute, minute) << "the race shown has not started";
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 4 * 36);
    EXPECT_TRUE(boxes.shown().empty());
    Suite().ipat->clear("clock");
    IpatAcctNo.clear();
}

TEST_F(IpatWebTest, LayoutSwitchesOfTheTopPage) {
    Suite().ipat->set("no_today_tab", "1");
    Grid grid = fetch();
    EXPECT_EQ(grid.rows(), 1) << "without the tab the 前日発売 section shows no meeting";
    EXPECT_EQ(grid.text(0, 2), "11時00分現在");

    Suite().ipat->resetSwitches();
    Suite().ipat->set("meetings", "4");
    grid = fetch();
    EXPECT_EQ(grid.rows(), 1 + 3 + 12) << "a fourth meeting is ignored";
    EXPECT_TRUE(boxes.shown().empty());

    Suite().ipat->resetSwitches();
    Suite().ipat->set("meetings", "0");
    grid = fetch();
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(IpatInfo[1], "100,000円");
}

TEST_F(IpatWebTest, MissingElementsFailTheirStep) {
    struct Case {
        const char* missing;
        std::vector<std::string> boxes;
        int rows;
        const char* balance0;
    } cases[] = {
        {"form3", {"IPAT連携で予期しないエラーが発生しました。"}, 1, "old"},
        {"FORM0", {"IPAT連携で予期しないエラーが発生しました。"}, 16, "old"},
        {"FORM6", {"IPAT連携で予期しないエラーが発生しました。"}, 16, "old"},
        {"balance_cell", {"IPAT連携で予期しないエラーが発生しました。"}, 16, "購入限度額"},
        {"y_area", {}, 4, "購入限度額"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Suite().ipat->set("missing", c.missing);
        for (auto& v : IpatInfo) v = "old";
        IpatErrMsg = "a stale message";
        boxes.clear();
        const Grid grid = fetch();
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(grid.rows(), c.rows);
        EXPECT_EQ(IpatInfo[0], c.balance0);
        EXPECT_EQ(registry.find("frmIpatBr"), -1);
    }
}

// What the foreign host was asked for, leaving out the icon the browser asks for on its own
// whenever it shows a page of a host, at a time of its own choosing.
static size_t foreignPageRequests() {
    size_t n = 0;
    for (const auto& r : Suite().ipat->foreignRequests())
        if (r.target != "/favicon.ico") ++n;
    return n;
}

TEST_F(IpatWebTest, ForeignHostReceivesNothingThatCarriesASecret) {
    const std::string foreign = Suite().ipat->foreignUrl();
    const size_t before = foreignPageRequests();

    Suite().ipat->set("redirect_entry", foreign + "/");
    Grid grid = fetch();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"IPATサイト以外のページが表示されたため、IPAT連携を中止しました。"});
    EXPECT_EQ(grid.rows(), 1);
    const size_t afterRedirect = foreignPageRequests();
    EXPECT_GT(afterRedirect, before) << "the entry page came from the foreign host";

    Suite().ipat->resetSwitches();
    Suite().ipat->set("form3_action", foreign + "/sb_login.cgi");
    boxes.clear();
    grid = fetch();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"IPATサイト以外のページが表示されたため、IPAT連携を中止しました。"});
    // Give a posting page time to post what it saw.
    QEventLoop wait;
    QTimer::singleShot(400, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(foreignPageRequests(), afterRedirect) << "the log-in form was not posted there";
    for (const auto& r : Suite().ipat->foreignRequests()) {
        EXPECT_EQ(r.method, "GET") << r.target;
        for (const char* secret : {IpatStandIn::kInetId, IpatStandIn::kKanyuNo, IpatStandIn::kAnNo, IpatStandIn::kParsNo}) {
            EXPECT_EQ(r.target.find(secret), std::string::npos);
            EXPECT_EQ(r.body.find(secret), std::string::npos);
        }
    }
}

TEST_F(IpatWebTest, EveryHangEndsWithinItsTimeOutAndSlowPagesSucceed) {
    struct Case {
        const char* sw;
        const char* value;
        bool succeeds;
    } cases[] = {
        {"hang", "/", false},
        {"hang", "/pw_080_i.cgi", false},
        {"hang", "/sb_login.cgi", false},
        {"hang", "/pw_090_i.cgi", false},
        {"hang", "/pw_100_i.cgi", false},
        {"drop", "/pw_080_i.cgi", false},
        {"http_status", "/sb_login.cgi:500", false},
        {"slow", "/pw_080_i.cgi:1200", true},
        {"slow", "/pw_100_i.cgi:1200", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sw) + "=" + c.value);
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        Suite().ipat->set(c.sw, c.value);
        boxes.clear();
        for (auto& v : IpatInfo) v = "old";
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(100);
        QElapsedTimer clock;
        clock.start();
        // When the site was asked for the page the switch holds, or (a page before it slower than
        // the wait on a busy machine) for the last page it was asked for.
        const std::string path = std::string(c.value).substr(0, std::string(c.value).find(':'));
        size_t seen = Suite().ipat->requests().size();
        qint64 askedAt = -1, lastAskedAt = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const auto requests = Suite().ipat->requests();
            for (; seen < requests.size(); ++seen) {
                lastAskedAt = clock.elapsed();
                if (askedAt < 0 && requests[seen].target.rfind(path, 0) == 0) askedAt = lastAskedAt;
            }
        });
        poll.start(20);
        const Grid grid = fetch();
        const qint64 elapsed = clock.elapsed();
        poll.stop();
        ticker.stop();
        if (std::string(c.sw) == "hang") {
            EXPECT_GT(ticks, 10) << "the event loop stays live while waiting";
        }
        if (c.succeeds) {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(grid.rows(), 16);
            EXPECT_EQ(IpatInfo[0], "購入限度額");
        } else {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"IPAT連携で予期しないエラーが発生しました。"});
            // Each hang costs one page time-out: the run ends well within two of the moment the
            // site was asked for the page, however long the pages before it took on a busy machine.
            const qint64 after = elapsed - (askedAt >= 0 ? askedAt : lastAskedAt);
            EXPECT_LT(after, 2 * kPageMs)
                << "the run took " << elapsed << " ms, asked for " << path << " after " << askedAt << " ms";
            // A whole run right after, with nothing held.
            Suite().ipat->resetSwitches();
            Suite().ipat->set("now", "11:00");
            boxes.clear();
            fetch();
            EXPECT_TRUE(boxes.shown().empty()) << "a whole run after the failure";
        }
        EXPECT_EQ(registry.find("frmIpatBr"), -1);
    }
}

TEST_F(IpatWebTest, FetchDuringARunIsRefusedAndTheWindowCannotBeClosed) {
    Suite().ipat->set("slow", "/pw_100_i.cgi:1500");
    Grid second(1, 15, 0, 0);
    second.setText(0, 2, "kept");
    bool refusedClose = false;
    bool busySeen = false;
    QTimer::singleShot(600, [&] {
        busySeen = IpatBusy::active();
        QtIpatInfoSource other(&registry, kPatientTimeouts);
        EXPECT_TRUE(other.Busy());
        other.GetIPATInfo(second);
        if (IpatBrForm) refusedClose = !IpatBrForm->close();
    });
    const Grid grid = fetch();
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(refusedClose);
    EXPECT_EQ(second.rows(), 1);
    EXPECT_EQ(second.text(0, 2), "kept");
    EXPECT_EQ(grid.rows(), 16) << "the first fetch completes";
    EXPECT_FALSE(IpatBusy::active());
}

TEST_F(IpatWebTest, BrowserCapturesPageDialogsAndRefusesNewWindows) {
    QtIpatBrowser browser;
    const std::string entry = Suite().sites->url(sites::Site::Ipat) + "/";
    ASSERT_EQ(browser.navigate(entry, kPatientTimeouts.pageMs), LoadOutcome::Loaded);
    EXPECT_EQ(browser.currentUrl(), entry);
    const auto opened =
        browser.run({"probe", "alert('お知らせ'); return window.open('about:blank') === null;", false},
                    kPatientTimeouts.scriptMs);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isTrue()) << "no new window";
    EXPECT_EQ(browser.takeDialogs(), std::vector<std::string>{"お知らせ"});
    EXPECT_TRUE(browser.takeDialogs().empty());
    const auto thrown = browser.run({"throws", "null.x; return 1;", false}, kPatientTimeouts.scriptMs);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->at("error").str(), "TypeError");
    ScriptValue why;
    EXPECT_EQ(browser.runAndWait({"nothing", "return 'missing:Form9';", false}, 2000, &why), LoadOutcome::NoNavigation);
    EXPECT_EQ(why.str(), "missing:Form9");
}

TEST_F(IpatWebTest, AWindowDestroyedDuringAWaitEndsTheRunQuietly) {
    Suite().ipat->set("hang", "/pw_080_i.cgi");
    // The window goes while the run waits for the hung page: once the site has been asked for it
    // (a fixed delay could fall before that wait on a loaded machine).
    const size_t before = Suite().ipat->requests().size();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, before, waited] {
        const auto requests = Suite().ipat->requests();
        bool asked = false;
        for (size_t i = before; i < requests.size(); ++i)
            asked = asked || requests[i].target.rfind("/pw_080_i.cgi", 0) == 0;
        if (!asked && !waited.hasExpired(30000)) return;
        poll->stop();
        poll->deleteLater();
        delete IpatBrForm.data();
    });
    poll->start();
    // The page wait is not what this checks: the long one, so that the pages before the hung one
    // come on a loaded machine and the window goes while the run waits.
    const Grid grid = fetch(kPatientTimeouts);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(IpatBrForm.isNull());
    EXPECT_FALSE(IpatBusy::active());
    EXPECT_NE(readLog().find("frmIpatBr:IpatINET<<the IPAT window was closed during the wait>>"), std::string::npos);
}

// Runs last: everything the suite logged, asked for and showed holds none of the secrets.
TEST_F(IpatWebTest, ZzNoSecretReachedTheLogTheRequestLogOrABox) {
    const std::string log = readLog();
    ASSERT_FALSE(log.empty());
    std::string urls;
    for (const auto& r : Suite().ipat->requests()) urls += r.method + " " + r.target + "\n";
    ASSERT_FALSE(urls.empty());
    std::string shown;
    for (const auto& t : Suite().boxTexts) shown += t + "\n";
    const std::string joined = std::string(IpatStandIn::kKanyuNo) + IpatStandIn::kAnNo + IpatStandIn::kParsNo;
    for (const std::string& secret :
         {std::string(IpatStandIn::kInetId), std::string(IpatStandIn::kKanyuNo), std::string(IpatStandIn::kAnNo),
          std::string(IpatStandIn::kParsNo), joined}) {
        // A whole token: not part of a longer run of letters or digits (a port or a time).
        const std::regex token("(^|[^0-9A-Za-z])" + secret + "($|[^0-9A-Za-z])");
        EXPECT_FALSE(std::regex_search(log, token)) << secret;
        EXPECT_FALSE(std::regex_search(urls, token)) << secret;
        EXPECT_FALSE(std::regex_search(shown, token)) << secret;
    }
}

}  // namespace

}  // namespace kestrova::test
