#include "ui/ipat/IpatWindows.h"

#include <QWidget>

#include "core/UserInterface.h"
#include "ui/common/OwnedWindow.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/frmIpatCfg.h"
#include "ui/ipat/frmVoteHist.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

void UnloadWindow(QtWindowRegistry& windows, QWidget* window) {
    const std::vector<QWidget*> loaded = windows.windows();
    for (size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] == window) {
            windows.unload(static_cast<int>(i));
            return;
        }
    window->close();
}

void ShowIpatCfg(QtWindowRegistry& windows, QWidget* owner, bool modal) {
    for (QWidget* w : windows.windows()) {
        if (w->objectName() != QStringLiteral("frmIpatCfg")) continue;
        w->raise();
        w->activateWindow();
        return;
    }
    auto* form = new frmIpatCfg(windows, owner);
    IpatCfgForm = form;
    if (modal) form->setWindowModality(Qt::WindowModal);
    ShowInFrontOfOwner(form);
}

void ReopenVoteHist(QtWindowRegistry& windows) {
    FormLdChk("frmVoteHist", 1);
    auto* form = new frmVoteHist(windows);
    VoteHistForm = form;
    MainWindows::ShowInArea(form);
}

}  // namespace kestrova
