// Opening a race and ▶ in the bet window: the race's pages are read with no window event run
// in the middle of the set-up, and the window shows what the opening brought.
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <set>

#include "BetWindowFixture.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "racedata/jra/JraMessagePump.h"
#include "ui/bet/BetWindowAhead.h"
#include "ui/data/frmODDSGET.h"

namespace kestrova::test {
namespace {

// The bet window of the registry, if one is open.
frmKaime* betWindowIn(QtWindowRegistry& registry) {
    for (QWidget* w : registry.windows())
        if (auto* k = qobject_cast<frmKaime*>(w)) return k;
    return nullptr;
}

// A timer that fires at every round of event processing, running through the opening and ▶,
// always finds the window whole (on the race it had before, or on the new one once it is set
// up) or not shown yet, never showing a half-built race; neither the store's nor the JRA client's event
// processing is called.
TEST_F(BetWindowTest, NoWindowEventRunsWhileARaceIsSetUp) {
    int pumped = 0;
    DataForm->setEventPump([&] { ++pumped; });
    SetJraMessagePump([&] { ++pumped; });
    std::string before = "none";
    for (const char* step : {"opening", "▶"}) {
        SCOPED_TRACE(step);
        // The race the window was on; "half-built" when it showed none whole, "not shown yet" before
        // the first one is set up.
        std::set<std::string> seen;
        QTimer ticks;
        ticks.setInterval(0);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            frmKaime* w = betWindowIn(registry);
            seen.insert(!w               ? "none"
                        : w->raceReady() ? w->raceKey()
                        : w->isVisible() ? "half-built"
                                         : "not shown yet");
        });
        ticks.start();
        if (std::string(step) == "opening")
            open("2026032206020811");
        else
            KaimeForm->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        QCoreApplication::processEvents();
        ticks.stop();
        ASSERT_NE(KaimeForm, nullptr);
        const std::string now = KaimeForm->raceKey();
        EXPECT_NE(now, before);
        EXPECT_EQ(seen.count("half-built"), 0u);
        for (const std::string& race : seen)
            EXPECT_TRUE(race == before || race == now || race == "not shown yet") << race;
        EXPECT_EQ(pumped, 0);
        EXPECT_GT(KaimeForm->SetGridData()->rows(), 10);  // the runners and the heading
        before = now;
    }
    SetJraMessagePump(nullptr);
}

// The odds dialogs shown, each with its native window, and the steps each showed.
class ShownDialogs : public QObject {
public:
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }
    std::vector<std::pair<frmODDSGET*, WId>> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<frmODDSGET*>(watched)) shown.emplace_back(d, d->winId());
        return false;
    }
};

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The odds dialog of an opening and of each ▶ is one window, made once: loaded (listed, the
// current odds dialog) while it shows the opening, unloaded and hidden after it, with its log
// lines at each opening as before.
TEST_F(BetWindowTest, TheOddsDialogOfTheOpeningsIsMadeOnceAndLoadedForEach) {
    ShownDialogs dialogs;
    open("2026032206020811");
    ASSERT_NE(KaimeForm, nullptr);
    for (int press = 0; press < 2; ++press) KaimeForm->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    for (const auto& [dialog, window] : dialogs.shown) {
        EXPECT_EQ(dialog, dialogs.shown[0].first);
        EXPECT_EQ(window, dialogs.shown[0].second);
    }
    EXPECT_FALSE(dialogs.shown[0].first->isVisible());
    EXPECT_TRUE(OddsGetForm.isNull());
    EXPECT_FALSE(FormLdChk("frmODDSGET", 0));
    const std::string log = Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName())));
    for (const char* line : {"frmODDSGET:Form_Load", "frmODDSGET:ODDS_Load", "frmODDSGET:kill"})
        EXPECT_EQ(Occurrences(log, line), 3u) << line;
}

// The bet window a calendar opening uses is built ahead while the program waits for the user:
// hidden and not listed among the program's windows until the opening takes it. The race and the
// settings are those of the click, and the next window is built once the one taken is gone.
TEST_F(BetWindowTest, TheCalendarOpensTheWindowBuiltAheadWithTheSettingsOfTheClick) {
    const auto builtAhead = []() -> frmKaime* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<frmKaime*>(w); k && k != KaimeForm) return k;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([] { return BetWindowAheadReady(); }, 30000));
    QPointer<frmKaime> ahead = builtAhead();
    ASSERT_FALSE(ahead.isNull());
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_EQ(betWindowIn(registry), nullptr);
    EXPECT_FALSE(FormLdChk("frmKaime", 0));

    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_ENV", "OZFF", "123"));
    ASSERT_NO_FATAL_FAILURE(openFromCalendar("2026032206020811"));
    flush();
    ASSERT_EQ(KaimeForm, ahead.data());
    EXPECT_TRUE(KaimeForm->raceReady());
    EXPECT_EQ(KaimeForm->raceKey(), "2026032206020811");
    EXPECT_EQ(KaimeForm->SetGridData()->rows(), 17);  // the heading row and 16 runners
    EXPECT_EQ(KaimeForm->oddsFilterBound(0), "123");
    EXPECT_EQ(betWindowIn(registry), KaimeForm);
    EXPECT_TRUE(FormLdChk("frmKaime", 0));
    EXPECT_FALSE(BetWindowAheadReady());

    KaimeForm->close();
    flush();
    EXPECT_TRUE(ahead.isNull());
    ASSERT_TRUE(QTest::qWaitFor([] { return BetWindowAheadReady(); }, 30000));
    EXPECT_NE(builtAhead(), nullptr);
    EXPECT_EQ(betWindowIn(registry), nullptr);
}

}  // namespace
}  // namespace kestrova::test
