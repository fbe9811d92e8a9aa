/*
 * Stores the table as one vector of cells per row, beside separate vectors for row heights, column
 * widths and column alignments. The row count is the size of m_cells, so code that adds, drops or
 * moves rows must do the same to m_rowHeights; the column count is held in m_cols. Edits of text,
 * rows and columns end in changed(), which calls the listener while redraw is on. Reads outside
 * the grid give defaults, but removing a row or placing the current cell there throws
 * std::out_of_range.
 */
#include "core/Grid.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kestrova {

namespace {
// text() and format() return references, so their answers for a cell outside the grid must outlive
// the call.
const std::string kEmpty;
const Grid::CellFormat kDefaultFormat;
}  // namespace

// The sizes must be set before the fixed counts, which are checked against them: with the default
// one fixed row, a grid of 0 rows throws.
Grid::Grid(int rows, int cols, int fixedRows, int fixedCols) {
    setCols(cols);
    setRows(rows);
    setFixedRows(fixedRows);
    setFixedCols(fixedCols);
}

void Grid::changed() {
    if (m_redraw && m_listener) m_listener();
}

void Grid::assignContents(Grid&& other) {
    // Taken out first, because the move assignment would replace it with the listener of `other`.
    std::function<void()> listener = std::move(m_listener);
    *this = std::move(other);  // the lifetime token is this grid's own (see Lifetime)
    m_listener = std::move(listener);
    // The redraw switch now in force is the one taken from `other`; when that was off, this call
    // stays silent.
    changed();
}

void Grid::swapContents(Grid& other) {
    // A swap with itself would lose the listener: `mine` takes it, `theirs` gets what is left, and
    // `theirs` is written back last.
    if (&other == this) return;
    std::function<void()> mine = std::move(m_listener);
    std::function<void()> theirs = std::move(other.m_listener);
    std::swap(*this, other);  // each lifetime token stays with its grid (see Lifetime)
    m_listener = std::move(mine);
    other.m_listener = std::move(theirs);
    changed();
    other.changed();
}

void Grid::setRows(int rows) {
    rows = std::max(rows, 0);
    m_cells.resize(static_cast<size_t>(rows));
    // New rows come without cells. inside() checks only the counts, so each row must be exactly
    // m_cols wide before it can be indexed.
    for (auto& r : m_cells) r.resize(static_cast<size_t>(m_cols));
    m_rowHeights.resize(static_cast<size_t>(rows), kDefaultRowHeight);
    // Fixed count and current row are pulled back into range: cutting 5 rows to 2 with the current
    // row at 4 moves it to 1. With no rows left it stays 0.
    if (m_fixedRows > rows) m_fixedRows = rows;
    if (m_row >= rows) m_row = std::max(rows - 1, 0);
    changed();
}

// Columns that stay keep their width and alignment. A column dropped and added again starts from
// the default width and alignment 0.
void Grid::setCols(int cols) {
    cols = std::max(cols, 0);
    m_cols = cols;
    for (auto& r : m_cells) r.resize(static_cast<size_t>(cols));
    m_colWidths.resize(static_cast<size_t>(cols), kDefaultColWidth);
    m_colAlignments.resize(static_cast<size_t>(cols), 0);
    if (m_fixedCols > cols) m_fixedCols = cols;
    if (m_col >= cols) m_col = std::max(cols - 1, 0);
    changed();
}

// `n` may equal rows(), which leaves no data rows. The listener is not told of this change.
void Grid::setFixedRows(int n) {
    if (n < 0 || n > rows()) throw std::out_of_range("Invalid FixedRows value");
    m_fixedRows = n;
}

void Grid::setFixedCols(int n) {
    if (n < 0 || n > m_cols) throw std::out_of_range("Invalid FixedCols value");
    m_fixedCols = n;
}

const std::string& Grid::text(int row, int col) const {
    if (!inside(row, col)) return kEmpty;
    return m_cells[row][col].text;
}

bool Grid::setText(int row, int col, std::string text) {
    if (!inside(row, col)) return false;
    m_cells[row][col].text = std::move(text);
    changed();
    return true;
}

