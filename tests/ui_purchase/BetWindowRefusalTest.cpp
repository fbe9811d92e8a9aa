// The bet window when the data store or a running vote refuses what the user asked for: the
// window keeps its race, its saves and its purchase list. End to end on 中山11R against the
// stand-in sites (result page switched off: composition layout), with the program's own wiring.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "analysis/OddsList.h"
#include "bet/HorseTable.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "support/RaceDayClock.h"
#include "ui/analysis/KaimeFormLink.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmPnl.h"
#include "ui_purchase/BetWindowPurchaseHelpers.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kRace11 = "2026032206020811";
constexpr const char* kRace12 = "2026032206020812";
constexpr const char* kSaveQuestionStart = "未投票の買い目があります。";

class BetWindowRefusalTest : public BetWindowTest {
protected:
    void SetUp() override {
        m_sites.options().switches["jra_fail_code"] = "pw01sde0106202602081120260322/AE";
        m_sites.options().switches["jra_fail_status"] = "404";
        BetWindowTest::SetUp();
        // The program's wiring as it is: its purchase list and its data-store odds.
        wiring.reset();
        wiring = std::make_unique<MainWiring>(measurer);
        ASSERT_NE(DataFormLoader::Load(), nullptr);
    }
    static Grid& list(frmKaime* w) { return dynamic_cast<BetWindowHost*>(w)->purchaseGrid(); }
    static std::vector<std::string> column(const Grid& g, int col) {
        std::vector<std::string> out;
        for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, col));
        return out;
    }
    // A 馬連 box of the horses, fixed into the purchase list.
    static void quinellaBox(frmKaime* w, std::initializer_list<int> horses) {
        BoxIntoList(w, siki::kUmaren, horses);
    }
    static void stakeEach(frmKaime* w, const char* hundreds) {
        w->findChild<QLineEdit*>("txtKIN")->setText(hundreds);
        QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
    }
    // Runs `action` once while the store refreshes grid `id` for the window's race: the store is
    // busy then, as when the main window's timer or another window refreshes it.
    void whileTheStoreRefreshes(int16_t id, const std::function<void()>& action) {
        bool done = false;
        DataForm->setEventPump([&] {
            if (done) return;
            done = true;
            action();
        });
        DataForm->GetGridData(id);
        DataForm->setEventPump([] { DoEvents(); });
        ASSERT_TRUE(done);
    }
    // Makes the store go away the first time the store waits while `when` holds.
    void storeGoesWhen(std::function<bool()> when) {
        DataForm->setEventPump([when = std::move(when)] {
            if (when()) DataFormLoader::Unload();
        });
    }
    int openBetWindows() {
        int n = 0;
        for (QWidget* w : registry.windows())
            if (w->objectName() == QStringLiteral("frmKaime")) ++n;
        return n;
    }
    int shownCount(const std::string& text) const {
        int n = 0;
        for (const auto& b : boxes.shown()) n += b.text == text ? 1 : 0;
        return n;
    }
    // Closes the window, answering the save question with `answer`, and opens the race again.
    frmKaime* closeAndReopen(frmKaime* w, int answer) {
        boxes.clear();
        boxes.setNextAnswer(answer);
        const std::string race = w->raceKey();
        w->close();
        flush();
        EXPECT_TRUE(asked(kSaveQuestionStart));
        return open(race);
    }
    bool asked(const std::string& start) const {
        for (const auto& b : boxes.shown())
            if (b.text.rfind(start, 0) == 0) return true;
        return false;
    }
};

// The store is busy when ▶ is clicked: nothing changes, nothing is asked, and the ticks and rows
// made afterwards are still saved when the window closes.
TEST_F(BetWindowRefusalTest, ARaceChangeRefusedByABusyStoreKeepsTheSavesOn) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    quinellaBox(w, {6, 7});
    w->GridSBH_Click(4, sbh::kTick1);
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(whileTheStoreRefreshes(
        grid_id::OzTanPuku, [&] { w->ToBar1_ButtonClick(QStringLiteral("NextRace")); }));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{frmKaime::kStoreBusy});
    EXPECT_EQ(w->raceKey(), kRace11);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(list(w).rows(), 2);

    w->GridSBH_Click(4, sbh::kTick2);
    frmKaime* again = closeAndReopen(w, mb::kResultYes);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SetGridData()->text(4, sbh::kTick1), "ν");
    EXPECT_EQ(again->SetGridData()->text(4, sbh::kTick2), "ν");
    EXPECT_EQ(column(list(again), kKumi), (std::vector<std::string>{"06－07"}));
}

