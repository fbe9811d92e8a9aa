// The stand-in IPAT site's purchase pages over plain HTTP: the confirmation stores the order, the
// receipt page checks every value, records the purchase before it answers, flags an order bought
// twice, refuses over the limit and applies the receipt faults.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <ctime>
#include <regex>
#include <string>

#include "IpatLogIn.h"
#include "sites/IpatStandIn.h"
#include "sites/SiteServer.h"

namespace kestrova::test {
namespace {

using sites::IpatStandIn;

// A form value percent-encoded.
std::string formValue(const std::string& text) {
    std::string out;
    const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

class IpatLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sites.start({sites::Site::Ipat}));
        state = IpatStandIn::of(sites.server(sites::Site::Ipat)->http());
        ASSERT_TRUE(state);
        state->set("now", "11:00");
        client = std::make_unique<httplib::Client>(sites.url(sites::Site::Ipat));
        headers = IpatLogIn(*client);
        ASSERT_FALSE(headers.empty());
    }
    std::string post(const std::string& path, const std::string& body) {
        auto res = client->Post(path, headers, body, "application/x-www-form-urlencoded");
        return res ? res->body : std::string("<no answer>");
    }
    // Shows a confirmation for the bets and returns its order id.
    std::string confirm(const std::string& bets) {
        const std::string page = post("/sb_confirm.cgi", "sb_bets=" + formValue(bets));
        std::smatch m;
        EXPECT_TRUE(std::regex_search(page, m, std::regex("name=\"sb_oid\" value=\"([^\"]+)\""))) << page;
        return m.size() > 1 ? m[1].str() : "";
    }
    std::string buy(const std::string& oid, const std::string& total,
                    const std::string& pin = IpatStandIn::kAnNo,
                    const IpatStandIn::Member& member = IpatStandIn::kMembers[0]) {
        const std::string i = member.kanyuNo, r = member.parsNo;
        return post("/pw_070_i.cgi", "i=" + i + "&p=" + pin + "&r=" + r + "&u=" + i + pin + r + "&s=" + total +
                                         "&sb_oid=" + oid);
    }

    sites::StandInSites sites;
    std::shared_ptr<IpatStandIn> state;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
};

const std::string kTwoBets = "中山(日)|11|馬連|通常|03-07|12;中山(日)|11|枠連|通常|3-3|2;";

TEST_F(IpatLedgerTest, ConfirmationShowsTheTotalAndReceiptRecordsOnce) {
    const std::string oid = confirm(kTwoBets);
    EXPECT_NE(post("/sb_confirm.cgi", "sb_bets=" + formValue(kTwoBets)).find("合計金額　1,400円"),
              std::string::npos);
    // Any wrong value is refused and nothing is recorded.
    EXPECT_EQ(buy(oid, "1300").find("受付番号"), std::string::npos);
    EXPECT_EQ(buy(oid, "1400", "0000").find("受付番号"), std::string::npos);
    EXPECT_EQ(buy("sb999", "1400").find("受付番号"), std::string::npos);
    EXPECT_TRUE(state->ledger().purchases().empty());

    const std::string page = buy(oid, "1400");
    EXPECT_NE(page.find("受付番号：0001 受付時刻：11:00:"), std::string::npos) << page;
    EXPECT_NE(page.find("受付ベット数：2"), std::string::npos);
    ASSERT_EQ(state->ledger().purchases().size(), 1u);
    const auto bets = state->ledger().bets();
    ASSERT_EQ(bets.size(), 2u);
    EXPECT_EQ(bets[1], (sites::LedgerBet{"中山(日)", "11", "枠連", "通常", "3-3", 2}));
    EXPECT_EQ(state->ledger().resubmitted(), 0);
    buy(oid, "1400");
    EXPECT_EQ(state->ledger().resubmitted(), 1);
}

