/*
 * Keeps orders in a map by id and purchases in a list in the order they were bought. An order goes
 * in through addOrder(), is looked up with order() and is passed to buy(), which leaves it in the
 * map, so it can be bought again. Sums and counts of purchases are worked out from the list at
 * each call. Each method of the ledger takes the one mutex, which is not recursive, so none may
 * call another while holding it; results are copies that stay valid after the lock is gone.
 */
#include "sites/IpatLedger.h"

#include <cstdio>
#include <tuple>

namespace kestrova::sites {

// Compares the same fields as ==, so bets that are equal are also equivalent in a sort or a set.
bool LedgerBet::operator<(const LedgerBet& o) const {
    return std::tie(jyo, race, siki, method, numbers, units) <
           std::tie(o.jyo, o.race, o.siki, o.method, o.numbers, o.units);
}

std::string IpatLedger::addOrder(const std::string& session, std::vector<LedgerBet> bets) {
    std::lock_guard lock(m_mutex);
    LedgerOrder o;
    o.oid = "sb" + std::to_string(m_nextOrder++);
    o.session = session;
    // Summed before the bets are moved away: 3 and 2 units make 500 yen.
    for (const auto& b : bets) o.totalYen += 100LL * b.units;
    o.bets = std::move(bets);
    m_orders[o.oid] = o;
    return o.oid;
}

std::optional<LedgerOrder> IpatLedger::order(const std::string& oid) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_orders.find(oid);
    if (it == m_orders.end()) return std::nullopt;
    return it->second;
}

LedgerPurchase IpatLedger::buy(const LedgerOrder& order, const std::string& member, const std::string& day,
                               const std::string& time) {
    std::lock_guard lock(m_mutex);
    LedgerPurchase p;
    int ofDay = 1;
    // Starts at 1 for this purchase, so after two earlier ones the receipt is "0003".
    for (const auto& earlier : m_purchases) ofDay += earlier.member == member && earlier.day == day ? 1 : 0;
    char receipt[8];
    std::snprintf(receipt, sizeof receipt, "%04d", ofDay % 10000);
    p.member = member;
    p.day = day;
    p.receipt = receipt;
    p.time = time;
    p.oid = order.oid;
    p.session = order.session;
    p.totalYen = order.totalYen;
    p.bets = order.bets;
    // Must run before push_back, or the purchase would find itself.
    for (const auto& earlier : m_purchases)
        if (earlier.oid == order.oid) p.resubmitted = true;
    m_purchases.push_back(p);
    return p;
}

void IpatLedger::countRefused() {
    std::lock_guard lock(m_mutex);
    ++m_refused;
}

std::vector<LedgerPurchase> IpatLedger::purchases() const {
    std::lock_guard lock(m_mutex);
    return m_purchases;
}

IpatLedger::DayTotal IpatLedger::dayTotal(const std::string& member, const std::string& day) const {
    std::lock_guard lock(m_mutex);
    DayTotal total;
    for (const auto& p : m_purchases)
        if (p.member == member && p.day == day) {
            ++total.count;
            total.yen += p.totalYen;
        }
    return total;
}

std::vector<LedgerBet> IpatLedger::bets() const {
    std::lock_guard lock(m_mutex);
    std::vector<LedgerBet> all;
    for (const auto& p : m_purchases) all.insert(all.end(), p.bets.begin(), p.bets.end());
    return all;
}

int IpatLedger::resubmitted() const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& p : m_purchases) n += p.resubmitted ? 1 : 0;
    return n;
}

int IpatLedger::refused() const {
    std::lock_guard lock(m_mutex);
    return m_refused;
}

int IpatLedger::votePages() const {
    std::lock_guard lock(m_mutex);
    return m_votePages;
}

void IpatLedger::countVotePage() {
    std::lock_guard lock(m_mutex);
    ++m_votePages;
}

long long IpatLedger::boughtYen() const {
    std::lock_guard lock(m_mutex);
    long long sum = 0;
    for (const auto& p : m_purchases) sum += p.totalYen;
    return sum;
}

// m_nextOrder is left alone, so an id given out before is not used again for another order.
void IpatLedger::clear() {
    std::lock_guard lock(m_mutex);
    m_orders.clear();
    m_purchases.clear();
    m_refused = 0;
    m_votePages = 0;
}

}  // namespace kestrova::sites