void Grid::addItem(std::string_view tabbedText, int index) {
    std::vector<Cell> row(static_cast<size_t>(m_cols));
    size_t c = 0, start = 0;
    if (!tabbedText.empty()) {
        // With 3 columns, "a\tb" fills a and b and leaves the third cell empty, while "a\tb\tc\td"
        // drops d. After a trailing tab `start` equals the text's length, which substr accepts,
        // giving an empty part.
        while (c < row.size()) {
            const size_t tab = tabbedText.find('\t', start);
            row[c++].text = std::string(tabbedText.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
    }
    // An index outside the rows, rows() itself included, appends. An insert shifts later rows down
    // but leaves m_row and m_fixedRows as numbers, so they may then cover other rows.
    if (index < 0 || index >= rows()) {
        m_cells.push_back(std::move(row));
        m_rowHeights.push_back(kDefaultRowHeight);
    } else {
        m_cells.insert(m_cells.begin() + index, std::move(row));
        m_rowHeights.insert(m_rowHeights.begin() + index, kDefaultRowHeight);
    }
    changed();
}

void Grid::addRow(const std::vector<std::string>& texts) {
    std::vector<Cell> row(static_cast<size_t>(m_cols));
    for (size_t c = 0; c < row.size() && c < texts.size(); ++c) row[c].text = texts[c];
    m_cells.push_back(std::move(row));
    m_rowHeights.push_back(kDefaultRowHeight);
    changed();
}

// Removing a header row lowers m_fixedRows only when too few rows remain; otherwise the first data
// row moves up into the header.
void Grid::removeItem(int row) {
    if (row < 0 || row >= rows()) throw std::out_of_range("Subscript out of range");
    m_cells.erase(m_cells.begin() + row);
    m_rowHeights.erase(m_rowHeights.begin() + row);
    if (m_fixedRows > rows()) m_fixedRows = rows();
    if (m_row >= rows()) m_row = std::max(rows() - 1, 0);
    changed();
}

void Grid::clear() {
    for (auto& r : m_cells)
        for (auto& c : r) c = Cell{};
    changed();
}

const Grid::CellFormat& Grid::format(int row, int col) const {
    if (!inside(row, col)) return kDefaultFormat;
    return m_cells[row][col].format;
}

void Grid::setFormat(int row, int col, const CellFormat& format) {
    if (!inside(row, col)) return;
    m_cells[row][col].format = format;
    changed();
}

// Writes through the reference do not reach changed(), and resizing, removing or sorting rows can
// leave it dangling.
Grid::CellFormat& Grid::mutableFormat(int row, int col) {
    if (!inside(row, col)) throw std::out_of_range("Subscript out of range");
    return m_cells[row][col].format;
}

int Grid::rowHeight(int row) const {
    if (row < 0 || row >= rows()) return 0;
    return m_rowHeights[row];
}

void Grid::setRowHeight(int row, int twips) {
    if (row < 0 || row >= rows()) return;
    m_rowHeights[row] = twips;
    changed();
}

int Grid::colWidth(int col) const {
    if (col < 0 || col >= m_cols) return 0;
    return m_colWidths[col];
}

void Grid::setColWidth(int col, int twips) {
    if (col < 0 || col >= m_cols) return;
    m_colWidths[col] = twips;
    changed();
}

int Grid::colAlignment(int col) const {
    if (col < 0 || col >= m_cols) return 0;
    return m_colAlignments[col];
}

void Grid::setColAlignment(int col, int alignment) {
    if (col < 0 || col >= m_cols) return;
    m_colAlignments[col] = alignment;
    changed();
}

void Grid::setRow(int row) {
    if (row < 0 || row >= rows()) throw std::out_of_range("Invalid Row value");
    m_row = row;
}

void Grid::setCol(int col) {
    if (col < 0 || col >= m_cols) throw std::out_of_range("Invalid Col value");
    m_col = col;
}

std::string Grid::cellFontName() const {
    // In a grid without rows the current cell lies outside, so the default format applies and the
    // grid's own font is the answer.
    const auto& f = format(m_row, m_col);
    return f.fontName.empty() ? m_fontName : f.fontName;
}
float Grid::cellFontSize() const {
    const auto& f = format(m_row, m_col);
    return f.fontSize > 0 ? f.fontSize : m_fontSize;
}
bool Grid::cellFontBold() const { return format(m_row, m_col).bold; }
bool Grid::cellFontItalic() const { return format(m_row, m_col).italic; }

void Grid::setRedraw(bool on) {
    const bool wasOff = !m_redraw;
    m_redraw = on;
    // Changes made while redraw was off are not counted; this single call stands for them.
    // Switching on what is already on calls nothing.
    if (on && wasOff) changed();
}

void Grid::sortRows(
    const std::function<bool(const std::vector<std::string>& a, const std::vector<std::string>& b)>& less) {
    if (rows() <= m_fixedRows + 1) return;
    std::vector<std::pair<std::vector<std::string>, size_t>> keys;
    keys.reserve(m_cells.size() - m_fixedRows);
    // Each key pairs a copy of the row's texts with its old index. No cell moves until the sort is
    // done, so a `less` that throws leaves the grid as it was.
    for (size_t r = m_fixedRows; r < m_cells.size(); ++r) keys.emplace_back(rowTexts(static_cast<int>(r)), r);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<std::vector<Cell>> sorted;
    std::vector<int> heights;
    sorted.reserve(keys.size());
    // Rows are moved out in sorted order before being written back, since writing in place would
    // overwrite rows still to be moved. With one fixed row and C, A, B in rows 1 to 3, the old
    // indexes come as 2, 3, 1. Heights travel with their rows; the current row number does not
    // follow.
    for (const auto& k : keys) {
        sorted.push_back(std::move(m_cells[k.second]));
        heights.push_back(m_rowHeights[k.second]);
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        m_cells[m_fixedRows + i] = std::move(sorted[i]);
        m_rowHeights[m_fixedRows + i] = heights[i];
    }
    changed();
}

std::vector<std::string> Grid::rowTexts(int row) const {
    std::vector<std::string> out;
    if (row < 0 || row >= rows()) return out;
    out.reserve(static_cast<size_t>(m_cols));
    for (const auto& c : m_cells[row]) out.push_back(c.text);
    return out;
}

}  // namespace kestrova
