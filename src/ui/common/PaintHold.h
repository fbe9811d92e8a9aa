#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrova {

// Keeps a widget (and everything inside it) off the screen while it is changed in several steps:
// the screen goes on showing what it showed, and the widget is painted once, whole, when the hold
// ends. Before that paint every layout still pending is worked out, so that no part moves into
// place in a second paint. A widget whose updates were already off (an outer hold) is left alone;
// a widget deleted meanwhile is forgotten.
class PaintHold {
public:
    explicit PaintHold(QWidget* widget);
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

    // Works out every layout whose change is still pending (their requests wait in the event
    // queue), so that the next paint shows them in place.
    static void settleLayouts();

private:
    QPointer<QWidget> m_widget;
};

}  // namespace kestrova
