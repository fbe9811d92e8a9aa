#include "racefiles/BoughtRows.h"

#include <map>

#include "racefiles/PurchaseRecord.h"

namespace kestrova {

bool IsIpatReceipt(const std::string& receipt) {
    return !receipt.empty() && receipt != "0000" && receipt != "9999" &&
           receipt.find_first_not_of("0123456789") == std::string::npos;
}

std::string StakeDigits(const std::string& stake) {
    std::string out;
    for (char c : stake)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

BoughtRow BoughtRowOf(const std::vector<std::string>& cells, const std::string& account,
                      const std::string& receipt) {
    using namespace kaime;
    auto cell = [&cells](int c) { return c < static_cast<int>(cells.size()) ? cells[c] : std::string(); };
    return {account, receipt, cell(kSikiCd), cell(kKumi), StakeDigits(cell(kStake))};
}

BoughtRow BoughtRowOf(const std::vector<std::string>& cells) {
    using namespace kaime;
    auto cell = [&cells](int c) { return c < static_cast<int>(cells.size()) ? cells[c] : std::string(); };
    return BoughtRowOf(cells, cell(kAccount), cell(kReceipt));
}

BoughtRow BoughtRowOf(const Grid& grid, int row) {
    using namespace kaime;
    return {grid.text(row, kAccount), grid.text(row, kReceipt), grid.text(row, kSikiCd),
            grid.text(row, kKumi), StakeDigits(grid.text(row, kStake))};
}

std::vector<bool> PairBoughtRows(const std::vector<BoughtRow>& bets, const std::vector<BoughtRow>& rows) {
    std::map<BoughtRow, int> present;
    for (const BoughtRow& r : rows)
        if (IsIpatReceipt(r.receipt)) ++present[r];
    std::vector<bool> held;
    held.reserve(bets.size());
    for (const BoughtRow& b : bets) {
        auto it = IsIpatReceipt(b.receipt) ? present.find(b) : present.end();
        const bool found = it != present.end() && it->second > 0;
        if (found) --it->second;
        held.push_back(found);
    }
    return held;
}

}  // namespace kestrova
