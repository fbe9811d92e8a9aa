#pragma once

#include <QScrollArea>

namespace kestrova {

// A scroll area that asks for the whole of its content: its size hint is the content's, not
// capped as QScrollArea's is, so a window opens showing all of it where there is room; where
// there is less, the content scrolls inside it. Its minimum is a few lines of text, so it never
// holds its window larger than the room it is given.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace kestrova
