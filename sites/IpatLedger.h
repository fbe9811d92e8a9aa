#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::sites {

// One bet as the stand-in IPAT site received it from the vote page.
struct LedgerBet {
    std::string jyo;      // the meeting's option text, "中山(日)"
    std::string race;     // "11"
    std::string siki;     // "馬連"
    std::string method;   // "通常"
    std::string numbers;  // the ticked numbers joined by "-" in the order of the boxes ("03-07")
    int units = 0;        // 100-yen units

    bool operator==(const LedgerBet&) const = default;
    bool operator<(const LedgerBet& o) const;
};

// A confirmation the site showed and may still be bought: its bets and total.
struct LedgerOrder {
    std::string oid;
    std::string session;
    std::vector<LedgerBet> bets;
    long long totalYen = 0;
};

// One purchase the site recorded (before it answered the receipt page).
struct LedgerPurchase {
    std::string member;   // the buying member's INET-ID
    std::string day;      // the IPAT day it was bought on, "yyyymmdd"
    std::string receipt;  // four digits, in order of the member's purchases that day, from 0001
    std::string time;     // "HH:MM:SS"
    std::string oid;
    std::string session;
    long long totalYen = 0;
    std::vector<LedgerBet> bets;
    bool resubmitted = false;  // the same order was bought before
};

// The stand-in IPAT site's record of orders and purchases, shared between its server threads and
// the tests that read it.
class IpatLedger {
public:
    // Stores an order shown on a confirmation page and returns its id.
    std::string addOrder(const std::string& session, std::vector<LedgerBet> bets);
    std::optional<LedgerOrder> order(const std::string& oid) const;

    // Records a purchase of the order by `member` on IPAT day `day` and returns it: its receipt
    // number counts the member's purchases of the day, starting again at 0001 each day as IPAT's
    // do. An order bought before is recorded again and flagged.
    LedgerPurchase buy(const LedgerOrder& order, const std::string& member, const std::string& day,
                       const std::string& time);
    // Counts a purchase refused for the limit.
    void countRefused();

    std::vector<LedgerPurchase> purchases() const;
    // The number and sum of the purchases `member` (an INET-ID) made on IPAT day `day`.
    struct DayTotal {
        int count = 0;
        long long yen = 0;
    };
    DayTotal dayTotal(const std::string& member, const std::string& day) const;
    // Every bet of every purchase, in order.
    std::vector<LedgerBet> bets() const;
    int resubmitted() const;
    int refused() const;
    int votePages() const;
    void countVotePage();
    // The sum of every purchase, of every member and day.
    long long boughtYen() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, LedgerOrder> m_orders;
    std::vector<LedgerPurchase> m_purchases;
    int m_nextOrder = 1;
    int m_refused = 0;
    int m_votePages = 0;
};

}  // namespace kestrova::sites