// Each member's receipt numbers start again at 0001 each IPAT day (the switch "day"), as IPAT's
// do; the second member buys with its own numbers in the confirmation's form, never the first's.
TEST_F(IpatLedgerTest, ReceiptsStartAgainEachIpatDayForEachMember) {
    const IpatStandIn::Member& second = IpatStandIn::kMembers[1];
    auto firstClient = std::move(client);
    const httplib::Headers firstSession = headers;
    auto secondClient = std::make_unique<httplib::Client>(sites.url(sites::Site::Ipat));
    const httplib::Headers secondSession = IpatLogIn(*secondClient, second);
    ASSERT_FALSE(secondSession.empty());
    // The session of that member's client in use.
    auto as = [&](int member) {
        client.swap(member == 0 ? firstClient : secondClient);
        headers = member == 0 ? firstSession : secondSession;
    };
    const struct Step {
        int member;
        const char* day;
        const char* receipt;
    } steps[] = {{0, "20260321", "0001"}, {0, "20260321", "0002"}, {1, "20260321", "0001"},
                 {0, "20260322", "0001"}, {0, "20260321", "0003"}, {1, "20260321", "0002"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.day) + " member " + std::to_string(s.member));
        state->set("day", s.day);
        const IpatStandIn::Member& m = IpatStandIn::kMembers[s.member];
        as(s.member);
        const std::string page = buy(confirm(kTwoBets), "1400", m.anNo, m);
        as(s.member);
        EXPECT_NE(page.find(std::string("受付番号：") + s.receipt + " "), std::string::npos) << page;
        const auto purchases = state->ledger().purchases();
        ASSERT_FALSE(purchases.empty());
        EXPECT_EQ(purchases.back().member, m.inetId);
        EXPECT_EQ(purchases.back().day, s.day);
        EXPECT_EQ(purchases.back().receipt, s.receipt);
    }
    as(1);
    EXPECT_EQ(buy(confirm(kTwoBets), "1400").find("受付番号"), std::string::npos);
    as(1);
    client = std::move(firstClient);
}

// The value after a label cell of a page's table ("購入件数" -> "1件"); "" without one.
std::string CellAfter(const std::string& page, const std::string& label) {
    std::smatch m;
    return std::regex_search(page, m, std::regex("<td>" + label + "</td>\\s*<td>([^<]*)</td>")) ? m[1].str() : "";
}

// The balance page and the top page's limit are the logged-in member's, for the site's IPAT day:
// another member's purchases, and the member's own of another day, are not counted; the limit
// switch refuses by the member's own purchases of the day.
TEST_F(IpatLedgerTest, BalanceIsTheMembersOwnForTheDay) {
    const IpatStandIn::Member& second = IpatStandIn::kMembers[1];
    const httplib::Headers firstSession = headers;
    auto secondClient = std::make_unique<httplib::Client>(sites.url(sites::Site::Ipat));
    const httplib::Headers secondSession = IpatLogIn(*secondClient, second);
    ASSERT_FALSE(secondSession.empty());
    auto asSecond = [&] {
        client.swap(secondClient);
        headers = headers == firstSession ? secondSession : firstSession;
    };
    state->set("day", "20260322");
    ASSERT_NE(buy(confirm(kTwoBets), "1400").find("受付番号：0001"), std::string::npos);
    asSecond();
    ASSERT_NE(buy(confirm("中山(日)|11|単勝|通常|01|1;"), "100", second.anNo, second).find("受付番号：0001"),
              std::string::npos);
    asSecond();

    const struct Case {
        bool second;
        const char* day;
        const char* limit;
        const char* count;
        const char* spent;
    } cases[] = {
        {false, "20260322", "98,600円", "1件", "1,400円"},
        {true, "20260322", "99,900円", "1件", "100円"},
        {false, "20260323", "100,000円", "0件", "0円"},
        {true, "20260323", "100,000円", "0件", "0円"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + (c.second ? " second member" : " first member"));
        state->set("day", c.day);
        if (c.second) asSecond();
        const std::string balance = post("/pw_100_i.cgi", "");
        EXPECT_EQ(CellAfter(balance, "購入限度額"), c.limit);
        EXPECT_EQ(CellAfter(balance, "購入件数"), c.count);
        EXPECT_EQ(CellAfter(balance, "当日購入金額"), c.spent);
        EXPECT_NE(post("/sb_top.cgi", "").find(std::string("購入限度額 ") + c.limit), std::string::npos);
        if (c.second) asSecond();
    }

    // A limit of 1,000 yen a day: the second member's 100 yen of the day leave room for 900 more,
    // whatever the first member bought.
    state->set("day", "20260322");
    state->set("limit_yen", "1000");
    asSecond();
    EXPECT_NE(buy(confirm("中山(日)|11|単勝|通常|01|9;"), "900", second.anNo, second).find("受付番号：0002"),
              std::string::npos);
    EXPECT_NE(buy(confirm("中山(日)|11|単勝|通常|01|1;"), "100", second.anNo, second).find("購入限度額を超えました。"),
              std::string::npos);
    asSecond();
    EXPECT_EQ(state->ledger().refused(), 1);
}

