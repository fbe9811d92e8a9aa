// The refund fetch: progress lines, the per-race outcome against the stand-in JRA site, the
// button's question and busy guard, and the refund window (its toolbar, its list, and closing it
// while a fetch runs).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/RefundFetch.h"
#include "ui/main/frmRefundData.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace11 = "2026032206020811";  // 中山 11R, the race with a result page

class ByteMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

class LineSink : public RefundProgressSink {
public:
    void ClearLines() override {
        lines.clear();
        ++clears;
    }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
    int clears = 0;
};

// A client that raises what it is told for each race and lets a test act while "waiting".
class ScriptedClient : public JraClientApi {
public:
    struct Script {
        std::function<void(JraEvents&)> during;  // runs before the events (the page wait)
        std::string page;                        // raised with SetRaceRestAuto when not empty
        bool off = true;                         // raise SetRaceRestAutoOff
        int16_t result = 1;
        std::vector<std::string> keys;  // AutoRaceKey at each call
    };
    ScriptedClient(JraEvents& events, Script& script) : m_events(events), m_script(script) {}
    int16_t GetRaceRestAuto() override {
        m_script.keys.push_back(AutoRaceKey);
        if (m_script.during) m_script.during(m_events);
        if (!m_script.page.empty()) {
            std::string page = m_script.page;
            bool cancel = false;
            m_events.SetRaceRestAuto(page, cancel);
        }
        if (m_script.off) m_events.SetRaceRestAutoOff();
        return m_script.result;
    }
    int16_t GetRaceRest() override { return 0; }
    int16_t GetGridOzTanPuku() override { return 0; }
    int16_t GetGridOzWaku() override { return 0; }
    int16_t GetGridOzUmaRen() override { return 0; }
    int16_t GetGridOzWide() override { return 0; }
    int16_t GetGridOzUmaTan() override { return 0; }
    int16_t GetGridOz3Ren() override { return 0; }
    int16_t GetGridOz3Tan() override { return 0; }
    int16_t GetRaceList() override { return 0; }
    int16_t GetKaisaiDay() override { return 0; }
    bool PreDataGet(const std::string&, int16_t) override { return true; }

private:
    JraEvents& m_events;
    Script& m_script;
};

// A sandbox with the stand-in vendor and JRA sites, a data store loaded with the sample week
// (2026-03-21/22, 72 races) in DataForm, and a scripted message box.
class RefundFetchTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_saved = {ThisWeekDays, WeekMode, AutoRaceKey, Revniw};
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        Revniw = "9";
        RefundBusy = false;
        // The folders the start-up makes.
        std::filesystem::create_directories(path("appdata/DividendLst"));
        m_sites = std::make_unique<sites::StandInSites>();
        // The Sunday 中山 list names all twelve races while only 11R has its page: a race whose
        // page cannot be fetched.
        m_sites->options().switches["jra_page:accessS.html pw01srl00062026020820260322/3F"] =
            "gen_accessS_meeting_nakayama_20260322.html";
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
        m_store = std::make_unique<frmDG>(cJRA::Factory(), m_measurer);
        m_store->Form_Load();
        DataForm = m_store.get();
        SetWindowRegistry(&registry);
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetWindowRegistry(nullptr);
        DataForm = nullptr;
        m_store.reset();
        m_sites.reset();
        ThisWeekDays = m_saved.days;
        WeekMode = m_saved.weekMode;
        AutoRaceKey = m_saved.autoKey;
        Revniw = m_saved.revniw;
        RefundBusy = false;
        PnlTop = PnlLeft = PnlWidth = 0;
        Sandbox::TearDown();
    }

    Grid& timetable() {
        Grid* g = nullptr;
        m_store->SetGridData(grid_id::TimeTable, g);
        return *g;
    }
    // Replaces the timetable by these races (KaisaiKey + race number).
    void setTimetable(const std::vector<std::string>& keys) {
        Grid& g = timetable();
        g.setRows(static_cast<int>(keys.size()));
        for (int r = 0; r < g.rows(); ++r) {
            g.setText(r, 0, keys[static_cast<size_t>(r)].substr(0, 14));
            g.setText(r, 1, keys[static_cast<size_t>(r)].substr(14, 2));
        }
    }
    std::string refundFile(const std::string& key) const {
        return path("appdata/DividendLst/" + key.substr(0, 6) + "/" + key + ".lst");
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& s : boxes.shown()) r.push_back(s.text);
        return r;
    }

    ScriptedMessageBox boxes;
    QtWindowRegistry registry;
    ByteMeasurer m_measurer;
    std::unique_ptr<sites::StandInSites> m_sites;
    std::unique_ptr<frmDG> m_store;

