// The communication dialog of a vote, offscreen: one dialog after two opens, its bar, and closing
// a closed one by name doing nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/frmIpatDlg.h"

namespace kestrova::test {
namespace {

void flush() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(IpatDlgTest, OneDialogAfterTwoOpensAndClosingAClosedOneDoesNothing) {
    QtWindowRegistry registry;
    SetWindowRegistry(&registry);
    for (int open = 0; open < 2; ++open) {
        FormLdChk("frmIpatDlg", 1);
        flush();
        auto* dialog = new frmIpatDlg(registry);
        dialog->show();
    }
    int dialogs = 0;
    for (QWidget* w : registry.windows()) dialogs += w->objectName() == "frmIpatDlg" ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(IpatDlgForm.isNull());
    EXPECT_EQ(IpatDlgForm->progress(), 100);
    EXPECT_GE(IpatDlgForm->x(), 0);
    EXPECT_GE(IpatDlgForm->y(), 0);
    // KESTROVA_SCREENSHOTS=<folder> keeps a picture of the dialog (docs/ipat-communication.png).
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
        IpatDlgForm->grab().save(QString::fromStdString(std::string(folder) + "/ipat-communication.png"));

    IpatDlgForm->kill();
    flush();
    EXPECT_TRUE(IpatDlgForm.isNull());
    EXPECT_FALSE(FormLdChk("frmIpatDlg", 1));
    EXPECT_EQ(registry.find("frmIpatDlg"), -1);
    SetWindowRegistry(nullptr);
}

}  // namespace
}  // namespace kestrova::test
