// The sample weeks agree with themselves across the stand-ins: over every race of both weeks the
// IPAT site closes its sales before the post time on the race card and accepts no vote after it,
// every refund's popularity is one the field allows, and odds pages are final only once the
// race's result is out.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "IpatLogIn.h"
#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"
#include "sites/IpatStandIn.h"
#include "sites/SiteServer.h"
#include "sites/StandInWeek.h"

namespace kestrova::test {
namespace {

using sites::IpatStandIn;

const char* const kSampleDays[] = {"20260314", "20260315", "20260321", "20260322"};

// The stand-in clock's switch value: `day` ("yyyymmdd") at `minute` of the day, from now on.
std::string ClockAt(const std::string& day, int minute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s-%s-%sT%02d:%02d@%lld", day.substr(0, 4).c_str(),
                  day.substr(4, 2).c_str(), day.substr(6, 2).c_str(), minute / 60, minute % 60,
                  static_cast<long long>(std::time(nullptr)));
    return buf;
}

std::string Hhmm(int minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minute / 60, minute % 60);
    return buf;
}

// The texts of the cells of every row of every table of a page.
std::vector<std::vector<std::string>> TableRows(const std::string& page, const char* charset) {
    HtmlDocument doc;
    doc.load(page, charset);
    std::vector<std::vector<std::string>> out;
    for (const HtmlElement* table : doc.getElementsByTagName("table"))
        for (const HtmlElement* row : table->rows()) {
            std::vector<std::string> cells;
            for (const HtmlElement* cell : row->cells()) cells.push_back(Trim(cell->innerText()));
            out.push_back(std::move(cells));
        }
    return out;
}

class IpatSaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sites.start({sites::Site::Ipat}));
        state = IpatStandIn::of(m_sites.server(sites::Site::Ipat)->http());
        ASSERT_TRUE(state);
        client = std::make_unique<httplib::Client>(m_sites.url(sites::Site::Ipat));
        headers = IpatLogIn(*client);
        ASSERT_FALSE(headers.empty());
    }
    std::string post(const std::string& path, const httplib::Params& params) {
        auto res = client->Post(path, headers, params);
        return res ? res->body : std::string("<no answer>");
    }
    // The confirmation of one 100-yen win bet; its order id, "" when the site refused it.
    std::string confirm(const std::string& jyo, int race) {
        const std::string page =
            post("/sb_confirm.cgi", {{"sb_bets", jyo + "|" + std::to_string(race) + "|単勝|通常|01|1;"}});
        std::smatch m;
        return std::regex_search(page, m, std::regex("name=\"sb_oid\" value=\"([^\"]+)\"")) ? m[1].str() : "";
    }
    // Buys a confirmed order; whether the site took it.
    bool buy(const std::string& oid) {
        const std::string i = IpatStandIn::kKanyuNo, p = IpatStandIn::kAnNo, r = IpatStandIn::kParsNo;
        const size_t before = state->ledger().purchases().size();
        const std::string page = post(
            "/pw_070_i.cgi", {{"i", i}, {"p", p}, {"r", r}, {"u", i + p + r}, {"s", "100"}, {"sb_oid", oid}});
        const bool bought = page.find("受付番号：") != std::string::npos;
        EXPECT_EQ(state->ledger().purchases().size(), before + (bought ? 1 : 0)) << page;
        return bought;
    }
    // The top page's race tables by racecourse: rows レース, 締切時刻, 発走時刻, 発売状況.
    std::map<std::string, std::vector<std::vector<std::string>>> raceTables() {
        const std::string page = post("/sb_top.cgi", {});
        std::map<std::string, std::vector<std::vector<std::string>>> out;
        std::smatch m;
        std::string rest = page;
        while (std::regex_search(
            rest, m,
            std::regex("<h4>([^<]+)</h4>[\\s\\S]*?(<table class=\"sb_races\">[\\s\\S]*?</table>)"))) {
            out[m[1].str()] = TableRows(m[2].str(), "UTF-8");
            rest = m.suffix();
        }
        return out;
    }

    sites::StandInSites m_sites;
    std::shared_ptr<IpatStandIn> state;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
};

