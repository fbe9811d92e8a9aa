#include "ui/purchase/ListClicks.h"

#include <QMenu>

#include "purchase/PurchaseArea.h"
#include "ui/common/GridView.h"

namespace kestrova {

void ConnectListClicks(GridView* view, QObject* context, PurchaseArea& area,
                       std::function<void(const std::function<void()>&)> run) {
    QObject::connect(view, &GridView::cellClicked, context, [view, &area, run](int row, int col) {
        run([&] { area.GridKaimeLst_Click(row, col); });
        // A click on a title goes back to the list's first row, wherever it was scrolled to.
        if (row < view->grid().fixedRows()) view->scrollToTop();
    });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, context,
                     [view, &area, run](const QPoint& pos) {
                         const QModelIndex i = view->indexAt(pos);
                         view->setFocus();
                         view->scrollToTop();
                         if (!i.isValid() || !area.offersTypeMenu(i.row(), i.column())) return;
                         // The menu waits for the user inside the action: the window is not closed
                         // under it.
                         run([&] {
                             QMenu menu(view);
                             QAction* del = menu.addAction("式別削除");
                             del->setObjectName("sPopUpMenu2Del");
                             if (menu.exec(view->viewport()->mapToGlobal(pos)) == del)
                                 area.sPopUpMenu2Del(i.row());
                         });
                     });
}

}  // namespace kestrova
