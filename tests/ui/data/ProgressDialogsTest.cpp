/*
 * Runs the two progress dialogs on a store whose grid requests are recorded: the odds dialog must
 * make six for the current race, and the analysis dialog must stop its timer when there is nothing
 * to fetch. Both go away through deferred deletes, so those events are delivered before a form
 * pointer is expected to be null.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <memory>

#include "racedata/StoreFixture.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/data/frmODDSGET.h"
#include "ui/data/frmPreDataGet.h"

namespace kestrova::test {
namespace {

// One application serves the whole binary. Its arguments are static because QApplication refers to
// them for as long as it lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "ui_data_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

class ProgressDialogsTest : public StoreTest {
protected:
    void SetUp() override {
        app();
        StoreTest::SetUp();
        SetWindowRegistry(&m_windows);
    }
    void TearDown() override {
        // The global pointer is cleared before the member registry goes, and pending dialogs are
        // deleted while their store still exists.
        SetWindowRegistry(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreTest::TearDown();
    }
    QtWindowRegistry m_windows;
};

TEST_F(ProgressDialogsTest, ShowOddsGetRefreshesTheSixGridsAndCloses) {
    CurRaceKey = "2026032206020811";
    ShowOddsGet(store(), m_windows);
    EXPECT_EQ(m_jra.calls.size(), 6u);
    EXPECT_EQ(m_jra.calls.front(), "GetGridOzWaku@2026032206020811");
    EXPECT_EQ(m_jra.calls.back(), "GetGridOz3Tan@2026032206020811");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OddsGetForm.isNull());
    EXPECT_EQ(m_windows.find("frmODDSGET"), -1);

    // A second call makes a new dialog.
    ShowOddsGet(store(), m_windows);
    // The record is never emptied here: 12 is six requests from each dialog.
    EXPECT_EQ(m_jra.calls.size(), 12u);
}

TEST_F(ProgressDialogsTest, AnalysisDialogShowsItsMessageAndStopsItsTimer) {
    auto* dialog = new frmPreDataGet(store(), nullptr);
    PreDataGetForm = dialog;
    EXPECT_EQ(dialog->lblMSG()->text(), QString::fromUtf8("分析データ受信中..."));
    dialog->show();
    dialog->PreData_Load();  // no meeting days: nothing to fetch
    EXPECT_FALSE(dialog->Tim1()->isActive());
    EXPECT_EQ(dialog->ProgBar1()->maximum(), 200);
    dialog->kill();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(PreDataGetForm.isNull());
}

}  // namespace
}  // namespace kestrova::test