// Every race of both sample weeks under the clock on its day: the top page lists it with the post
// time of the race card and a closing time before it, on sale until the closing time; a vote is
// taken up to the minute before the closing time, and neither confirmed nor bought from then on,
// also when it was confirmed while the race was still on sale.
TEST_F(IpatSaleTest, EveryRaceOfTheSampleClosesBeforeItsPostTimeOnTheCard) {
    int races = 0;
    for (const char* day : kSampleDays) {
        SCOPED_TRACE(day);
        const std::vector<sites::WeekRace> card = sites::ReadWeekDay(m_sites.options(), day);
        ASSERT_EQ(card.size(), 36u);
        const std::string weekday =
            std::string(day) < "20260315" || std::string(day) == "20260321" ? "土" : "日";
        state->set("clock", ClockAt(day, 8 * 60));
        const auto morning = raceTables();
        ASSERT_EQ(morning.size(), 3u);
        for (const sites::WeekRace& race : card) {
            const std::string course = race.meeting.substr(race.meeting.find("回") + 3, 6);
            SCOPED_TRACE(course + std::to_string(race.number()) + "R");
            ASSERT_EQ(morning.count(course), 1u);
            const auto& table = morning.at(course);
            ASSERT_EQ(table.size(), 4u);
            ASSERT_EQ(table[0].at(race.number()), std::to_string(race.number()) + "R");
            const std::string closing = table[1].at(race.number());
            EXPECT_EQ(table[2].at(race.number()), Hhmm(race.postMinute));
            EXPECT_LT(closing, Hhmm(race.postMinute));
            EXPECT_GE(closing, Hhmm(race.postMinute - 5)) << "a few minutes before the post time";
            EXPECT_EQ(table[3].at(race.number()), "発売");
            const int closingMinute = std::stoi(closing.substr(0, 2)) * 60 + std::stoi(closing.substr(3));

            const std::string jyo = course + "(" + weekday + ")";
            state->set("clock", ClockAt(day, closingMinute - 1));
            EXPECT_EQ(raceTables()[course][3].at(race.number()), "発売");
            EXPECT_TRUE(buy(confirm(jyo, race.number())));
            const std::string late = confirm(jyo, race.number());
            ASSERT_FALSE(late.empty());
            for (int minute : {closingMinute, race.postMinute, race.postMinute + 10}) {
                state->set("clock", ClockAt(day, minute));
                EXPECT_EQ(raceTables()[course][3].at(race.number()), "締切") << Hhmm(minute);
                EXPECT_EQ(confirm(jyo, race.number()), "") << Hhmm(minute);
            }
            EXPECT_FALSE(buy(late))
                << "an order confirmed before the closing time, bought after the post time";
            ++races;
        }
    }
    EXPECT_EQ(races, 4 * 36);
}

// The site's day is the clock's: the meetings of the card of that day, with its weekday.
TEST_F(IpatSaleTest, TheSiteSellsTheMeetingsOfTheClocksDay) {
    const struct {
        const char* day;
        std::vector<std::string> labels;
    } cases[] = {
        {"20260314",
         {"第02回  中山競馬  第05日  （土）", "第01回  中京競馬  第01日  （土）",
          "第01回  阪神競馬  第07日  （土）"}},
        {"20260322",
         {"第02回  中山競馬  第08日  （日）", "第01回  中京競馬  第04日  （日）",
          "第01回  阪神競馬  第10日  （日）"}},
        {"20260323", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        state->set("clock", ClockAt(c.day, 9 * 60));
        const std::string page = post("/sb_top.cgi", {});
        std::vector<std::string> labels;
        std::smatch m;
        std::string rest = page;
        while (std::regex_search(rest, m, std::regex("<h3>([^<]+)</h3>"))) {
            labels.push_back(m[1].str());
            rest = m.suffix();
        }
        EXPECT_EQ(labels, c.labels);
    }
}

// The h3 labels of the meetings in a tab of the top page ("sb_prev" for 前日発売, "sb_today" for
// 当日発売), with the number of races that tab shows on sale and closed.
struct SalesTab {
    std::vector<std::string> labels;
    int onSale = 0, closed = 0;
};
SalesTab TabOf(const std::string& page, const std::string& id) {
    SalesTab tab;
    std::smatch m;
    if (!std::regex_search(page, m, std::regex("<template id=\"" + id + "\">([\\s\\S]*?)</template>"))) return tab;
    const std::string content = m[1].str();
    const std::regex label("<h3>([^<]+)</h3>");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), label); it != std::sregex_iterator(); ++it)
        tab.labels.push_back((*it)[1].str());
    const auto count = [&](const std::string& text) {
        int n = 0;
        for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) ++n;
        return n;
    };
    tab.onSale = count("<td>発売</td>");
    tab.closed = count("<td>締切</td>");
    return tab;
}

