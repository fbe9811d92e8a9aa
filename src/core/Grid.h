#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The table that stands in for the grid control: rows and columns of text cells, of which the
// first fixed rows and fixed columns are headers; per-cell colours and font; row heights and
// column widths in twips; a current cell; a redraw switch. It is both the in-memory table of the
// data store and, through a model in the UI layer, a window's display. Rows and columns count
// from 0; a grid of one row holds no data (its headers are in row 0).
class Grid {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;  // "use the grid's colour"
    static constexpr int kDefaultRowHeight = 240;            // twips
    static constexpr int kDefaultColWidth = 960;              // twips

    struct CellFormat {
        uint32_t backColor = kDefaultColor;  // RGB, red in the lowest byte
        uint32_t foreColor = kDefaultColor;
        std::string fontName;  // empty: the grid's font
        float fontSize = 0;    // 0: the grid's font size
        bool bold = false;
        bool italic = false;
        int alignment = -1;  // -1: the column's alignment
        bool operator==(const CellFormat&) const = default;
    };

    Grid(int rows = 2, int cols = 2, int fixedRows = 1, int fixedCols = 1);

    int rows() const { return static_cast<int>(m_cells.size()); }
    int cols() const { return m_cols; }
    // Fewer rows drop the rows at the end (texts of the rows kept stay); more add empty rows.
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // Cell text; reading outside the grid gives "" (writing outside is ignored and returns false).
    const std::string& text(int row, int col) const;
    bool setText(int row, int col, std::string text);
    const std::string& TextMatrix(int row, int col) const { return text(row, col); }

    // Appends a row (or inserts it before `index`) whose cells take the tab-separated parts of
    // `tabbedText` from column 0.
    void addItem(std::string_view tabbedText = {}, int index = -1);
    // Appends a row with these texts from column 0 (extra texts beyond the columns are dropped).
    void addRow(const std::vector<std::string>& texts);
    void removeItem(int row);
    // Empties every cell (texts and formats) and keeps the row and column counts.
    void clear();

    const CellFormat& format(int row, int col) const;
    void setFormat(int row, int col, const CellFormat& format);
    CellFormat& mutableFormat(int row, int col);

    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int colAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // The grid's own font.
    const std::string& fontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    void setFont(std::string name, float size) {
        m_fontName = std::move(name);
        m_fontSize = size;
    }

    // The current cell.
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    // The font of the current cell, as the measuring of column widths reads it.
    std::string cellFontName() const;
    float cellFontSize() const;
    bool cellFontBold() const;
    bool cellFontItalic() const;

    // The control's own size, in twips.
    int height() const { return m_height; }
    int width() const { return m_width; }
    void setHeight(int twips) { m_height = twips; }
    void setWidth(int twips) { m_width = twips; }

    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

    // Sorts the data rows (below the fixed rows) by a key; stable.
    void sortRows(const std::function<bool(const std::vector<std::string>& a, const std::vector<std::string>& b)>& less);
    // The texts of one row.
    std::vector<std::string> rowTexts(int row) const;

    // Takes every cell, size and setting of `other` but keeps this grid's change listener and
    // lifetime, so that a view bound to this grid stays bound; the listener hears of it once.
    void assignContents(Grid&& other);
    // Trades every cell, size and setting with `other`; each grid keeps its own change listener
    // and lifetime, and each listener hears of it once.
    void swapContents(Grid& other);

    // Called after changes while redraw is on (the UI model refreshes its view).
    void setChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
    // Expires when this grid is destroyed, so a view that outlives its grid can tell.
    std::weak_ptr<const char> lifetime() const { return m_lifetime.token; }

private:
    struct Cell {
        std::string text;
        CellFormat format;
    };
    bool inside(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < m_cols; }
    void changed();

    std::vector<std::vector<Cell>> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    std::vector<int> m_colAlignments;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0;
    int m_col = 0;
    int m_height = 0;
    int m_width = 0;
    bool m_redraw = true;
    std::string m_fontName = "MS UI Gothic";
    float m_fontSize = 9;
    std::function<void()> m_listener;

    // A fresh token per grid object, also for copies.
    struct Lifetime {
        std::shared_ptr<const char> token = std::make_shared<const char>('\0');
        Lifetime() = default;
        Lifetime(const Lifetime&) : Lifetime() {}
        Lifetime& operator=(const Lifetime&) { return *this; }
    };
    Lifetime m_lifetime;
};

}  // namespace kestrova
