#pragma once

namespace kestrova {

class GridView;

// Keeps every shown column of the purchase list inside its view, so that none is pushed off to
// the right whatever the list holds. The columns keep the widths their contents ask for while
// they fit; when together they are wider than the view, the widest columns are narrowed, down to
// one width but never narrower than their whole title, the amounts before the bet's own columns
// (number, mark, type, combination): a value that no longer fits ends in "…" and shows whole in
// its tooltip. Only when the titles alone are wider than the view are titles cut (to
// their first character and "…"). The room is the viewport's width less that of a vertical scroll
// bar, shown or not, so that a change of the view's height alone never changes a column. Refitted
// whenever the view applies the grid's widths or the room changes. The view asks its layout for
// the room of the widest rows (WidestRowsWidth), so that where the window can be that wide no
// value is cut.
void KeepColumnsInView(GridView* view);

// The width the list's view needs to show its widest rows of any bet type whole (each shown
// column as wide as its title or its widest possible text, a vertical scroll bar and the frame).
int WidestRowsWidth(GridView& view);

// Whether the cell's text is wider than its column leaves room for (it is shown ending in "…").
bool CellCut(GridView& view, int row, int col);

// Fits the view's columns once (what KeepColumnsInView does on every change), from the widths
// the grid asks for.
void FitColumnsIntoView(GridView& view);

// The room the columns are fitted into: the viewport's width, less that of the vertical scroll bar
// when the bar is not shown now.
int ListRoom(GridView& view);

}  // namespace kestrova
