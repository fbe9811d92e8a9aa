#pragma once

#include <string>
#include <vector>

namespace kestrova {

// One data row of the horse table as the user-mark expansion reads it: the horse-number cell and
// the three mark cells "①", "②", "③" (a mark counts when its text, trimmed, is not empty).
struct UserMarkRow {
    std::string horseNumber;
    std::string mark1;
    std::string mark2;
    std::string mark3;
};

// What the user-mark expansion needs of the rest of the bet window; the window implements it.
class UserMarkHost {
public:
    virtual ~UserMarkHost() = default;
    // The horse table's data rows (rows 1 to the last), in table order.
    virtual std::vector<UserMarkRow> userMarkRows() = 0;
    // Unticks "出馬表を拡張する" and lays the horse table out compact.
    virtual void compactHorseTable() = 0;
    // The walk over the table makes data row `row` (1-based) the current row, and the horse-number
    // column its current column when a mark of that row is read.
    virtual void walkHorseTable(int row, bool markRead) = 0;
    // The purchase list's set command: adds the lines of `TxtKUMI` to the list.
    virtual void cmdFIX_Click() = 0;
};

}  // namespace kestrova