private:
    struct {
        std::vector<std::string> days;
        std::string weekMode, autoKey, revniw;
    } m_saved;
};

TEST(RefundProgressPrefix, DateWeekdayCourseAndRaceNumber) {
    const struct {
        const char* key;
        const char* prefix;
    } cases[] = {
        {"2026032206020811", "2026/03/22(日) 中山 11R･･･"},
        {"2018060305030811", "2018/06/03(日) 東京 11R･･･"},
        {"2026032109010901", "2026/03/21(土) 阪神 01R･･･"},
        // An unknown racecourse code leaves two blanks between the weekday and the race number.
        {"2026032199020801", "2026/03/21(土)  01R･･･"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefundProgressPrefix(c.key), c.prefix) << c.key;
    EXPECT_EQ(RefundStatusText(RefundStatus::Fetched), "取得成功");
    EXPECT_EQ(RefundStatusText(RefundStatus::WriteFailed), "取得失敗");
    EXPECT_EQ(RefundStatusText(RefundStatus::RequestFailed), "取得失敗");
    EXPECT_EQ(RefundStatusText(RefundStatus::NotFinal), "未確定");
}

TEST_F(RefundFetchTest, EachRaceEndsFetchedNotFinalOrFailedAgainstTheJraSite) {
    RefundFetch fetch(cJRA::Factory());
    // The real result page: its refunds become the race's refund list file.
    EXPECT_EQ(fetch.FetchRace(kRace11), RefundStatus::Fetched);
    EXPECT_EQ(AutoRaceKey, kRace11);
    const std::string lst = Cp932ToUtf8(readFile(refundFile(kRace11)));
    EXPECT_EQ(lst.rfind(R"("20260322060208","11","0","単勝","10","400","2")", 0), 0u) << lst;
    EXPECT_NE(lst.find(R"("20260322060208","11","7","３連単","101104","186600","592")"), std::string::npos)
        << lst;
    EXPECT_GT(fetch.GridRaceRestAuto.rows(), 1);

    // A day the result list does not name: no result yet.
    EXPECT_EQ(fetch.FetchRace("2026032806030101"), RefundStatus::NotFinal);
    EXPECT_EQ(fetch.GridRaceRestAuto.rows(), 1);
    EXPECT_FALSE(std::filesystem::exists(refundFile("2026032806030101")));

    // The meeting is listed but the race page cannot be fetched: a failure, not "未確定".
    EXPECT_EQ(fetch.FetchRace("2026032206020812"), RefundStatus::RequestFailed);
    // The site does not answer at all.
    m_sites->stop();
    EXPECT_EQ(fetch.FetchRace(kRace11), RefundStatus::RequestFailed);
}

// The result list names no meeting yet: "未確定"; the list cannot be fetched: "取得失敗".
TEST_F(RefundFetchTest, NoResultListedYetIsNotFinalAndAFailedListIsAFailure) {
    const struct {
        const char* key;
        const char* value;
        RefundStatus status;
        const char* text;
    } cases[] = {
        {"jra_page:accessS.html pw01sli00/AF", "gen_accessS_select_none.html", RefundStatus::NotFinal,
         "未確定"},
        {"jra_fail_code", "pw01sli00/AF", RefundStatus::RequestFailed, "取得失敗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_sites->stop();
        m_sites->options().switches = {{c.key, c.value}};
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
        RefundFetch fetch(cJRA::Factory());
        const RefundStatus status = fetch.FetchRace(kRace11);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(RefundStatusText(status), c.text);
        EXPECT_FALSE(std::filesystem::exists(refundFile(kRace11)));
    }
}

TEST_F(RefundFetchTest, APageWithoutResultIsNotFinalAndAnUnwritableFileIsAFailure) {
    ScriptedClient::Script script;
    script.page = "<html><body><p>ただいま準備中です。</p></body></html>";
    RefundFetch fetch([&](JraEvents& e) { return std::make_unique<ScriptedClient>(e, script); });
    EXPECT_EQ(fetch.FetchRace(kRace11), RefundStatus::NotFinal);

    // A real result, but the month folder cannot be made (a file holds its name).
    writeFile(path("appdata/DividendLst/202603"), "not a folder");
    RefundFetch real(cJRA::Factory());
    EXPECT_EQ(real.FetchRace(kRace11), RefundStatus::WriteFailed);
    EXPECT_EQ(readFile(path("appdata/DividendLst/202603")), "not a folder");
}

TEST_F(RefundFetchTest, TheLoopListsEveryRaceInTimetableOrderAndEndsWithItsMessage) {
    setTimetable({kRace11, "2026032206020812", "2026032806030101"});
    boxes.setNextAnswer(mb::kResultYes);
    RefundFetch fetch(cJRA::Factory());
    LineSink sink;
    sink.lines = {"old line"};
    fetch.GetData(sink);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"2026/03/22(日) 中山 11R･･･取得成功",
                                                    "2026/03/22(日) 中山 12R･･･取得失敗",
                                                    "2026/03/28(土) 中山 01R･･･未確定"}));
    // The closing box tells how many races failed.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "払戻データを取得します。よろしいですか？",
                              "取得終了しました。\r\n\r\n払戻データを取得できなかったレースが 1 レースあります（取得失敗）。"}));
    EXPECT_FALSE(RefundBusy);
    EXPECT_EQ(AutoRaceKey, "2026032806030101");

    // A second run rebuilds the list from empty and writes the file again.
    std::filesystem::remove(refundFile(kRace11));
    boxes.setNextAnswer(mb::kResultYes);
    fetch.GetData(sink);
    EXPECT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.clears, 2);
    EXPECT_TRUE(std::filesystem::exists(refundFile(kRace11)));

    // Without a failure the box says only that the fetch ended.
    setTimetable({kRace11, "2026032806030101"});
    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);
    fetch.GetData(sink);
    EXPECT_EQ(boxTexts().back(), "取得終了しました。");
}

