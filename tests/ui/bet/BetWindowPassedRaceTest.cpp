// Quick presses of the race buttons that pass through a race with something to tell (its refunds
// are not in yet): only the race the presses end on speaks.
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/bet/BetWindowInAreaFixture.h"

namespace kestrova {
namespace {

using test::BetWindowInAreaTest;
using test::toolButton;

constexpr const char* kNoRefunds = "払戻データが未発表か未取込みです。";

// A click (press and release) queued for `button`: it reaches it when events next run.
void postClick(QToolButton* button) {
    const QPointF at(button->rect().center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const bool down = type == QEvent::MouseButtonPress;
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                    down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                                                    QPointingDevice::primaryPointingDevice()));
    }
}

// The last race of the week by post time, from which ▶ wraps to the week's first race: a race
// of the Saturday, whose result is out and whose refunds were never fetched.
void LastRaceOfTheWeek(frmKaime* w, std::string& last, std::string& first) {
    last = w->raceKey();
    for (int i = 0; i < 200; ++i) {
        const auto next = w->raceIndex().nextByTime(last);
        ASSERT_TRUE(next);
        if (next->substr(0, 8) < last.substr(0, 8)) {
            first = *next;
            return;
        }
        last = *next;
    }
    FAIL() << "▶ never wrapped to the week's first race";
}

// From the week's last race, ▶ goes to the first race (which has no refunds) and ◀ comes back:
// pressed quickly, the first race is only passed through and says nothing, whether the ◀ reaches
// the window while the first race's pages come in or only as the race is laid out; the window
// ends on the last race. Presses that end on the first race have it speak, once.
TEST_F(BetWindowInAreaTest, OnlyTheRaceQuickPressesEndOnTellsItsRefundsAreMissing) {
    enum class Then { WhilePagesCome, AsTheRaceIsLaidOut };
    const struct {
        const char* what;
        std::vector<const char*> after;  // the presses after the first ▶
        Then when;
        bool endsOnFirst;
    } cases[] = {
        {"▶◀, ◀ while the pages come", {"PreRace"}, Then::WhilePagesCome, false},
        {"▶◀, ◀ as the race is laid out", {"PreRace"}, Then::AsTheRaceIsLaidOut, false},
        {"▶◀▶, ending on the first race", {"PreRace", "NextRace"}, Then::WhilePagesCome, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<frmKaime> w = openInArea("2026032206020811");
        ASSERT_TRUE(w);
        std::string last, first;
        ASSERT_NO_FATAL_FAILURE(LastRaceOfTheWeek(w, last, first));
        w->close();
        flush();
        w = openInArea(last);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->raceKey(), last);
        ASSERT_EQ(w->RstFlg(), 0) << "the week's last race has a result";

        boxes.clear();
        bool posted = false;
        const auto pressAfter = [&] {
            posted = true;
            for (const char* key : c.after) postClick(toolButton(w, key));
        };
        if (c.when == Then::WhilePagesCome) {
            pressAfter();
        } else {
            // The first race's saved list is read once its table is filled: the pages are in and
            // the round of events while they came has run.
            purchase.heard = [&](const std::string& call) {
                if (call == "KaimeCls" && !posted && w && w->busy() && w->raceKey() == first) pressAfter();
            };
        }
        QTest::mouseClick(toolButton(w, "NextRace"), Qt::LeftButton);
        const std::string want = c.endsOnFirst ? first : last;
        QElapsedTimer waited;
        waited.start();
        while (w && (w->raceKey() != want || w->busy()) && waited.elapsed() < 60000) {
            flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        purchase.heard = nullptr;
        ASSERT_TRUE(w);
        flush();  // a press still held would start its change from the event loop now
        ASSERT_TRUE(w);
        EXPECT_TRUE(posted);
        EXPECT_EQ(w->raceKey(), want);
        EXPECT_FALSE(w->busy());
        EXPECT_TRUE(w->isEnabled());
        const std::vector<std::string> shown = boxTexts();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kNoRefunds), c.endsOnFirst ? 1 : 0)
            << "boxes: " << ::testing::PrintToString(shown);
        w->close();
        flush();
    }
}

}  // namespace
}  // namespace kestrova
