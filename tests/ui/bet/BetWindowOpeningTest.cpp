// Opening a race and ▶ in the bet window: the race's pages are read with no window event run
// in the middle of the set-up, and the window shows what the opening brought.
#include <QCoreApplication>
#include <QTimer>

#include "BetWindowFixture.h"
#include "racedata/jra/JraMessagePump.h"

namespace kestrova::test {
namespace {

// The bet window of the registry, if one is open.
frmKaime* betWindowIn(QtWindowRegistry& registry) {
    for (QWidget* w : registry.windows())
        if (auto* k = qobject_cast<frmKaime*>(w)) return k;
    return nullptr;
}

// A timer due at once, started before the opening and ▶, runs only once the window is set up (it
// finds the window not busy and on its race), and neither the store's nor the JRA client's event
// processing is called meanwhile.
TEST_F(BetWindowTest, NoWindowEventRunsWhileARaceIsSetUp) {
    int pumped = 0;
    DataForm->setEventPump([&] { ++pumped; });
    SetJraMessagePump([&] { ++pumped; });
    const struct {
        const char* what;
        std::string race;
    } steps[] = {{"opening", "2026032206020811"}, {"▶", "2026032206020812"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        std::vector<std::string> seen;  // "busy" or the race the window was on when the timer ran
        QTimer::singleShot(0, [&] {
            frmKaime* w = betWindowIn(registry);
            seen.push_back(!w ? "none" : w->busy() ? "busy" : w->raceKey());
        });
        if (std::string(step.what) == "opening")
            open(step.race);
        else
            KaimeForm->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        QCoreApplication::processEvents();
        ASSERT_NE(KaimeForm, nullptr);
        EXPECT_EQ(KaimeForm->raceKey(), step.race);
        EXPECT_EQ(seen, std::vector<std::string>{step.race});
        EXPECT_EQ(pumped, 0);
        EXPECT_GT(KaimeForm->SetGridData()->rows(), 10);  // the runners and the heading
    }
    SetJraMessagePump(nullptr);
}

}  // namespace
}  // namespace kestrova::test