TEST_F(IpatLedgerTest, LimitRefusesWithoutRecording) {
    state->set("limit_yen", "1000");
    const std::string page = buy(confirm(kTwoBets), "1400");
    EXPECT_NE(page.find("購入限度額を超えました。"), std::string::npos);
    EXPECT_TRUE(state->ledger().purchases().empty());
    EXPECT_EQ(state->ledger().refused(), 1);
}

// The receipt time is the site's clock's, seconds included: under a clock that reads hh:mm:46 the
// receipt says :46 (and a second or two more on a slow machine), not the machine's seconds; with
// now= the hour and minute are now='s and the seconds still the clock's. The ledger keeps the same.
TEST_F(IpatLedgerTest, ReceiptTimeIsTheClocksToTheSecond) {
    const struct Case {
        const char* now;
        int minuteOfDay;
    } cases[] = {{"", 11 * 60}, {"14:20", 14 * 60 + 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("now=") + c.now);
        state->set("now", c.now);
        // The clock read 11:00:00 46 seconds ago: it reads 11:00:46 now.
        const std::time_t read46 = std::time(nullptr);
        state->set("clock", "2026-03-22T11:00@" + std::to_string(static_cast<long long>(read46 - 46)));
        const std::string page = buy(confirm(kTwoBets), "1400");
        const long long late = static_cast<long long>(std::time(nullptr) - read46);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(page, m, std::regex("受付時刻：(\\d\\d):(\\d\\d):(\\d\\d)"))) << page;
        const long long second = std::stoll(m[1]) * 3600 + std::stoll(m[2]) * 60 + std::stoll(m[3]);
        EXPECT_GE(second, c.minuteOfDay * 60LL + 46) << m[0];
        EXPECT_LE(second, c.minuteOfDay * 60LL + 46 + late) << m[0];
        ASSERT_FALSE(state->ledger().purchases().empty());
        EXPECT_EQ("受付時刻：" + state->ledger().purchases().back().time, m[0].str());
    }
}

// The faults after the purchase: each one is recorded first.
TEST_F(IpatLedgerTest, ReceiptFaultsRecordFirst) {
    struct Case {
        const char* name;
        const char* value;
        const char* present;
        const char* absent;
    } cases[] = {
        {"receipt_no_h2", "1", "ご購入ありがとうございました。", "class=\"h2\""},
        {"receipt_no_count", "1", "受付時刻：", "受付ベット数："},
        {"receipt_with_limit", "1", "購入限度額を超えました。", nullptr},
        {"receipt_fewer", "1", "受付ベット数：1", nullptr},
        {"receipt_newline", "1", "\n        受付時刻：", nullptr},
        {"receipt_drop", "1", nullptr, "受付番号"},
    };
    size_t bought = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->resetSwitches();
        state->set("now", "11:00");
        state->set(c.name, c.value);
        const std::string page = buy(confirm(kTwoBets), "1400");
        if (c.present) {
            EXPECT_NE(page.find(c.present), std::string::npos) << page;
        }
        if (c.absent) {
            EXPECT_EQ(page.find(c.absent), std::string::npos) << page;
        }
        EXPECT_EQ(state->ledger().purchases().size(), ++bought);
    }
    EXPECT_EQ(state->ledger().purchases()[3].bets.size(), 1u);
}

}  // namespace
}  // namespace kestrova::test
