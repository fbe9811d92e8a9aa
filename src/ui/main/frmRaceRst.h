#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "core/Grid.h"
#include "core/TextMeasurer.h"

class QMdiArea;
class QToolBar;

namespace kestrova {

class GridView;
class QtWindowRegistry;

// The race result view: the finishing order of the race CurRaceKey (GridRestLst) and its refunds
// (GridRest), fetched again through the data store (grid 4 of DataForm) when the view is created.
// A display only: it edits nothing and writes no file. It deletes itself when closed; the toolbar
// button "Close" closes it.
//
// The bet window opens it: it unloads a loaded view, makes sure grid 4 holds a result, creates a
// new view into RaceRstForm and shows it.
class frmRaceRst : public QWidget {
    Q_OBJECT
public:
    // `raceTitle` is the bet window's title of the race (the caption is "レース結果：" and it).
    // `lblGetCellWidth` measures cell texts when the columns are fitted; it must outlive the
    // view. With `mdi` the view is a child window of that area, at its top left corner.
    frmRaceRst(QtWindowRegistry& windows, TextMeasurer& lblGetCellWidth, std::string raceTitle,
               QMdiArea* mdi = nullptr);
    ~frmRaceRst() override;

    // Client width in twips; wider only when a fitted grid is wider.
    static constexpr int kClientWidth = 9345;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void InitF();
    void ToBar1_ButtonClick(const QString& key);
    // After a set-up that stopped: both grids with their headers and no line, placed.
    void ShowEmptyResult() noexcept;
    // Sizes and places the grids and the window from the grids' fitted sizes.
    void PlaceControls();
    // The frame that is moved and sized: the child window of the area, or the view itself.
    QWidget* frame();

    TextMeasurer& lblGetCellWidth;
    std::string m_raceTitle;
    Grid m_gridRestLst{2, 13, 1, 0};
    Grid m_gridRest{2, 12, 1, 0};
    QToolBar* ToBar1 = nullptr;
    GridView* GridRestLst = nullptr;
    GridView* GridRest = nullptr;
};

// The newest result view; the bet window sets it, and it is null again once that view is gone.
extern frmRaceRst* RaceRstForm;

}  // namespace kestrova
