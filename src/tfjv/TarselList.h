#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

class frmDG;
class TextMeasurer;

// The strongest-axis list of one meeting day without its window: the grid GridTarselLst, the
// unfiltered rows it is filtered from, the three filters, and the horse checks and comments that
// it shares with the bet window through the per-race horse-tick files.
//
// Grid columns: 0 RaceKey1, 1 RaceKey2, 2 horse number as in the axis data ("05") (all hidden),
// 3 racecourse, 4 race, 5 horse number, 6 horse name (green when checked), 7 win base odds,
// 8 base popularity, 9 the cleaned Tarsel items (one per line), 10 check flag, 11 comment
// (hidden).
class TarselList {
public:
    static constexpr int kCols = 12;
    static constexpr int kColName = 6, kColFlag = 10, kColComment = 11;
    static constexpr uint32_t kShade = 0xE6E6E6;    // RGB(230,230,230)
    static constexpr uint32_t kChecked = 0x00FF00;  // 65280, green
    static constexpr int kOddsItems = 999;          // the bound lists hold 1 to 999
    static constexpr const char* kAllItems = " 全て";
    static constexpr const char* kInfo =
        " Tarsel内容一覧　　　　　％は左から勝率 連対率 複勝率 単回収率 複回収率";

    using Row = std::array<std::string, kCols>;

    // `measure` fits the column widths (as the hidden measuring label did).
    explicit TarselList(TextMeasurer& measure);

    // One "|"-separated part of the axis text as the list shows it: "[Brendal]" and then every
    // "[" and "]" removed, cut after the last "%" (nothing without one), and "　" appended.
    static std::string CleanItem(const std::string& part);
    // The entry of bound position `index` (0 to 998): the number index + 1 right-aligned in four.
    static std::string OddsItemText(int index);

    // The horse name of horse `horseNo` of race `raceKey` from the race card (grid 3): the runner
    // row of that race whose horse number (column 3) has the same value; "" when there is none.
    static std::string BameiSrh(const Grid& raceCards, const std::string& raceKey,
                                const std::string& horseNo);
    // "odds:popularity" of the horse from the pre-race analysis table (grid 80, titles in row 0);
    // "" when the horse is not there.
    static std::string KJNOZSrh(const Grid& preData, const std::string& raceKey, const std::string& horseNo);

    // The first fill: the rows of `day` (yyyymmdd) of the axis data (grid 82), names from the race
    // card (grid 3, every race), odds and popularity from the analysis data (grid 80, may be null
    // or empty). Builds the content filter's entries, selects " 全て", applies the day's horse
    // checks (loaded here from the tick files) and keeps the unfiltered rows.
    void Open(const std::string& day, const Grid& raceCards, const Grid* preData, const Grid& axis);
    // Open with the grids of the data store: grid 3 is reloaded for every race (CurRaceKey is
    // put back afterwards, whatever happens).
    void OpenFromStore(const std::string& day, frmDG& store);

    // The filter button. False (with the message, the list unchanged) when the bounds contradict.
    bool cmd_FIL_Click();

    // A click on a cell: toggles the check of a data row's name cell (asking first when a comment
    // would be lost). Nothing for other cells and rows without a horse.
    void GridTarselLst_Click(int row, int col);
    // The right button on a data row's name cell: asks for the comment in the input box (Cancel
    // answers "" and so deletes the comment).
    void GridTarselLst_RightClick(int row, int col);
    // The comment shown as the tooltip of a cell: the comment over a checked name cell, else "".
    std::string tooltipAt(int row, int col) const;

    // Closing: writes the changed checks back into the tick files (re-read first, so that what the
    // bet window saved meanwhile is kept for every horse the list did not change) and stores the
    // bound positions. False when a tick file could not be written (the user is told).
    bool Form_Unload();

    Grid& grid() { return m_grid; }
    const Grid& grid() const { return m_grid; }
    const std::vector<Row>& rows() const { return m_rows; }
    const std::string& day() const { return m_day; }
    // The window's caption: "yyyy年mm月dd日(aaa)　Tarsel一覧".
    std::string caption() const;

    // The filters (what the combo boxes and the check box show).
    std::vector<std::string> contentItems;  // " 全て" first
    std::string contentFilter = kAllItems;
    int lowerIndex = 0;  // position in the bound list, 0 to 998
    int upperIndex = 998;
    bool checkedOnly = false;
    // Set when the bound message asked for the focus on the lower bound; the window clears it.
    bool focusLower = false;

private:
    void layout();
    void writeRow(int gridRow, const Row& row);
    void finish(bool paintChecks);
    void readBounds();
    void UMemToGrid();
    // Sets the memory entries of the row's race: rebuilt from the race's runners in horse-number
    // order when the race has no entries, carrying the flags and comments it held, then the row's
    // flag and comment. False when the race card has no such runner.
    bool GridToUMem(int row);
    bool applyToMemory(const std::string& key1, const std::string& key2, int horse, int16_t flag,
                       const std::string& comment);
    void setCheck(int row, bool on, const std::string& comment);
    // True when the race card lists the horse among the race's runners.
    bool hasRunner(const std::string& key1, const std::string& key2, int horse) const;
    // True for the name cell of a row whose horse the race card lists; a horse it does not list
    // is told (its check could not be stored).
    bool checkable(int row, int col) const;
    // The row's race and horse number, false when the row has no horse.
    bool rowHorse(int row, std::string& key1, std::string& key2, int& horse) const;

    TextMeasurer& m_measure;
    Grid m_grid{2, kCols, 1, 0};
    std::vector<Row> m_rows;
    std::string m_day;
    // Runner numbers of every race of the day, in horse-number order, keyed by RaceKey1 + RaceKey2.
    std::map<std::string, std::vector<int>> m_runners;
    // What the list changed: race (RaceKey1 + "|" + RaceKey2) -> horse -> flag and comment.
    std::map<std::string, std::map<int, std::pair<int16_t, std::string>>> m_changes;
};

}  // namespace kestrova
