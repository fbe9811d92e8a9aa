#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <vector>

#include "core/SsLogging.h"
#include "ui/icon/ProgramIcon.h"
#include "updater/frmPopUp.h"

namespace kestrova {
namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "updater_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

TEST(frmPopUpTest, TheBarCyclesWhileTheWindowIsUp) {
    app();
    frmPopUp form;
    AppLog.setEnabled(false);  // the window logs its load; no log folder here
    form.showBusy();
    AppLog.setEnabled(true);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.windowTitle().isEmpty());
    // The program's own icon, not the toolkit's logo, on the window of the updater alone too.
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().cacheKey(), ProgramIcon().cacheKey());
    EXPECT_EQ(form.progressBar()->maximum(), 16);
    EXPECT_EQ(form.timer()->interval(), 500);
    EXPECT_TRUE(form.timer()->isActive());
    // The ticks below are driven by hand; on a slow machine the real timer may have ticked once
    // while the window was shown.
    form.timer()->stop();
    form.progressBar()->setValue(0);
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) {
        form.Timer1_Timer();
        values.push_back(form.progressBar()->value());
    }
    EXPECT_EQ(values, (std::vector<int>{5, 10, 15, 5, 10}));
    // The user cannot close it while the update runs (close box, Alt+F4): only kill() does.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.kill();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.timer()->isActive());
}

}  // namespace
}  // namespace kestrova