// As IPAT, the site sells a race day's races from 17:00 of the day before: on Saturday evening
// Sunday's races are on sale (under 前日発売, in the vote page's meetings, confirmed and bought)
// besides Saturday's still open, each race until its own closing time; the receipts of a purchase
// made ahead and of one made on the day are numbered in their own IPAT days.
TEST_F(IpatSaleTest, ARaceDaysRacesAreSoldFromTheEveningBefore) {
    const std::vector<std::string> sunday = {"第02回  中山競馬  第08日  （日）", "第01回  中京競馬  第04日  （日）",
                                             "第01回  阪神競馬  第10日  （日）"};
    const std::vector<std::string> saturday = {"第02回  中山競馬  第07日  （土）", "第01回  中京競馬  第03日  （土）",
                                               "第01回  阪神競馬  第09日  （土）"};
    const struct Case {
        const char* day;
        int minute;
        const char* jyo;
        int race;
        bool onSale;
        std::vector<std::string> ahead;  // the meetings under 前日発売
        const char* receipt;             // of a purchase bought, with its day
    } cases[] = {
        {"20260321", 16 * 60 + 59, "中山(日)", 1, false, {}, nullptr},
        {"20260321", 17 * 60, "中山(日)", 1, true, sunday, "20260321/0001"},
        {"20260321", 18 * 60, "中山(日)", 11, true, sunday, "20260321/0002"},
        {"20260321", 18 * 60, "阪神(日)", 12, true, sunday, "20260321/0003"},
        {"20260321", 18 * 60, "中山(土)", 12, false, sunday, nullptr},
        {"20260320", 17 * 60, "中京(土)", 1, true, saturday, "20260320/0001"},
        {"20260322", 10 * 60, "中山(日)", 11, true, {}, "20260322/0001"},
        {"20260322", 18 * 60, "中山(日)", 12, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + Hhmm(c.minute) + " " + c.jyo + std::to_string(c.race) + "R");
        state->set("clock", ClockAt(c.day, c.minute));
        const std::string top = post("/sb_top.cgi", {});
        const SalesTab ahead = TabOf(top, "sb_prev");
        EXPECT_EQ(ahead.labels, c.ahead);
        EXPECT_EQ(ahead.onSale, 12 * static_cast<int>(c.ahead.size())) << "every race sold ahead is on sale";
        EXPECT_EQ(ahead.closed, 0);
        // The vote page offers the meeting (its own option value) with the race when it is on sale.
        const std::string vote = post("/pw_050_i.cgi", {});
        const size_t text = vote.find(std::string("\">") + c.jyo + "</option>");
        const size_t value = text == std::string::npos ? text : vote.rfind("<option value=\"", text);
        const std::string key = value == std::string::npos ? "" : vote.substr(value + 15, text - value - 15);
        std::smatch races;
        const bool listed = !key.empty() && std::regex_search(vote, races, std::regex("'" + key + "': \\[([^\\]]*)\\]"));
        EXPECT_EQ(listed && races[1].str().find("'" + std::to_string(c.race) + "'") != std::string::npos, c.onSale)
            << key;
        const std::string oid = confirm(c.jyo, c.race);
        EXPECT_EQ(!oid.empty(), c.onSale);
        if (!c.receipt) continue;
        ASSERT_TRUE(buy(oid));
        const sites::LedgerPurchase bought = state->ledger().purchases().back();
        EXPECT_EQ(bought.day + "/" + bought.receipt, c.receipt);
    }
    // Saturday evening still shows Saturday's own meetings under 当日発売, every race closed.
    state->set("clock", ClockAt("20260321", 18 * 60));
    const SalesTab today = TabOf(post("/sb_top.cgi", {}), "sb_today");
    EXPECT_EQ(today.labels, saturday);
    EXPECT_EQ(today.onSale, 0);
}