// The store cannot go away during the next race's set-up once the list is cleared: the set-up
// lets no window event run (the store's wait is never called) and ends on the next race, the
// race left saved first. (The race left set up again after a failure part-way is shown by
// BetWindowTest.ARaceChangeFailingPartWaySetsTheRaceLeftUpAgainAndSaves.)
TEST_F(BetWindowRefusalTest, ARaceChangeLetsTheStoreGoNowhereAfterTheListWasCleared) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    quinellaBox(w, {6, 7, 9});
    w->GridSBH_Click(2, sbh::kTick1);
    int waits = 0;
    storeGoesWhen([&] { return ++waits > 0 && w->busy() && list(w).text(1, kRaceKey1).empty(); });
    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    flush();
    EXPECT_TRUE(asked(kSaveQuestionStart));
    EXPECT_FALSE(shownBox(frmKaime::kStoreBusy));
    EXPECT_EQ(waits, 0);
    ASSERT_NE(DataForm, nullptr);
    ASSERT_EQ(KaimeForm, w);
    EXPECT_NE(w->raceKey(), kRace11);
    EXPECT_EQ(CurRaceKey, w->raceKey());
    EXPECT_TRUE(w->isEnabled());
    DataForm->setEventPump([] { DoEvents(); });

    // The race left kept its list: back on it, its rows are there.
    w->close();
    flush();
    frmKaime* again = open(kRace11);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->raceKey(), kRace11);
    EXPECT_EQ(column(list(again), kKumi), (std::vector<std::string>{"06－07", "06－09", "07－09"}));
    EXPECT_EQ(again->SetGridData()->text(2, sbh::kTick1), "ν");
}

