#include "racefiles/BoughtRows.h"

#include <map>

#include "core/Encoding.h"
#include "core/ProgramClock.h"
#include "racefiles/ListFile.h"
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
                      const std::string& receipt, const std::string& voteDay) {
    using namespace kaime;
    auto cell = [&cells](int c) { return c < static_cast<int>(cells.size()) ? cells[c] : std::string(); };
    return {account,
            receipt,
            cell(kSikiCd),
            cell(kKumi),
            StakeDigits(cell(kStake)),
            voteDay,
            cell(kRaceKey1) + cell(kRaceKey2)};
}

BoughtRow BoughtRowOf(const std::vector<std::string>& cells) {
    using namespace kaime;
    auto cell = [&cells](int c) { return c < static_cast<int>(cells.size()) ? cells[c] : std::string(); };
    return BoughtRowOf(cells, cell(kAccount), cell(kReceipt), DayKeyOfTimeText(cell(kVoteTime)));
}

BoughtRow BoughtRowOf(const Grid& grid, int row) {
    using namespace kaime;
    return {grid.text(row, kAccount),
            grid.text(row, kReceipt),
            grid.text(row, kSikiCd),
            grid.text(row, kKumi),
            StakeDigits(grid.text(row, kStake)),
            DayKeyOfTimeText(grid.text(row, kVoteTime)),
            grid.text(row, kRaceKey1) + grid.text(row, kRaceKey2)};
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

// The IPAT day of a row: the one its account cell names, or for a row of the earlier form the
// date of its vote time.
std::string ipatDay(const BoughtRow& r) {
    if (!hasDayAndMember(r)) return r.voteDay;
    const size_t a = r.account.find('/');
    return r.account.substr(a + 1, r.account.find('/', a + 1) - a - 1);
}

// A row or bet that can be a purchase's at all: an IPAT receipt and an IPAT day.
bool isPurchase(const BoughtRow& r) {
    return IsIpatReceipt(r.receipt) && ipatDay(r).size() == 8;
}

// The purchase and bet as a row of its own form tells them: the account cell, which holds the day
// and member, or the bare slot with the day of its vote time.
BoughtRow ownForm(BoughtRow r) {
    r.voteDay = hasDayAndMember(r) ? std::string() : r.voteDay;
    return r;
}

// The purchase and bet as a row of the earlier form tells them: slot, day, receipt and bet.
BoughtRow slotAndDay(BoughtRow r) {
    r.voteDay = ipatDay(r);
    r.account = AccountSlot(r.account);
    return r;
}
}  // namespace

std::vector<bool> PairBoughtRows(const std::vector<BoughtRow>& bets, const std::vector<BoughtRow>& rows,
                                 Pairing pairing) {
    // Exact pairs first: both of the same form, with the same account cell and IPAT day.
    std::map<BoughtRow, int> present;
    for (const BoughtRow& r : rows)
        if (isPurchase(r)) ++present[ownForm(r)];
    std::vector<bool> held(bets.size(), false);
    bool left = false;
    for (size_t k = 0; k < bets.size(); ++k) {
        if (!isPurchase(bets[k])) continue;
        auto it = present.find(ownForm(bets[k]));
        if (it != present.end() && it->second > 0) {
            --it->second;
            held[k] = true;
        } else {
            left = true;
        }
    }
    if (!left || pairing == Pairing::OwnForm) return held;
    // Then a side of the earlier form pairs with what is left of the other form by slot, day,
    // receipt and bet.
    std::map<BoughtRow, int> oldForm, newForm;
    for (const auto& [r, n] : present)
        if (n > 0) (hasDayAndMember(r) ? newForm : oldForm)[slotAndDay(r)] += n;
    for (size_t k = 0; k < bets.size(); ++k) {
        if (held[k] || !isPurchase(bets[k])) continue;
        auto& other = hasDayAndMember(bets[k]) ? oldForm : newForm;
        auto it = other.find(slotAndDay(bets[k]));
        if (it != other.end() && it->second > 0) {
            --it->second;
            held[k] = true;
        }
    }
    return held;
}

std::vector<BoughtRow> PurchaseListRows(const std::string& raceKey, std::string_view bytes) {
    std::vector<BoughtRow> rows;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = Cp932ToUtf8(bytes.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF, or a bare LF
        if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Purchase, raceKey).empty())
            rows.push_back(BoughtRowOf(ListFile::SplitRecord(line)));
        start = end + 1;
    }
    return rows;
}

}  // namespace kestrova
