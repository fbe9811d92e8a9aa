#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/common/QtDialogServices.h"

namespace kestrova {
namespace {

// Runs `act` on the first widget of type W that becomes visible (polling).
template <typename W>
void whenShown(std::function<void(W&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QList<QWidget*> candidates = QApplication::topLevelWidgets();
        if (QWidget* popup = QApplication::activePopupWidget()) candidates.prepend(popup);
        for (QWidget* w : candidates) {
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*found);
                return;
            }
        }
    });
    timer->start();
}

TEST(QtDialogServices, InputBoxTextAndCancel) {
    QtInputBoxService service;
    QString label, title, shownDefault;
    whenShown<QInputDialog>([&](QInputDialog& box) {
        label = box.labelText();
        title = box.windowTitle();
        shownDefault = box.textValue();
        box.setTextValue(QStringLiteral(" a,b "));
        box.accept();
    });
    EXPECT_EQ(service.ask("1. 馬 の\r\n\r\n削除", "馬チェックコメント入力", "前"), std::optional<std::string>(" a,b "));
    EXPECT_EQ(label, QStringLiteral("1. 馬 の\n\n削除"));
    EXPECT_EQ(title, QStringLiteral("馬チェックコメント入力"));
    EXPECT_EQ(shownDefault, QStringLiteral("前"));

    whenShown<QInputDialog>([](QInputDialog& box) { box.reject(); });
    EXPECT_EQ(service.ask("p", "t", "d"), std::nullopt);
}

TEST(QtDialogServices, PopupMenuChoiceAndClose) {
    QtPopupMenuService service;
    whenShown<QMenu>([](QMenu& menu) {
        menu.setActiveAction(menu.actions().at(2));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(service.choose("印メニュー", {"全てクリア", "単勝買い目セット", "複勝買い目セット"}), 2);
    whenShown<QMenu>([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
    EXPECT_EQ(service.choose("印メニュー", {"全てクリア"}), -1);
}

}  // namespace
}  // namespace kestrova