TEST_F(RefundFetchTest, NoBusyAndEmptyTimetableStartNothing) {
    ScriptedClient::Script script;
    RefundFetch fetch([&](JraEvents& e) { return std::make_unique<ScriptedClient>(e, script); });
    LineSink sink;
    sink.lines = {"kept"};

    // No: nothing happens, even while another fetch runs.
    RefundBusy = true;
    boxes.setNextAnswer(mb::kResultNo);
    fetch.GetData(sink);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"払戻データを取得します。よろしいですか？"}));
    EXPECT_EQ(boxes.shown()[0].style & 0x0F, mb::kYesNo);

    // Yes while the automatic fetch runs: the busy message; the other fetch keeps its flag.
    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);
    fetch.GetData(sink);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"払戻データを取得します。よろしいですか？",
                                        "払戻しデータの自動実行中です。しばらくして再実行して下さい。"}));
    EXPECT_TRUE(RefundBusy);
    EXPECT_TRUE(script.keys.empty());

    // An empty timetable: its message, and the list keeps its lines.
    RefundBusy = false;
    boxes.clear();
    GridCls(timetable());
    boxes.setNextAnswer(mb::kResultYes);
    fetch.GetData(sink);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"払戻データを取得します。よろしいですか？",
                                                    "取得できるレース結果はありません。"}));
    EXPECT_EQ(sink.lines, std::vector<std::string>{"kept"});
    EXPECT_EQ(sink.clears, 0);
    EXPECT_FALSE(RefundBusy);
}

TEST_F(RefundFetchTest, AStopDuringAPageWaitEndsTheLoopQuietly) {
    setTimetable({kRace11, "2026032206020812", "2026032206020801"});
    ScriptedClient::Script script;
    RefundFetch fetch([&](JraEvents& e) { return std::make_unique<ScriptedClient>(e, script); });
    script.result = 0;
    script.during = [&](JraEvents&) {
        EXPECT_TRUE(RefundBusy);
        if (script.keys.size() == 2) fetch.requestStop();
    };
    LineSink sink;
    boxes.setNextAnswer(mb::kResultYes);
    fetch.GetData(sink);
    EXPECT_EQ(script.keys.size(), 2u);  // the third race is not fetched
    EXPECT_EQ(sink.lines, std::vector<std::string>{"2026/03/22(日) 中山 11R･･･未確定"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"払戻データを取得します。よろしいですか？"});
    EXPECT_FALSE(RefundBusy);
    EXPECT_FALSE(fetch.running());
}

