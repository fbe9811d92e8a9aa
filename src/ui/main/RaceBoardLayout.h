#pragma once

#include <QRect>
#include <QSize>

namespace kestrova {

// The pixel geometry of the meeting calendar's race board. The designed arrangement (markers left
// of the race number, two text lines, the "My" mark at the top right of a row, three columns side
// by side, the notice line under the board) grows where the program's fonts need more room than
// the designed sizes give: each text line is one font line high plus its border, the second line
// starts under the first (their borders share one line), and the lines are as wide as the widest
// text they must hold.
class RaceBoardLayout {
public:
    // What the fonts need, in pixels (measured by the window).
    struct Needs {
        int textLineHeight = 0;  // one line of the race-text font
        int numberHeight = 0;    // one line of the race-number font
        int line1Width = 0;      // the widest race title
        int line2Width = 0;      // the widest post time, course and runner count
        int myWidth = 0;         // the "My" caption
        int headerHeight = 0;    // one line of the header font
    };

    explicit RaceBoardLayout(const Needs& needs);

    QRect header(int column) const;
    QRect line1(int column, int row) const;
    QRect line2(int column, int row) const;
    QRect number(int column, int row) const;
    QRect greenMarker(int column, int row) const;
    QRect redMarker(int column, int row) const;
    QRect my(int column, int row) const;
    QRect noticeBack() const;
    QRect notice() const;
    QSize client() const;

private:
    int rowTop(int row) const;

    int m_lineHeight;
    int m_lineWidth;
    int m_myWidth;
    int m_headerHeight;
    int m_rowPitch;
    int m_columnStep;
};

}  // namespace kestrova
