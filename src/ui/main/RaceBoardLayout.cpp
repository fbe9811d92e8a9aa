#include "ui/main/RaceBoardLayout.h"

#include <algorithm>

namespace kestrova {

namespace {

// The designed board in pixels (twips / 15), column A.
constexpr int kGreenLeft = 8, kRedLeft = 16, kNumberLeft = 24, kNumberWidth = 41, kMarkerWidth = 9;
constexpr int kLineLeft = 64, kLineWidth = 169, kLine1Height = 21, kLine2Height = 17;
constexpr int kMyWidth = 25;
constexpr int kHeaderTop = 80, kHeaderHeight = 17;
constexpr int kFirstRowTop = 104, kRowGap = 7;  // rows 600 twips apart, 495 high
constexpr int kColumnGap = 7;                   // column B starts 7 px right of column A's end
constexpr int kNoticeGap = 7, kNoticeHeight = 25, kNoticeInset = 8, kBottomMargin = 6, kRightMargin = 8;
constexpr int kBorders = 2;      // a label's single border, top and bottom
constexpr int kLineRoom = 4;     // a text line's border and one pixel of room, above and below
constexpr int kTextPadding = 6;  // room left and right of a line's text

}  // namespace

RaceBoardLayout::RaceBoardLayout(const Needs& n) {
    m_lineHeight = std::max({kLine1Height, n.textLineHeight + kLineRoom});
    m_myWidth = std::max(kMyWidth, n.myWidth + kTextPadding);
    // The "My" mark lies over the right end of line 1.
    m_lineWidth =
        std::max({kLineWidth, n.line2Width + kTextPadding, n.line1Width + kTextPadding + m_myWidth});
    m_headerHeight = std::max(kHeaderHeight, n.headerHeight + kBorders);
    const int block =
        std::max({2 * m_lineHeight - 1, n.numberHeight + kBorders, kLine1Height + kLine2Height - 5});
    m_rowPitch = block + kRowGap;
    m_columnStep = kLineLeft + m_lineWidth - kGreenLeft + kColumnGap;
}

int RaceBoardLayout::rowTop(int row) const {
    const int shift = std::max(0, m_headerHeight - kHeaderHeight);
    return kFirstRowTop + shift + m_rowPitch * row;
}

QRect RaceBoardLayout::header(int column) const {
    return {kNumberLeft + m_columnStep * column, kHeaderTop, kLineLeft + m_lineWidth - kNumberLeft,
            m_headerHeight};
}

QRect RaceBoardLayout::line1(int column, int row) const {
    return {kLineLeft + m_columnStep * column, rowTop(row), m_lineWidth, m_lineHeight};
}

QRect RaceBoardLayout::line2(int column, int row) const {
    // Starts on line 1's bottom border: one separator between the two lines.
    return {kLineLeft + m_columnStep * column, rowTop(row) + m_lineHeight - 1, m_lineWidth, m_lineHeight};
}

QRect RaceBoardLayout::number(int column, int row) const {
    return {kNumberLeft + m_columnStep * column, rowTop(row), kNumberWidth, m_rowPitch - kRowGap};
}

QRect RaceBoardLayout::greenMarker(int column, int row) const {
    return {kGreenLeft + m_columnStep * column, rowTop(row), kMarkerWidth, m_rowPitch - kRowGap};
}

QRect RaceBoardLayout::redMarker(int column, int row) const {
    return {kRedLeft + m_columnStep * column, rowTop(row), kMarkerWidth, m_rowPitch - kRowGap};
}

QRect RaceBoardLayout::my(int column, int row) const {
    const QRect l = line1(column, row);
    return {l.right() + 1 - m_myWidth, l.top(), m_myWidth, m_lineHeight};
}

QRect RaceBoardLayout::noticeBack() const {
    const int top = rowTop(11) + m_rowPitch - kRowGap + kNoticeGap;
    return {kNumberLeft, top, client().width() - kNumberLeft - kNoticeInset, kNoticeHeight};
}

QRect RaceBoardLayout::notice() const {
    const QRect back = noticeBack();
    return {back.left(), back.top() + kNoticeInset, back.width(), kNoticeHeight};
}

QSize RaceBoardLayout::client() const {
    const int width = kLineLeft + m_columnStep * 2 + m_lineWidth + kRightMargin;
    const int top = rowTop(11) + m_rowPitch - kRowGap + kNoticeGap;
    return {width, top + kNoticeInset + kNoticeHeight + kBottomMargin};
}

}  // namespace kestrova
