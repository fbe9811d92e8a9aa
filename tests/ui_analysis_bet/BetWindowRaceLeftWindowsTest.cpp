// The race's odds and analysis windows over a race change of the bet window: a change that does
// not happen closes neither; one that does closes them once the new race is set up.
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bet/HorseTable.h"
#include "racefiles/RaceFilePaths.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/bet/BetWindowFixture.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";
constexpr const char* kRace10 = "2026032206020810";  // ◀場 from 11R

// Each box as it is shown, with whether the bet window was then enabled and painted as usual
// (not held off the screen); the box is then answered by the service installed before.
class BoxesOverWindow : public MessageBoxService {
public:
    struct Seen {
        std::string text;
        bool windowEnabled;
        bool windowPainted;
    };
    explicit BoxesOverWindow(QWidget* window) : m_window(window), m_next(CurrentMessageBoxService()) {
        SetMessageBoxService(this);
    }
    ~BoxesOverWindow() override { SetMessageBoxService(m_next); }
    int show(const std::string& text, const std::string& title, int style) override {
        seen.push_back({text, m_window && m_window->isEnabled(), m_window && m_window->updatesEnabled()});
        return m_next ? m_next->show(text, title, style) : mb::CancelResult(style);
    }
    std::vector<Seen> seen;

private:
    QPointer<QWidget> m_window;
    MessageBoxService* m_next;
};

// The race the bet window shows when a window is closed.
class RaceAtClose : public QObject {
public:
    RaceAtClose(QWidget* watched, frmKaime* w) : m_w(w) { watched->installEventFilter(this); }
    std::string race;
    bool raceReady = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && race.empty() && m_w) {
            race = m_w->raceKey();
            raceReady = m_w->raceReady();
        }
        return false;
    }

private:
    QPointer<frmKaime> m_w;
};

// 中山11R with its odds and analysis windows open and a tick changed, then ◀場 to 10R, which does
// not happen: the race left's lists cannot be saved (their folder cannot be written), or the new
// race's set-up fails part-way. Both windows stay open on 11R, the bet window stays on 11R and
// says so over itself enabled and painted; once the change can happen, it does and closes them
// only after 10R is set up.
TEST_F(BetWindowTest, ARaceChangeThatDoesNotHappenLeavesTheRaceLeftsWindowsOpen) {
    // The analysis data and the odds of the week, as their downloads leave them.
    DataForm->GetGridData(81);
    DataForm->GetGridData(80);
    for (int16_t id : {6, 7, 8, 9, 10, 11}) DataForm->GetGridData(id);
    const std::string tickFolder = RaceFilePaths::MonthFolder("CchkLst", kRace11);
    const struct {
        const char* what;
        std::function<void()> refuse;  // makes the change not happen
        std::function<void()> allow;   // then lets it happen
        std::string box;               // the window's box
    } cases[] = {
        {"the tick list's folder cannot be written",
         [&] {
             // A file where the folder goes: no list can be written there, whoever the user is.
             std::filesystem::remove_all(tickFolder);
             std::ofstream(tickFolder) << "not a folder";
         },
         [&] { std::filesystem::remove(tickFolder); },
         "次のデータを保存できませんでした。\r\n・印（①②③・ユーザー印）\r\n・馬チェックとコメント\r\n\r\nレー"
         "スは変更しません。"},
        {"the new race's set-up fails part-way", [&] { purchase.throwIn = "CombiDisp"; },
         [&] { purchase.throwIn.clear(); }, std::string(frmKaime::kRaceNotOpened) + frmKaime::kRaceKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<frmKaime> w = open(kRace11);
        ASSERT_TRUE(w);
        w->ToBar1_ButtonClick(QStringLiteral("ODDS"));
        w->ToBar1_ButtonClick(QStringLiteral("PreData"));
        QPointer<frmODDS> odds = OddsForm;
        QPointer<frmDataAls> als = DataAlsForm;
        ASSERT_TRUE(odds);
        ASSERT_TRUE(als);
        const QString oddsTitle = odds->windowTitle();
        const QString alsTitle = als->windowTitle();
        ASSERT_TRUE(oddsTitle.startsWith(QStringLiteral("中山 １１Ｒ"))) << oddsTitle.toStdString();
        ASSERT_EQ(als->board().raceKey(), kRace11);
        // The analysis window's first tick (its own boxes, its user options window) is over
        // before the press.
        QTRY_VERIFY_WITH_TIMEOUT(!als || !als->Tim1() || !als->Tim1()->isActive(), 30000);
        ASSERT_TRUE(als);
        const int tickRow = 3;
        const std::string untouched = w->SetGridData()->text(tickRow, sbh::kTick1);
        w->GridSBH_Click(tickRow, sbh::kTick1);
        const std::string tick = w->SetGridData()->text(tickRow, sbh::kTick1);
        ASSERT_NE(tick, untouched);

        c.refuse();
        {
            BoxesOverWindow over(w);
            w->ToBar1_ButtonClick(QStringLiteral("Pre2Race"));
            flush();
            ASSERT_FALSE(over.seen.empty());
            EXPECT_EQ(over.seen.back().text, c.box);
            for (const auto& box : over.seen) {
                if (box.text != c.box) continue;
                EXPECT_TRUE(box.windowEnabled);
                EXPECT_TRUE(box.windowPainted);
            }
        }
        c.allow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->raceKey(), kRace11);
        EXPECT_EQ(CurRaceKey, kRace11);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->SetGridData()->text(tickRow, sbh::kTick1), tick);
        ASSERT_TRUE(odds) << "the odds window was closed";
        ASSERT_TRUE(als) << "the analysis window was closed";
        EXPECT_EQ(odds->windowTitle(), oddsTitle);
        EXPECT_EQ(als->windowTitle(), alsTitle);
        EXPECT_EQ(als->board().raceKey(), kRace11);
        EXPECT_TRUE(FormLdChk("frmODDS", 0));
        EXPECT_TRUE(FormLdChk("frmDataAls", 0));

        // The change that happens closes both once 10R is set up.
        RaceAtClose oddsClosed(odds, w), alsClosed(als, w);
        w->ToBar1_ButtonClick(QStringLiteral("Pre2Race"));
        flush();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->raceKey(), kRace10);
        EXPECT_TRUE(odds.isNull());
        EXPECT_TRUE(als.isNull());
        for (const RaceAtClose* closed : {&oddsClosed, &alsClosed}) {
            EXPECT_EQ(closed->race, kRace10);
            EXPECT_TRUE(closed->raceReady);
        }
        w->close();
        flush();
    }
}

}  // namespace
}  // namespace kestrova
