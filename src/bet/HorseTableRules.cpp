/*
 * Sorts the runner grid and applies the user's marks, ticks and checks to it. The state lives in
 * the grid cells themselves, apart from the SortFlags that the caller keeps. SetCHAKUK addresses
 * rows by horse number and therefore sorts first; the methods that take a row use it as the table
 * currently stands. RowHasHorse is the test ToggleTick makes before it marks a row.
 */
#include "bet/HorseTableRules.h"

#include <vector>

#include "bet/HorseTable.h"
#include "core/Currency.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

// Texts that read as numbers sort before those that do not (kept in their order).
void sortNumeric(Grid& t, int col, bool descending) {
    RedrawPause pause(t);
    t.sortRows([col, descending](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        const auto va = ParseCurrency(a[col]);
        const auto vb = ParseCurrency(b[col]);
        if (!va || !vb) return va.has_value() && !vb.has_value();
        // Descending swaps the operands instead of negating the result: negation would call equal
        // values less than each other and break the strict ordering a sort comparison needs.
        return descending ? *vb < *va : *va < *vb;
    });
}

// Keeps empty items: "5,,3" gives three, and an empty text gives one blank item, which is why
// SetCHAKUK tests for empty lists before calling.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

}  // namespace

void SortByHorseNumber(Grid& table) {
    sortNumeric(table, sbh::kOrder, false);
}

bool HeaderSort(Grid& table, int col, SortFlags& flags) {
    if (col <= sbh::kSystemMark) {
        SortByHorseNumber(table);
        flags.fill(0);
        return true;
    }
    int flag = -1, key = col;
    switch (col) {
        case sbh::kWinOdds: flag = 0; break;
        case sbh::kWinBase: flag = 1; break;
        case sbh::kPlaceOdds: flag = 2; break;
        case sbh::kPlaceBase: flag = 3; break;
        case sbh::kOrvel: flag = 4; key = sbh::kOrvelSort; break;
        default: return false;
    }
    // A first click finds flag 0 and sorts ascending (flag 1), the second sorts descending (2),
    // the third ascending again. The flags of the other columns keep their values.
    const bool descending = flags[flag] == 1;
    sortNumeric(table, key, descending);
    flags[flag] = descending ? 2 : 1;
    return true;
}

bool SetCHAKUK(Grid& table, const std::string& ck1, const std::string& ck2, const std::string& ck3,
               const std::string& sgn) {
    const int last = table.rows() - 1;
    std::array<std::vector<int>, 3> ticks;
    const std::string* lists[] = {&ck1, &ck2, &ck3};
    for (int k = 0; k < 3; ++k) {
        if (lists[k]->empty()) continue;
        for (const std::string& item : splitComma(*lists[k])) {
            const auto n = ParseWholeNumber(Trim(item), 1, last);
            // ParseWholeNumber rounds decimals, so the separate test for a point keeps "2.5" from
            // ticking horse 2.
            if (!n || Trim(item).find('.') != std::string::npos) {
                AppLog.ErrorLog("frmKaime:SetCHAKUK<<horse \"" + item + "\" is not a horse row of the table>>");
                return false;
            }
            ticks[k].push_back(static_cast<int>(*n));
        }
    }
    const std::vector<std::string> marks = sgn.empty() ? std::vector<std::string>{} : splitComma(sgn);
    if (static_cast<int>(marks.size()) > last) {
        AppLog.ErrorLog("frmKaime:SetCHAKUK<<" + std::to_string(marks.size()) + " marks for " + std::to_string(last) +
                        " horses>>");
        return false;
    }
    // From here on row n holds horse n, so the numbers collected above serve as row indexes.
    // Nothing has been written before this point, which is what leaves the table untouched on the
    // error returns.
    SortByHorseNumber(table);
    RedrawPause pause(table);
    for (int r = 1; r <= last; ++r) {
        for (int c = sbh::kUserMark; c <= sbh::kTick3; ++c) table.setText(r, c, "");
    }
    for (int k = 0; k < 3; ++k) {
        for (int n : ticks[k]) table.setText(n, sbh::kTick1 + k, sbh::kTick);
    }
    // Mark k belongs to row k + 1, below the header. With fewer marks than horses the remaining
    // rows stay blank.
    for (size_t k = 0; k < marks.size(); ++k) table.setText(static_cast<int>(k) + 1, sbh::kUserMark, marks[k]);
    return true;
}

bool RowHasHorse(const Grid& table, int row) {
    const std::string horse = Trim(table.text(row, sbh::kHorse));
    return !horse.empty() && horse != "取消";
}

bool ToggleTick(Grid& table, int row, int col) {
    // The range test has to precede RowHasHorse, which reads the row without checking it.
    if (row < 1 || row >= table.rows() || col < sbh::kTick1 || col > sbh::kTick3) return false;
    if (!RowHasHorse(table, row)) {
        table.setText(row, col, "");
        return false;
    }
    table.setText(row, col, table.text(row, col).empty() ? sbh::kTick : "");
    return true;
}

// The name cell's back colour is the record of the check, so repainting that column changes which
// horses count as checked.
bool IsChecked(const Grid& table, int row) {
    return table.format(row, sbh::kName).backColor == sbhcolor::kGreen;
}

void SetChecked(Grid& table, int row, bool checked) {
    auto f = table.format(row, sbh::kName);
    f.backColor = checked ? sbhcolor::kGreen : sbhcolor::kWhite;
    table.setFormat(row, sbh::kName, f);
}

std::string UncheckQuestion(const std::string& comment) {
    return "馬チェックコメントがありますが馬チェックをオフにしてよろしいですか？\r\n\r\nコメントは 『" + comment + "』 です";
}

// The text tells the user that Cancel deletes the comment, so the caller has to treat Cancel as a
// deletion.
std::string CommentPrompt(int row, const std::string& horseName) {
    return std::to_string(row) + ". " + horseName +
           " のコメントを入力してください。\r\n\r\nコメントの削除は＜キャンセル＞をクリックして下さい。";
}

std::string AxisInfoText(const std::string& info) {
    std::string out;
    for (char ch : info) {
        if (ch == ']') {
            out += "]\r\n";
        } else if (ch == '|') {
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    return out + "\r\n\r\n左から 勝率 連対率 複勝率 単回収率 複回収率(%)";
}

std::string MenuBetHorse(const Grid& table, int row) {
    const auto horse = ParseWholeNumber(Trim(table.text(row, sbh::kHorse)), 1, 18);
    const auto order = ParseWholeNumber(table.text(row, sbh::kOrder), 1, 18);
    if (!horse || !order || *horse != *order) {
        AppLog.ErrorLog("frmKaime:GridSBH_MouseDown<<row " + std::to_string(row) + ": horse number \"" +
                        table.text(row, sbh::kHorse) + "\" is not the row's horse \"" + table.text(row, sbh::kOrder) +
                        "\">>");
        return {};
    }
    // One-digit numbers are padded: 7 gives "07", 12 stays "12".
    const std::string two = std::to_string(*horse);
    return two.size() == 1 ? "0" + two : two;
}

}  // namespace kestrova
