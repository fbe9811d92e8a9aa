// The purchase list behind the bet window's port, in a window that has the controls the bet
// window creates.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "purchase/PurchaseFixture.h"
#include "ui/common/GridView.h"
#include "ui/purchase/KaimeListPort.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// A bet window as far as the port sees it.
class FakeBetWindow : public QWidget, public BetWindowHost {
public:
    // None of the overrides below hands out a label, box or button, so the object names set here
    // are what ties those controls to the port. The tests look them up by the same names through
    // get().
    FakeBetWindow() {
        auto* layout = new QVBoxLayout(this);
        view = new GridView(grid, this);
        view->setObjectName("GridKaimeLst");
        layout->addWidget(view);
        for (const char* n :
             {"lblGOSEIO", "lblKONYUSU", "lblKONYUKEI", "lblHARAI", "lblSYUSI", "lblFTENSU"}) {
            auto* l = new QLabel(this);
            l->setObjectName(n);
            layout->addWidget(l);
        }
        for (const char* n : {"txtKIN", "txtSOUKIN"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(n);
            layout->addWidget(e);
        }
        auto* o0 = new QRadioButton(this);
        o0->setObjectName("OptKIN_0");
        // Radio buttons with the same parent exclude each other, so one has to start checked. With
        // this one the typed amount goes to every row as its stake.
        o0->setChecked(true);
        auto* o1 = new QRadioButton(this);
        o1->setObjectName("OptKIN_1");
        layout->addWidget(o0);
        layout->addWidget(o1);
        for (const char* n : {"cmdKIN", "cmdOZF", "cmdIpatSim", "cmdDEL"}) {
            auto* b = new QPushButton(n, this);
            b->setObjectName(n);
            layout->addWidget(b);
        }
    }
    // Gives null when no child of type W has that name, and the tests use the result at once, so
    // the name must match one set in the constructor.
    template <class W>
    W* get(const char* name) {
        return findChild<W*>(name);
    }

    std::string raceKey() const override { return kRaceKey; }
    Grid& purchaseGrid() override { return grid; }
    Grid& horseTable() override { return sbh; }
    std::string combinationText() const override { return text; }
    // A forced type counts for one call and is stored one higher, so that 0 can mean "none". With
    // force at 2 the first call returns 1 (複勝) and clears it; the next call returns optSiki, 3
    // (馬連).
    int takeBetType() override {
        const int t = force ? force - 1 : optSiki;
        force = 0;
        return t;
    }
    bool exactaBothWays() const override { return multi; }
    void compactHorseTable() override { ++compacted; }
    void paintVotedButton(bool h) override { painted.push_back(h); }
    void UbanSort() override {}
    std::string oddsFilterBound(int i) const override { return bounds[static_cast<size_t>(i)]; }
    void setOddsFilterBound(int i, const std::string& t) override { bounds[static_cast<size_t>(i)] = t; }

    // A header row and one blank row to start with. rows() counts the header, so a list of n bets
    // has n + 1 rows.
    Grid grid{2, 26, 1, 0};
    Grid sbh{2, 28, 1, 0};
    GridView* view = nullptr;
    std::string text;
    int optSiki = 3;
    int force = 0;
    bool multi = false;
    int compacted = 0;
    std::vector<bool> painted;
    std::array<std::string, 2> bounds{"1", "50"};
};

class KaimeListPortTest : public RaceFilesTest {
protected:
    ScriptedMessageBox box;
    FakeMeasurer measurer;
    FakeOdds store;
};

TEST_F(KaimeListPortTest, TheBetWindowsControlsDriveThePurchaseList) {
    FakeBetWindow window;
    KaimeListPort port(window, store, measurer);
    EXPECT_EQ(window.get<QLabel>("lblGOSEIO")->text(), QString::fromUtf8("合成オッズ：0 "));
    store.addKumi(7, "0102", "4.0");
    store.addKumi(7, "0103", "80.0");
    store.addHorse("5", "3.5", "1.4");

    // A single-horse pick from the horse table, then the panel's lines.
    window.force = 2;
    window.text = "05";
    port.cmdFIX_Click();
    // force was used up by the pick before, so these lines take the type from optSiki. Each line
    // ended by CR LF becomes a row of its own.
    window.text = "01－02\r\n01－03\r\n";
    port.cmdFIX_Click();
    EXPECT_EQ(window.grid.text(1, kSikiName), "複勝");
    EXPECT_EQ(window.grid.text(1, kOdds), "1.4");
    EXPECT_EQ(window.grid.text(2, kSikiName), "馬連");
    EXPECT_EQ(window.grid.text(3, kSikiName), "馬連");
    EXPECT_EQ(window.get<QLabel>("lblKONYUSU")->text(), QString::fromUtf8("購入点数：3 "));
    // The combined odds of the three rows: 1 / (1/1.4 + 1/4.0 + 1/80.0) is about 1.02, shown with
    // one decimal.
    EXPECT_EQ(window.get<QLabel>("lblGOSEIO")->text(), QString::fromUtf8("合成オッズ：1.0 "));
    EXPECT_EQ(window.compacted, 2);

    // The box counts in hundreds of yen: 3 gives 300 per row, and three rows make the total of
    // 900.
    window.get<QLineEdit>("txtKIN")->setText("3");
    QTest::mouseClick(window.get<QPushButton>("cmdKIN"), Qt::LeftButton);
    EXPECT_EQ(window.grid.text(2, kStake), "300");
    EXPECT_EQ(window.get<QLabel>("lblKONYUKEI")->text(), QString::fromUtf8("購入額計：900 "));

    // The filter bounds are the window's labels.
    box.setNextAnswer(mb::kResultYes);
    // The bounds are 1 and 50, so 01－03 at 80.0 goes while 1.4 and 4.0 stay: two bets and the
    // header make three rows.
    QTest::mouseClick(window.get<QPushButton>("cmdOZF"), Qt::LeftButton);
    EXPECT_EQ(window.grid.rows(), 3);
    EXPECT_EQ(window.get<QLabel>("lblFTENSU")->text(), "2");

    box.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(window.get<QPushButton>("cmdIpatSim"), Qt::LeftButton);
    EXPECT_EQ(window.painted, std::vector<bool>{true});

    // Clearing empties the rows on screen but not the stored vote. CombiDisp finds nothing to
    // show, while cmdBUYINS_Click brings the two voted rows back with their mark and their 300 yen
    // each, hence the total of 600.
    port.KaimeCls();
    EXPECT_TRUE(window.grid.text(1, 0).empty());
    EXPECT_FALSE(port.CombiDisp());
    port.cmdBUYINS_Click(true);
    EXPECT_EQ(window.grid.rows(), 3);
    EXPECT_EQ(window.grid.text(1, kVoteMark), "仮");
    EXPECT_EQ(window.get<QLabel>("lblKONYUKEI")->text(), QString::fromUtf8("購入額計：600 "));
    EXPECT_EQ(port.CombiSave(), LeaveSave::Done);
}

// Accepts every bet; while it runs, the window is asked to close.
class ClosingRunner : public IpatVoteRunner {
public:
    explicit ClosingRunner(QWidget& w) : m_w(w) {}
    bool run(std::vector<IpatVoteRec>& records) override {
        // QWidget::close() returns false when the window refuses the close event. The answer is
        // kept because it can only be observed here, in the middle of the vote.
        closed = m_w.close();
        for (auto& r : records) r.VoteStat = 9;
        return true;
    }
    void finish(bool) override {}
    // Starts as true so that the test's EXPECT_FALSE also fails when run() was never called.
    bool closed = true;

private:
    QWidget& m_w;
};

TEST_F(KaimeListPortTest, TheWindowStaysOpenWhileAVoteRuns) {
    RaceDayClock raceDay(kRaceKey);
    FakeBetWindow window;
    // Shown first, since the visibility check after the vote would mean nothing for a window that
    // was never on screen.
    window.show();
    ClosingRunner runner(window);
    KaimeListPort port(window, store, measurer, &runner);
    store.addKumi(7, "0102", "4.0");
    window.text = "01－02\r\n";
    port.cmdFIX_Click();
    window.get<QLineEdit>("txtKIN")->setText("3");
    QTest::mouseClick(window.get<QPushButton>("cmdKIN"), Qt::LeftButton);
    box.setNextAnswer(mb::kResultYes);
    port.area().cmdIpatGo_Click(runner);
    EXPECT_FALSE(runner.closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.grid.text(1, kVoteMark), "済");
    // The refusal lasts only as long as the vote: once the runner has returned, the same window
    // closes normally.
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace kestrova::test
