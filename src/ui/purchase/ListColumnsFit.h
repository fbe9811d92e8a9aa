#pragma once

namespace kestrova {

class GridView;

// Keeps every shown column of the purchase list inside its view, so that none is pushed off to
// the right whatever the list holds. The columns keep the widths their contents ask for while
// they fit; when together they are wider than the view, the columns whose title is wider than
// their cells are narrowed to their cells first (a title keeps its first character and "…"), then
// the widest columns, down to one width (a text that no longer fits ends in "…"). Refitted whenever the view
// applies the grid's widths or changes size.
void KeepColumnsInView(GridView* view);

// Fits the view's columns once (what KeepColumnsInView does on every change).
void FitColumnsIntoView(GridView& view);

}  // namespace kestrova
