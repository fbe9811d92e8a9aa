#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <filesystem>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/TextMeasurer.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "support/LogSandbox.h"
#include "support/Sandbox.h"
#include "ui/main/RefundAutoFetch.h"

namespace kestrova {
namespace {

class ByteMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

// A JRA client that finds no result and runs a hook while it "waits for its pages".
class HookClient : public JraClientApi {
public:
    HookClient(std::vector<std::string>& calls, std::function<void()>& hook, int& alive)
        : m_calls(calls), m_hook(hook), m_alive(alive) {
        ++m_alive;
    }
    ~HookClient() override { --m_alive; }
    int16_t GetRaceRestAuto() override {
        m_calls.push_back(AutoRaceKey);
        if (m_hook) m_hook();
        return 0;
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
    std::vector<std::string>& m_calls;
    std::function<void()>& m_hook;
    int& m_alive;
};

class RefundAutoFetchTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
        m_days = ThisWeekDays;
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        RefundBusy = false;
        m_store = std::make_unique<frmDG>(nullptr, m_measurer);
        m_store->Form_Load();
    }
    void TearDown() override {
        ThisWeekDays = m_days;
        RefundBusy = false;
        Sandbox::TearDown();
    }
    RefundAutoFetch makeFetch() {
        return RefundAutoFetch([this](JraEvents&) { return std::make_unique<HookClient>(calls, hook, alive); });
    }

    sites::StandInSites m_sites;
    ByteMeasurer m_measurer;
    std::unique_ptr<frmDG> m_store;
    std::vector<std::string> m_days;
    std::vector<std::string> calls;
    std::function<void()> hook;
    int alive = 0;
};

TEST_F(RefundAutoFetchTest, WalksASnapshotOfTheTimetableAndGivesBackRefundBusy) {
    RefundAutoFetch fetch = makeFetch();
    bool nestedRefused = false;
    hook = [&] {
        EXPECT_TRUE(RefundBusy);
        EXPECT_EQ(alive, 1);  // the client of this call lives while it runs
        // A tick or a day switch during the first page: a second fetch is refused and the data
        // store is replaced; the walk goes on over the keys it took first.
        if (calls.size() == 1) {
            nestedRefused = !fetch.Run(m_store.get());
            m_store.reset();
        }
    };
    EXPECT_TRUE(fetch.Run(m_store.get()));
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(RefundBusy);
    EXPECT_EQ(alive, 0);
    ASSERT_EQ(calls.size(), 72u);  // every race of both days, one after another
    EXPECT_EQ(calls.front().substr(0, 8), "20260321");
    EXPECT_EQ(calls.back().substr(0, 8), "20260322");
    EXPECT_TRUE(fetch.GridRaceRestAuto().rows() == 1);
}

TEST_F(RefundAutoFetchTest, RefusedWhileTheRefundWindowFetchesAndNoStoreIsHarmless) {
    RefundAutoFetch fetch = makeFetch();
    RefundBusy = true;
    EXPECT_FALSE(fetch.Run(m_store.get()));
    EXPECT_TRUE(RefundBusy);  // not ours to clear
    EXPECT_TRUE(calls.empty());
    RefundBusy = false;
    EXPECT_TRUE(fetch.Run(nullptr));
    EXPECT_FALSE(RefundBusy);
    EXPECT_TRUE(calls.empty());
}

// Against the stand-in JRA site, with the Sunday 中山 list naming all twelve races while only 11R
// has its page: every finished race gets its refund file, and the eleven races whose pages cannot
// be fetched give one log line for the run, not one each.
class RefundAutoFetchSiteTest : public test::LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        m_sites.options().switches["jra_page:accessS.html pw01srl00062026020820260322/3F"] =
            "gen_accessS_meeting_nakayama_20260322.html";
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
        m_days = ThisWeekDays;
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        RefundBusy = false;
        std::filesystem::create_directories(path("appdata/DividendLst"));
        m_store = std::make_unique<frmDG>(nullptr, m_measurer);
        m_store->Form_Load();
    }
    void TearDown() override {
        ThisWeekDays = m_days;
        m_store.reset();
        m_sites.stop();
        LogSandbox::TearDown();
    }

    sites::StandInSites m_sites;
    ByteMeasurer m_measurer;
    std::unique_ptr<frmDG> m_store;
    std::vector<std::string> m_days;
};

TEST_F(RefundAutoFetchSiteTest, FailedRacesGiveOneLogLinePerRun) {
    RefundAutoFetch fetch(cJRA::Factory());
    takeLog();
    ASSERT_TRUE(fetch.Run(m_store.get()));
    std::vector<std::string> errors;
    for (const std::string& line : takeLog())
        if (line.rfind("[ERROR]", 0) == 0) errors.push_back(line);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[ERROR] frmMain:RaceRestAuto<<11 of 72 races could not be fetched; the first: "
                          "2026032206020801 GetRaceRestAuto HTML の取得に失敗しました。>>"}));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path("appdata/DividendLst/202603")))
        files += entry.path().extension() == ".lst";
    EXPECT_EQ(files, 37u);  // Saturday's 36 races and Sunday's 中山11R
}

}  // namespace
}  // namespace kestrova
