#include "ui/bet/FrameCloseKey.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>

namespace kestrova {

void GiveCloseKey(QMdiSubWindow* frame) {
    if (!frame) return;
    const QKeySequence key(Qt::CTRL | Qt::Key_F4);
    // A second action on the same key would make both ambiguous, and neither would act.
    for (const QAction* a : frame->actions())
        if (a->shortcuts().contains(key)) return;
    auto* close = new QAction(frame);
    close->setShortcut(key);
    close->setShortcutContext(Qt::WindowShortcut);  // a child window's: while the keyboard is inside it
    QObject::connect(close, &QAction::triggered, frame, &QWidget::close);
    frame->addAction(close);
}

}  // namespace kestrova