TEST_F(RefundFetchTest, WindowFetchesTheSampleWeekIntoItsList) {
    // The sample week as the demo serves it: Saturday finished, Sunday's results not out yet but
    // for the one real page.
    m_sites->stop();
    m_sites->options().switches.clear();
    ASSERT_TRUE(m_sites->start({sites::Site::VendorData, sites::Site::Jra}));
    ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    PnlTop = 1500;
    PnlLeft = 300;
    PnlWidth = 3000;
    auto* w = new frmRefundData(registry);
    RefundDataForm = w;
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("払戻データ取得"));
    EXPECT_EQ(w->pos(), QPoint(220, 100));
    EXPECT_TRUE(FormLdChk("frmRefundData", 0));
    auto* grid = w->findChild<GridView*>(QStringLiteral("GridRaceRestAuto"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isVisible());

    // The toolbar: Close, a separator, GetData; images and tool tips, no captions.
    const QList<QAction*> actions = w->ToBar1()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("Close"));
    EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("閉じる"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->objectName(), QStringLiteral("GetData"));
    EXPECT_EQ(actions[2]->toolTip(), QStringLiteral("取得開始"));
    EXPECT_TRUE(actions[0]->text().isEmpty());
    EXPECT_FALSE(actions[2]->icon().isNull());

    boxes.setNextAnswer(mb::kResultYes);
    actions[2]->trigger();
    QListWidget* list = w->LstRefund();
    ASSERT_EQ(list->count(), 72);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("2026/03/21(土) 中山 01R･･･")));
    for (int i = 0; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        const bool out = line.startsWith(QStringLiteral("2026/03/21")) ||
                         line == QStringLiteral("2026/03/22(日) 中山 11R･･･取得成功");
        EXPECT_TRUE(line.endsWith(out ? QStringLiteral("取得成功") : QStringLiteral("未確定"))) << line.toStdString();
    }
    EXPECT_TRUE(std::filesystem::exists(refundFile(kRace11)));
    EXPECT_TRUE(std::filesystem::exists(refundFile("2026032107010312")));
    EXPECT_EQ(boxTexts().back(), "取得終了しました。");
    EXPECT_FALSE(RefundBusy);

    // "Close" unloads it.
    QPointer<frmRefundData> guard(w);
    actions[0]->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(RefundDataForm, nullptr);
}

TEST_F(RefundFetchTest, ClosingTheWindowDuringAFetchEndsItSafely) {
    setTimetable({kRace11, "2026032206020812", "2026032206020801"});
    for (const bool byRegistry : {false, true}) {
        ScriptedClient::Script script;
        script.result = 0;
        QPointer<frmRefundData> w = new frmRefundData(
            registry, [&](JraEvents& e) { return std::make_unique<ScriptedClient>(e, script); });
        w->show();
        // The close arrives while the second race's page is awaited.
        script.during = [&](JraEvents&) {
            if (script.keys.size() != 2) return;
            if (byRegistry)
                FormLdChk("frmRefundData", 1);
            else
                w->close();
            EXPECT_FALSE(w.isNull());
            EXPECT_FALSE(w->isVisible());
        };
        boxes.clear();
        boxes.setNextAnswer(mb::kResultYes);
        w->ToBar1_ButtonClick(QStringLiteral("GetData"));
        // Still there when the fetch returns; closed from the event loop after it.
        EXPECT_FALSE(w.isNull()) << byRegistry;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << byRegistry;
        EXPECT_EQ(script.keys.size(), 2u) << byRegistry;
        EXPECT_FALSE(RefundBusy) << byRegistry;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"払戻データを取得します。よろしいですか？"})
            << byRegistry;
        EXPECT_FALSE(FormLdChk("frmRefundData", 0)) << byRegistry;
    }
}

}  // namespace
}  // namespace kestrova::test
