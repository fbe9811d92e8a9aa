#pragma once

#include <QObject>
#include <functional>

namespace kestrova {

class GridView;
class PurchaseArea;

// Connects the list view's clicks (sort, tick, stake) and its right click (the "式別削除" menu on a
// bet-type cell) to the area; each goes through `run`, which refreshes the screen afterwards. A
// click on a title, and any right click, scrolls the list back to its first row.
void ConnectListClicks(GridView* view, QObject* context, PurchaseArea& area,
                       std::function<void(const std::function<void()>&)> run);

}  // namespace kestrova