// 更新 with no store to read leaves the purchase list, its odds and its totals as they were.
TEST_F(BetWindowRefusalTest, ARefusedRefreshKeepsThePurchaseListOdds) {
    const struct {
        const char* how;
        std::function<void(frmKaime*)> refresh;
    } cases[] = {
        {"the store busy at the click",
         [this](frmKaime* w) {
             ASSERT_NO_FATAL_FAILURE(whileTheStoreRefreshes(
                 grid_id::OzUmaRen, [&] { w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt")); }));
         }},
        {"the store gone during the refresh",
         [this](frmKaime* w) {
             storeGoesWhen([] { return true; });
             w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
         }},
        {"the list refreshed with no store",
         [](frmKaime* w) {
             DataFormLoader::Unload();
             w->purchaseList().OzetcUpdate();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!DataForm) {
            ASSERT_NE(DataFormLoader::Load(), nullptr);
        }
        frmKaime* w = open(kRace11);
        ASSERT_NE(w, nullptr);
        quinellaBox(w, {6, 7, 9});
        stakeEach(w, "5");
        const Grid& g = list(w);
        const std::vector<std::string> odds = column(g, kOdds), expected = column(g, kExpected);
        ASSERT_EQ(odds.size(), 3u);
        for (const auto& o : odds) ASSERT_TRUE(IsNumeric(o)) << o;
        const QString synthetic = w->findChild<QLabel*>("lblGOSEIO")->text();

        ASSERT_NO_FATAL_FAILURE(c.refresh(w));
        flush();
        EXPECT_EQ(column(g, kOdds), odds);
        EXPECT_EQ(column(g, kExpected), expected);
        EXPECT_EQ(column(g, kNinki).size(), 3u);
        EXPECT_EQ(w->findChild<QLabel*>("lblGOSEIO")->text(), synthetic);

        if (!DataForm) {
            ASSERT_NE(DataFormLoader::Load(), nullptr);
        }
        boxes.setNextAnswer(mb::kResultCancel);
        w->close();
        flush();
    }
}

// A vote runner that opens a bet window while IPAT waits, from the side panel and from the
// calendar: refused with the vote's message; the voting window stays KaimeForm and is the only one,
// and its race is the current race again, so that the odds window hands 11R's picks over.
TEST_F(BetWindowRefusalTest, NoSecondBetWindowOpensWhileTheVoteRuns) {
    RaceDayClock raceDay(kRace11);
    WaitingRunner runner;
    StoreOdds odds;
    InstallKaimeListPort(&odds, &measurer, &runner);
    const struct {
        const char* from;
        std::function<void()> open;
    } openers[] = {
        {"the side panel", [] { ASSERT_NO_FATAL_FAILURE(openFromSidePanel(kRace12)); }},
        {"the calendar",
         [] {
             ASSERT_NO_FATAL_FAILURE(openFromCalendar(kRace12));
             // The calendar asked first: it is still there.
             EXPECT_TRUE(FormLdChk("frmKaisai", 0));
         }},
    };
    const int16_t mode = IpatVoteMode;
    IpatVoteMode = 0;
    for (const auto& o : openers) {
        SCOPED_TRACE(o.from);
        frmKaime* w = open(kRace11);
        ASSERT_NE(w, nullptr);
        quinellaBox(w, {6, 7});
        stakeEach(w, "1");
        boxes.clear();
        bool opened = false;
        runner.during = [&] {
            opened = true;
            o.open();
            flush();
            EXPECT_EQ(KaimeForm, w);
            EXPECT_EQ(openBetWindows(), 1);
        };
        boxes.setNextAnswer(mb::kResultYes);
        QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
        flush();
        ASSERT_TRUE(opened);
        EXPECT_EQ(shownCount(frmKaime::kVoteRunning), 1);
        ASSERT_EQ(KaimeForm, w);
        EXPECT_EQ(openBetWindows(), 1);
        EXPECT_EQ(w->raceKey(), kRace11);
        EXPECT_EQ(column(list(w), kVoteMark), std::vector<std::string>(list(w).rows() - 1, "済"));
        EXPECT_EQ(CurRaceKey, kRace11);
        Grid picked(2, 8, 1, 0);
        const std::pair<int, const char*> pick[] = {{oddscol::kKey1, "20260322060208"},
                                                    {oddscol::kKey2, "11"},
                                                    {oddscol::kSikiCd, "3"},
                                                    {oddscol::kSikiName, "馬連"},
                                                    {oddscol::kTick, kTickMark},
                                                    {oddscol::kKumi, "01－02"},
                                                    {oddscol::kOdds, "5.6"},
                                                    {oddscol::kNinki, "1"}};
        for (const auto& [col, text] : pick) picked.setText(1, col, text);
        boxes.clear();
        EXPECT_TRUE(HandOverOdds(picked, BetWindow()));
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(list(w).text(list(w).rows() - 1, kKumi), "01－02");

        // With the vote over, the same opener replaces the window.
        runner.during = nullptr;
        CurRaceKey = kRace12;
        if (std::string(o.from) == "the side panel") {
            PnlForm->Kaime_Loads();
        } else {
            MainWindows::OpenKaisaiForm();
            KaisaiForm->Kaime_Loads();
        }
        flush();
        ASSERT_NE(KaimeForm, nullptr);
        EXPECT_NE(KaimeForm, w);
        EXPECT_EQ(KaimeForm->raceKey(), kRace12);
        EXPECT_EQ(openBetWindows(), 1);
        KaimeForm->close();
        flush();
    }
    IpatVoteMode = mode;
    InstallKaimeListPort(nullptr, nullptr);
}

// Race 11's unvoted list holding a whole line of race 12 (a file copied to reuse a list): only
// race 11's row is restored, the other is named in the warning, and the vote sends and writes
// nothing of race 12.
TEST_F(BetWindowRefusalTest, AListFileLineOfAnotherRaceIsNeitherShownNorVoted) {
    RaceDayClock raceDay(kRace11);
    WaitingRunner runner;
    StoreOdds odds;
    InstallKaimeListPort(&odds, &measurer, &runner);
    const std::string combi = path(std::string("appdata/CombiLst/") + kRace11 + ".lst");
    std::filesystem::create_directories(std::filesystem::path(combi).parent_path());
    const std::string bytes = Utf8ToCp932(UnvotedListLine(kRace11, "06－07") + UnvotedListLine(kRace12, "01－02"));
    writeFile(combi, bytes);

    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(column(list(w), kKumi), std::vector<std::string>{"06－07"});
    EXPECT_EQ(column(list(w), kRaceKey2), std::vector<std::string>{"11"});
    EXPECT_TRUE(shownBox(std::string(ListFile::kDamagedMessage) + "\r\n" + combi + "：2行目"));

    const int16_t mode = IpatVoteMode;
    IpatVoteMode = 0;
    boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
    IpatVoteMode = mode;
    EXPECT_EQ(runner.raceKeys, std::vector<std::string>{kRace11});
    EXPECT_TRUE(std::filesystem::exists(path(std::string("appdata/IpatLst/") + kRace11 + ".lst")));
    EXPECT_FALSE(std::filesystem::exists(path(std::string("appdata/IpatLst/") + kRace12 + ".lst")));
    w->close();
    flush();
    // The other race's line stays where it was, for the user to see; the voted row has left.
    EXPECT_EQ(readFile(combi), Utf8ToCp932(UnvotedListLine(kRace12, "01－02")));
    EXPECT_FALSE(std::filesystem::exists(path(std::string("appdata/CombiLst/") + kRace12 + ".lst")));
    InstallKaimeListPort(nullptr, nullptr);
}

}  // namespace
}  // namespace kestrova::test
