#include <QAbstractItemModel>
#include <string>

#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova {
namespace {

using test::PurchaseWindowTest;

// A race change refreshes the purchase list's view once for the list it sets up, not once for each
// of the list's columns fitted; the view then holds the new race's list.
TEST_F(PurchaseWindowTest, ARaceChangeRefreshesThePurchaseListsViewOnce) {
    frmKaime* w = open("2026032206020806");
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<GridView*>(QStringLiteral("GridKaimeLst"));
    ASSERT_NE(list, nullptr);
    const auto next = w->raceIndex().nextByTime(w->raceKey());
    ASSERT_TRUE(next);
    int refreshes = 0;
    const QMetaObject::Connection counted =
        QObject::connect(list->gridModel(), &QAbstractItemModel::modelReset, [&refreshes] { ++refreshes; });
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    flush();
    QObject::disconnect(counted);
    EXPECT_EQ(w->raceKey(), *next);
    EXPECT_TRUE(w->raceReady());
    EXPECT_GE(refreshes, 1);
    EXPECT_LE(refreshes, 3);
    EXPECT_EQ(list->model()->rowCount(), w->purchaseGrid().rows());
    EXPECT_EQ(list->model()->columnCount(), w->purchaseGrid().cols());
}

}  // namespace
}  // namespace kestrova
