#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrova {

// Keeps a widget (and everything inside it) off the screen while it is changed in several steps:
// the screen goes on showing what it showed, and the widget is painted once, whole, when the hold
// ends. Before that paint the layouts still pending inside a widget of the main window are worked
// out, so that no part moves into place in a second paint. A widget whose updates were already
// off (an outer hold) is left alone; a widget deleted meanwhile is forgotten.
class PaintHold {
public:
    // How the paint at the end is asked for.
    enum class Release {
        // As Qt does it: every part inside asks for a paint of its own besides the widget's.
        EveryPart,
        // The widget and only the parts that paint all of their own area (the others are painted
        // with the part around them): each part is painted once. Qt's way paints the opaque parts
        // of a widget shown again twice, once on their own and once with what lies around them.
        // For a widget that holds only ordinary widgets (no web view or other surface of its own).
        OpaqueParts,
    };

    explicit PaintHold(QWidget* widget, Release release = Release::EveryPart);
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

    // Works out the layouts inside `widget` whose change is still pending (their requests wait in
    // the event queue), so that the next paint shows them in place.
    static void settleLayouts(QWidget* widget);

private:
    static void allowUpdates(QWidget* widget);

    QPointer<QWidget> m_widget;
    Release m_release;
};

}  // namespace kestrova
