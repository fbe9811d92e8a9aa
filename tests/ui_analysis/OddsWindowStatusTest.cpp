// The odds window's status line says what became of each bet type's odds, from what the download
// brought: the odds list, "枠連発売なし" for a race of 8 runners or fewer, or "<bet type>オッズ取得失敗"
// when the pages answered with an error (the stand-in JRA site's failure switches) or were not there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "analysis/AnalysisTestSupport.h"
#include "core/Globals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "ui/LoggedUiSandbox.h"
#include "ui/analysis/frmODDS.h"
#include "ui/common/GridView.h"
#include "ui/common/QtTextMeasurer.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace6 = "2026032206020806";  // 中山6R, 18 runners
constexpr const char* kRace7 = "2026032206020807";  // 中山7R, 8 runners
// The odds chain's page of 中山's meeting of the sale day: every odds page of its races is reached
// through it.
constexpr const char* kNakayamaOdds = "pw15orl00062026020820260322/FD";

const char* const kTabs[] = {"枠連", "馬連", "ワイド", "馬単", "３連複", "３連単"};
const char* const kMethods[] = {"GetGridOzWaku",   "GetGridOzUmaRen", "GetGridOzWide",
                                "GetGridOzUmaTan", "GetGridOz3Ren",   "GetGridOz3Tan"};

class OddsWindowStatusTest : public LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        m_race = CurRaceKey;
        store = std::make_unique<frmDG>(cJRA::Factory(), measurer);
    }
    void TearDown() override {
        LoggedUiSandbox::TearDown();
        store.reset();
        m_site.reset();
        CurRaceKey = m_race;
    }
    // (Re)starts the stand-in JRA site, answering the odds of 中山's meeting with 404 when `failing`.
    void startSite(bool failing) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        if (failing) {
            options.switches["jra_fail_code"] = kNakayamaOdds;
            options.switches["jra_fail_status"] = "404";
        }
        m_site = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_site->start({sites::Site::Jra}));
        ASSERT_TRUE(m_site->writeSysHost(IniFilePath(), false));
    }
    // The race's win/place odds as the bet window fetches them before it opens the odds window,
    // then the six combination grids as the odds download fetches them.
    void download(const char* race, bool failing) {
        CurRaceKey = race;
        ASSERT_NO_FATAL_FAILURE(startSite(false));
        store->GetGridData(5);
        if (failing) {
            ASSERT_NO_FATAL_FAILURE(startSite(true));
        }
        for (int16_t id = 6; id <= 11; ++id) store->GetGridData(id);
    }

    QtTextMeasurer measurer;
    std::unique_ptr<frmDG> store;
    FakeBetWindow bet;

private:
    std::unique_ptr<sites::StandInSites> m_site;
    std::string m_race;
};

TEST_F(OddsWindowStatusTest, EachTabSaysWhetherItsOddsCameNotSoldOrCouldNotBeFetched) {
    const struct {
        const char* race;
        bool failing;
        const char* waku;  // the 枠連 tab's status, "" for a list
        bool listed;       // the other tabs list their odds
    } cases[] = {
        {kRace6, true, "枠連オッズ取得失敗", false},
        {kRace7, true, "枠連発売なし", false},
        {kRace7, false, "枠連発売なし", true},
        {kRace6, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.race) + (c.failing ? " failing" : ""));
        ASSERT_NO_FATAL_FAILURE(download(c.race, c.failing));
        for (int16_t id = 6; id <= 11; ++id) EXPECT_EQ(store->JraFetchFailed(id), c.failing) << id;
        QPointer<frmODDS> w = new frmODDS(registry, *store, bet, {}, QStringLiteral("中山"));
        w->show();
        for (int tab = 0; tab < 6; ++tab) {
            SCOPED_TRACE(kTabs[tab]);
            w->Tabs1()->setCurrentIndex(tab);
            const QString status = w->lblNowSt()->text();
            const bool listed = tab == 0 ? std::string(c.waku).empty() : c.listed;
            if (tab == 0 && !listed) {
                EXPECT_EQ(status, QString::fromUtf8(c.waku));
            } else if (!listed) {
                EXPECT_EQ(status, QString::fromUtf8(kTabs[tab]) + QStringLiteral("オッズ取得失敗"));
            } else {
                EXPECT_FALSE(status.isEmpty());
                EXPECT_FALSE(status.contains(QStringLiteral("取得失敗")) || status.contains(QStringLiteral("発売なし")));
            }
            // The whole status line shows.
            EXPECT_LE(w->lblNowSt()->sizeHint().width(), w->lblNowSt()->width()) << status.toStdString();
            EXPECT_EQ(w->GridODDS()->isHidden(), !listed);
            EXPECT_EQ(w->cmdSort(0)->isHidden(), !listed);
            EXPECT_EQ(w->cmdKaimeSet()->isHidden(), !listed);
            if (listed) {
                EXPECT_GT(w->grid().rows(), 2);
            }
        }
        w->close();
        flushDeletes();
    }
    // The client's error lines stand in the log as before, one per failed download.
    const std::string log = logText();
    for (const char* method : kMethods) {
        const std::string line = std::string(method) + "<<HTML の取得に失敗しました。";
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 2u) << method;
    }
}

// A download that works again after a failure: "情報の更新" brings the list back.
TEST_F(OddsWindowStatusTest, TheUpdateShowsTheOddsOnceTheyCome) {
    ASSERT_NO_FATAL_FAILURE(download(kRace6, true));
    QPointer<frmODDS> w = new frmODDS(
        registry, *store, bet,
        [this] {
            ASSERT_NO_FATAL_FAILURE(startSite(false));
            for (int16_t id = 6; id <= 11; ++id) store->GetGridData(id);
        },
        QStringLiteral("中山6R"));
    w->show();
    EXPECT_EQ(w->lblNowSt()->text(), QStringLiteral("枠連オッズ取得失敗"));
    w->InfoUpDt();
    EXPECT_FALSE(store->JraFetchFailed(6));
    EXPECT_FALSE(w->GridODDS()->isHidden());
    EXPECT_FALSE(w->cmdKaimeSet()->isHidden());
    EXPECT_EQ(w->grid().rows(), 1 + 36);
    EXPECT_FALSE(w->lblNowSt()->text().contains(QStringLiteral("取得失敗")));
    w->close();
    flushDeletes();
}

}  // namespace
}  // namespace kestrova::test
