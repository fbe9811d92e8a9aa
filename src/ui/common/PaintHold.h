#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrova {

// Keeps a widget (and everything inside it) off the screen while it is changed in several steps:
// the screen goes on showing what it showed, and the widget is painted once, whole, when the hold
// ends. Before that paint the layouts still pending inside a widget of the main window are worked
// out, so that no part moves into place in a second paint. A widget whose updates were already off (an outer hold) is left alone;
// a widget deleted meanwhile is forgotten.
class PaintHold {
public:
    explicit PaintHold(QWidget* widget);
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

    // Works out the layouts inside `widget` whose change is still pending (their requests wait in
    // the event queue), so that the next paint shows them in place.
    static void settleLayouts(QWidget* widget);

private:
    QPointer<QWidget> m_widget;
};

}  // namespace kestrova
