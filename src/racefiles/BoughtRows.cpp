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

std::string PurchaseAccountCell(const std::string& slot, const std::string& dayKey,
                                const std::string& member) {
    if (dayKey.empty() || member.empty()) return slot;
    return slot + "/" + dayKey + "/" + member;
}

std::string AccountSlot(const std::string& cell) {
    return cell.substr(0, cell.find('/'));
}

namespace {
bool hasDayAndMember(const BoughtRow& r) {
    return r.account.find('/') != std::string::npos;
}

// The row as a row written before days and members were recorded would carry it.
BoughtRow bareSlot(BoughtRow r) {
    r.account = AccountSlot(r.account);
    return r;
}
}  // namespace

std::vector<bool> PairBoughtRows(const std::vector<BoughtRow>& bets, const std::vector<BoughtRow>& rows) {
    // Exact pairs first: same member, IPAT day, account, receipt and bet (or both in the old form).
    std::map<BoughtRow, int> present;
    for (const BoughtRow& r : rows)
        if (IsIpatReceipt(r.receipt)) ++present[r];
    std::vector<bool> held(bets.size(), false);
    bool left = false;
    for (size_t k = 0; k < bets.size(); ++k) {
        auto it = IsIpatReceipt(bets[k].receipt) ? present.find(bets[k]) : present.end();
        if (it != present.end() && it->second > 0) {
            --it->second;
            held[k] = true;
        } else {
            left = left || IsIpatReceipt(bets[k].receipt);
        }
    }
    if (!left) return held;
    // Then a side that does not tell its day and member pairs by slot, receipt and bet with what
    // is left of the other form.
    std::map<BoughtRow, int> oldForm, newForm;
    for (const auto& [r, n] : present)
        if (n > 0) (hasDayAndMember(r) ? newForm : oldForm)[bareSlot(r)] += n;
    for (size_t k = 0; k < bets.size(); ++k) {
        if (held[k] || !IsIpatReceipt(bets[k].receipt)) continue;
        auto& other = hasDayAndMember(bets[k]) ? oldForm : newForm;
        auto it = other.find(bareSlot(bets[k]));
        if (it != other.end() && it->second > 0) {
            --it->second;
            held[k] = true;
        }
    }
    return held;
}

}  // namespace kestrova
