#pragma once

class QWidget;

namespace kestrova {

// The six figures under the purchase list (合成オッズ, 回収期待値, 購入点数, 購入額計, 払戻額計,
// 収 支 計): three rows of two, each label as wide as the widest caption it can be given, so that
// every figure is shown whole and no figure ever moves or widens anything.
//
// The widest captions are those of a list of 99,999 bets at the largest stake (9,999 hundreds of
// yen): a count of five digits, amounts of up to twelve digits with a minus sign, synthetic odds
// of up to 999999.9 and a note of how many bets the odds leave out. One 買い目セット gives at
// most 4,896 bets (a ３連単 box of 18).
QWidget* BuildFigureRows(QWidget* parent);

}  // namespace kestrova