// Without the clock the site keeps Japan's time of day and date, whatever zone the machine is set
// to (here one eight hours behind UTC, seventeen behind Japan).
TEST_F(IpatSaleTest, WithoutTheClockTheSiteKeepsJapansTime) {
    const char* old = std::getenv("TZ");
    const std::string oldTz = old ? old : "";
    setenv("TZ", "PST8PDT", 1);
    tzset();
    const auto japan = [] {
        const std::time_t t = std::time(nullptr) + 9 * 3600;
        std::tm tm{};
        gmtime_r(&t, &tm);
        char day[16];
        std::strftime(day, sizeof day, "%Y%m%d", &tm);
        return std::make_pair(std::string(day), tm.tm_hour * 60 + tm.tm_min);
    };
    const auto before = japan();
    const int minute = state->nowMinutes();
    const std::string day = state->dayKey();
    const auto after = japan();
    if (old)
        setenv("TZ", oldTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_TRUE(minute == before.second || minute == after.second) << minute;
    EXPECT_TRUE(day == before.first || day == after.first) << day;
}

// ---- the JRA stand-in's refunds and odds --------------------------------------------------------

class JraSampleTest : public ::testing::Test {
protected:
    void start(const std::string& clock) {
        m_sites.stop();
        m_sites.options().switches.clear();
        if (!clock.empty()) m_sites.options().switches["clock"] = clock;
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        client = std::make_unique<httplib::Client>(m_sites.url(sites::Site::Jra));
    }
    // The page answering a code, as UTF-8; "" when there is none.
    std::string page(const std::string& access, const std::string& code) {
        auto res = client->Post("/JRADB/" + access, httplib::Params{{"cname", code}});
        return res && res->status == 200 ? Cp932ToUtf8(res->body) : std::string();
    }
    // The codes of a meeting's list page that begin with `race` (the page's race links).
    std::vector<std::string> links(const std::string& access, const std::string& meetingCode,
                                   const std::string& race) {
        std::vector<std::string> out;
        const std::string list = page(access, meetingCode);
        std::smatch m;
        std::string rest = list;
        while (std::regex_search(rest, m, std::regex("doAction\\('/JRADB/" + access + "', '([^']+)'\\)"))) {
            if (m[1].str().rfind(race, 0) == 0) out.push_back(m[1].str());
            rest = m.suffix();
        }
        return out;
    }

    sites::StandInSites m_sites;
    std::unique_ptr<httplib::Client> client;
};

// The meetings of a day of the card: the meeting part of their page codes (racecourse, year,
// meeting and day) with the date.
std::set<std::string> MeetingsOf(const sites::SiteOptions& options, const std::string& day) {
    std::set<std::string> out;
    for (const sites::WeekRace& race : sites::ReadWeekDay(options, day)) {
        const std::string& k = race.raceKey;
        out.insert(k.substr(8, 2) + k.substr(0, 4) + k.substr(10, 4) + k.substr(0, 8));
    }
    return out;
}

long long Combinations(long long n, int k) {
    long long c = 1;
    for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
    return c;
}

// Every refund of every race of both weeks (the sale day's real result page among them) gives a
// popularity that the field of starters allows for its bet type, and the result table's
// popularity column stays within the starters too.
TEST_F(JraSampleTest, EveryRefundsPopularityIsPossibleForItsField) {
    ASSERT_NO_FATAL_FAILURE(start(ClockAt("20260323", 12 * 60)));
    int races = 0;
    for (const char* day : kSampleDays) {
        for (const std::string& meeting : MeetingsOf(m_sites.options(), day)) {
            const std::vector<std::string> codes =
                links("accessS.html", "pw01srl00" + meeting + "/00", "pw01sde");
            ASSERT_EQ(codes.size(), 12u) << day << " " << meeting;
            for (const std::string& code : codes) {
                SCOPED_TRACE(code);
                const std::string result = page("accessS.html", code);
                ASSERT_FALSE(result.empty());
                HtmlDocument doc;
                doc.load(result, "UTF-8");
                long long n = 0;
                std::map<int, int> inBracket;
                std::vector<int> tablePopularity;
                for (const HtmlElement* cell : doc.getElementsByTagName("td")) {
                    if (cell->className() != "place" || !IsNumeric(Trim(cell->innerText()))) continue;
                    ++n;
                    const HtmlElement* row = cell->parent();
                    for (const HtmlElement* c : row->cells()) {
                        if (c->className() == "waku")
                            for (const HtmlElement* img : c->getElementsByTagName("img"))
                                ++inBracket[std::stoi(img->getAttribute("alt").substr(3, 1))];
                        if (c->className() == "pop")
                            tablePopularity.push_back(std::stoi(Trim(c->innerText())));
                    }
                }
                ASSERT_GE(n, 3);
                long long brackets = 0;  // the bracket pairs the starters allow
                for (const auto& [a, ca] : inBracket)
                    for (const auto& [b, cb] : inBracket)
                        if (a < b || (a == b && ca >= 2)) ++brackets;
                const std::map<std::string, long long> limits = {
                    {"win", n},
                    {"place", n},
                    {"wakuren", brackets},
                    {"wide", Combinations(n, 2)},
                    {"umaren", Combinations(n, 2)},
                    {"umatan", n * (n - 1)},
                    {"trio", Combinations(n, 3)},
                    {"tierce", n * (n - 1) * (n - 2)},
                };
                std::set<std::string> seen;
                for (const HtmlElement* item : doc.getElementsByTagName("li")) {
                    const auto limit = limits.find(item->className());
                    if (limit == limits.end()) continue;
                    seen.insert(limit->first);
                    for (const HtmlElement* div : item->getElementsByTagName("div")) {
                        if (div->className() != "pop") continue;
                        const std::string text = Trim(div->innerText());
                        const int popularity = std::stoi(text);
                        EXPECT_GE(popularity, 1) << limit->first << " " << text;
                        EXPECT_LE(popularity, limit->second)
                            << limit->first << " " << text << " of " << n << " starters";
                    }
                }
                EXPECT_EQ(seen.size(), limits.size());
                EXPECT_EQ(static_cast<long long>(tablePopularity.size()), n);
                for (int p : tablePopularity) EXPECT_LE(p, n);
                ++races;
            }
        }
    }
    EXPECT_EQ(races, 4 * 36);
}

// An odds page's caption: "最終オッズ" once the race's result is out, before it the time of the
// odds followed by "現在オッズ" (the generated pages and the sale day's real 中山11R pages alike).
TEST_F(JraSampleTest, OddsPagesAreFinalOnlyOnceTheResultIsOut) {
    const std::string nakayama11Win = "pw151ouS306202602081120260322Z/95";
    const std::string nakayama11Trifecta = "pw158ouS306202602081120260322Z/31";
    const struct {
        const char* clock;  // "" : no clock
        std::string code;
        const char* caption;
    } cases[] = {
        {"2026-03-22T12:40", "pw151ouS306202602080620260322Z/00", "12時40分現在オッズ"},  // 中山6R, 12:45
        {"2026-03-22T12:50", "pw151ouS306202602080620260322Z/00", "最終オッズ"},
        {"2026-03-22T15:00", nakayama11Win, "15時00分現在オッズ"},
        {"2026-03-22T15:00", nakayama11Trifecta, "15時00分現在オッズ"},
        {"2026-03-22T15:35", nakayama11Win, "最終オッズ"},
        {"", nakayama11Win, "最終オッズ"},
        {"", nakayama11Trifecta, "最終オッズ"},
        {"", "pw151ou1006202602070620260321Z/00", "最終オッズ"},  // the Saturday before the sale day
        {"2026-03-14T10:00", "pw151ou1006202602050620260314Z/00", "10時00分現在オッズ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + " " + c.code);
        std::string clock = c.clock;
        if (!clock.empty()) clock += "@" + std::to_string(static_cast<long long>(std::time(nullptr)));
        ASSERT_NO_FATAL_FAILURE(start(clock));
        const std::string odds = page("accessO.html", c.code);
        ASSERT_FALSE(odds.empty());
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(odds, m, std::regex("<div class=\"cell time\"><strong>([^<]*)</strong>")));
        EXPECT_EQ(m[1].str(), c.caption);
    }
}

}  // namespace
}  // namespace kestrova::test
