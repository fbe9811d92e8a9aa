// The stand-in IPAT site: the entry page, the INET-ID and log-in pages, the notice page, the top
// page with its sales tabs, status, meetings and race tables (the race card's, IpatTimetable.h), and
// the two balance pages. Pages are UTF-8 and indented like the real site's, so a page's DOM holds
// blank text between its elements. The switches are those of IpatStandIn.h; they are read at each
// request, so tests can flip them while the site runs.
//
// Every page after the log-in needs the session cookie "sb_sid" of a logged-in session; without
// one the entry page is answered.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/Currency.h"
#include "sites/IpatPageKit.h"
#include "sites/IpatStandIn.h"
#include "sites/IpatTimetable.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

namespace ipat_kit {

// Body and head go in as they stand, so each brings its own indentation and line ends.
std::string page(const std::string& title, const std::string& body, const std::string& head) {
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n  <head>\n    <meta charset=\"UTF-8\">\n    <title>" + title +
           "</title>\n" + head + "  </head>\n  <body>\n" + body + "  </body>\n</html>\n";
}

void html(httplib::Response& res, const std::string& text) { res.set_content(text, "text/html; charset=UTF-8"); }

// A hit counts only at the start of a cookie's name. In "xsb_sid=1; sb_sid=ab" the first hit
// follows an 'x' and is passed over; the second follows a blank and gives "ab".
std::string sessionOf(const httplib::Request& req) {
    const std::string cookies = req.get_header_value("Cookie");
    const std::string key = "sb_sid=";
    size_t at = 0;
    while ((at = cookies.find(key, at)) != std::string::npos) {
        if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
            const size_t start = at + key.size();
            const size_t end = cookies.find(';', start);
            return cookies.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        at += key.size();
    }
    return {};
}

// The result starts as false, so a request whose session does not reach the callback counts as not
// logged in.
bool ipatLoggedIn(IpatStandIn& state, const httplib::Request& req) {
    bool ok = false;
    state.withSession(sessionOf(req), [&](IpatStandIn::Session& s) { ok = s.loggedIn; });
    return ok;
}

std::string param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}


void sendHung(IpatStandIn& state, httplib::Response& res, const std::string& switchName) {
    // The head of a page, then one blank every 200 ms until the reader goes away (at most two
    // minutes): the page never finishes loading.
    const std::string hung = state.value(switchName);
    // The provider runs after this function has returned, so the two strings are captured by
    // value. The state is captured by reference and must outlive the response.
    res.set_chunked_content_provider("text/html; charset=UTF-8",
                                     [&state, hung, switchName](size_t offset, httplib::DataSink& sink) {
                                         // The first call sends the head and returns, and httplib
                                         // calls again with a higher offset, which leads to the
                                         // loop below.
                                         if (offset == 0) {
                                             const std::string start = "<!DOCTYPE html>\n<html lang=\"ja\">\n  <head>\n";
                                             return sink.write(start.data(), start.size());
                                         }
                                         // Until the reader goes away, the switch is turned off, or two minutes have passed.
                                         for (int i = 0; i < 600 && state.value(switchName) == hung; ++i) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                             if (!sink.write(" ", 1)) return false;
                                         }
                                         // Returning false breaks the response off, so the reader
                                         // doesn't see a regular end of the page.
                                         return false;
                                     });
}

void sendDropped(httplib::Response& res) {
    // Announces a body, sends part of it and closes the connection.
    res.set_content_provider(4096, "text/html; charset=UTF-8", [](size_t, size_t, httplib::DataSink& sink) {
        // These 33 bytes fall short of the 4096 announced, and returning false makes httplib give
        // up the connection instead of waiting for the rest.
        const std::string part = "<!DOCTYPE html>\n<html lang=\"ja\">\n";
        sink.write(part.data(), part.size());
        return false;
    });
}

}  // namespace ipat_kit

namespace {

using namespace ipat_kit;

using State = std::shared_ptr<IpatStandIn>;

// Takes minutes since midnight, zero or more: 605 gives "10:05", and 1500 wraps past midnight to
// "01:00".
std::string hhmm(int minutes) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    return buf;
}

std::string entryPage(IpatStandIn& state) {
    // While this switch is on the page has no form at all, so a reader has to recognise the closed
    // state by the missing form or by the text.
    if (state.on("closed"))
        return page("IPAT", "    <div class=\"sb_message\">\n"
                            "      <p>誠に申し訳ありませんが、ただいまの時間帯は、投票のお申込みを受け付けておりません。</p>\n"
                            "    </div>\n");
    return page("IPAT ログイン",
                "    <h1>インターネット投票</h1>\n"
                "    <form name=\"Form1\" method=\"post\" action=\"/sb_entry.cgi\">\n"
                "      <label>INET-ID</label>\n"
                "      <input type=\"text\" name=\"inetid\" value=\"\" maxlength=\"8\">\n"
                "      <input type=\"submit\" value=\"ログイン\">\n"
                "    </form>\n");
}

// Submitting FORM3 sends only its own fields, so the values typed into Form1 and FORM2 must first
// be copied into its hidden i and p, and u must be filled as well. The log-in handler checks all
// four. The switch "form3_action" changes where the form goes, and "missing" set to "form3" leaves
// it out.
std::string loginPage(IpatStandIn& state) {
    const std::string action = state.value("form3_action", "/sb_login.cgi");
    return page("IPAT ログイン",
                "    <form name=\"Form1\" method=\"post\">\n"
                "      <label>加入者番号</label>\n"
                "      <input type=\"text\" name=\"i\" value=\"\" maxlength=\"8\">\n"
                "    </form>\n"
                "    <form name=\"FORM2\" method=\"post\">\n"
                "      <label>暗証番号</label>\n"
                "      <input type=\"password\" name=\"p\" value=\"\" maxlength=\"4\">\n"
                "    </form>\n" +
                    std::string(state.value("missing") == "form3"
                                    ? ""
                                    : "    <form name=\"FORM3\" method=\"post\" action=\"" + action +
                                          "\">\n"
                                          "      <label>P-ARS番号</label>\n"
                                          "      <input type=\"text\" name=\"r\" value=\"\" maxlength=\"4\">\n"
                                          "      <input type=\"hidden\" name=\"u\" value=\"\">\n"
                                          "      <input type=\"hidden\" name=\"i\" value=\"\">\n"
                                          "      <input type=\"hidden\" name=\"p\" value=\"\">\n"
                                          "      <input type=\"submit\" value=\"ログイン\">\n"
                                          "    </form>\n"));
}

std::string noticePage() {
    return page("重要なお知らせ",
                "    <h2>重要なお知らせ</h2>\n"
                "    <p>システムメンテナンスのお知らせです。</p>\n"
                "    <form name=\"Form1\" method=\"post\" action=\"/sb_notice.cgi\">\n"
                "      <input type=\"submit\" value=\"確認\">\n"
                "    </form>\n");
}

// No status is set here, so a refusal differs from a successful answer only by its content.
std::string refusalPage(const char* text) {
    return page("IPAT", std::string("    <div class=\"sb_message\">\n      <p>") + text + "</p>\n    </div>\n");
}

std::string raceTable(const IpatMeeting& meeting, int now) {
    // The table lies on its side: each race is a column and each of the four strings collects one
    // row, starting with its heading cell. A meeting without races leaves just the headings.
    std::string rows[4] = {"          <td>レース</td>\n", "          <td>締切時刻</td>\n",
                           "          <td>発走時刻</td>\n", "          <td>発売状況</td>\n"};
    for (const IpatRace& race : meeting.races) {
        rows[0] += "          <td>" + std::to_string(race.number) + "R</td>\n";
        rows[1] += "          <td>" + hhmm(race.closingMinute) + "</td>\n";
        rows[2] += "          <td>" + hhmm(race.postMinute) + "</td>\n";
        // The sale state is worked out for the given minute, so the same race can change from one
        // request to the next.
        rows[3] += std::string("          <td>") + (IpatRaceOnSale(meeting, race, now) ? "発売" : "締切") + "</td>\n";
    }
    std::string t = "        <table class=\"sb_races\">\n";
    for (const auto& row : rows) t += "          <tr>\n" + row + "          </tr>\n";
    return t + "        </table>\n";
}

// The purchase limit of the test account before the day's purchases.
constexpr long long kDayLimitYen = 100000;

// What a member has left to buy for on the site's IPAT day: the limit less the day's purchases.
long long limitLeftYen(IpatStandIn& state, const IpatStandIn::Member& member) {
    // Purchases of 30,000 yen leave 70,000. The lower bound of 0 matters because the ledger itself
    // sets no limit, so a day's sum may pass 100,000.
    return std::max(0LL, kDayLimitYen - state.ledger().dayTotal(member.inetId, state.dayKey()).yen);
}

// A sales tab's content: the labels and conditions of the first `count` meetings, then (unless
// the switch "missing" is "y_area") their race tables in the div "y_area".
std::string salesArea(const std::vector<IpatMeeting>& sale, int count, int now, const std::string& missing) {
    // The count must not exceed the number of meetings, since the loops index without a check;
    // topPage() cuts it down before calling.
    std::string area = "        <div class=\"sb_meetings\">\n";
    for (int k = 0; k < count; ++k)
        area += "          <h3>" + sale[k].label + "</h3>\n          <p class=\"condition\">" + sale[k].condition +
                "</p>\n";
    area += "        </div>\n";
    // Without this div the labels and conditions above still appear, so a page can name its
    // meetings and yet have no race tables.
    if (missing != "y_area") {
        area += "        <div id=\"y_area\">\n";
        for (int k = 0; k < count; ++k) {
            area += "        <h4>" + sale[k].course + "</h4>\n";
            area += "        <p class=\"sb_note\">発売状況は" + hhmm(now) + "現在のものです。</p>\n";
            area += raceTable(sale[k], now);
            area += "        <br>\n";
        }
        area += "        </div>\n";
    }
    return area;
}

// The top page: the day's sales under "当日発売", the next day's (from the evening before, as
// IPAT sells them) under "前日発売", which the page shows until a tab is clicked.
std::string topPage(IpatStandIn& state, const IpatStandIn::Member& member) {
    // Read once, so the status line, the notes and the sale states of both tabs agree on the same
    // minute.
    const int now = state.nowMinutes();
    const std::vector<IpatMeeting> sale = IpatMeetings(state);
    // The result serves as a length from the start of the list, so it picks the right meetings
    // only when those on the card stand first.
    int meetings =
        static_cast<int>(std::count_if(sale.begin(), sale.end(), [](const IpatMeeting& m) { return m.onCard; }));
    const std::string m = state.value("meetings");
    // The switch overrides the count only as a single digit from 0 to 4. "3" asks for three
    // meetings, while "12", "7" or no value keeps the number on the card.
    if (m.size() == 1 && m[0] >= '0' && m[0] <= '4') meetings = m[0] - '0';
    // Asking for four when the list holds two shows two.
    meetings = std::min(meetings, static_cast<int>(sale.size()));
    const std::string missing = state.value("missing");
    const std::string today = salesArea(sale, meetings, now, missing);
    const std::vector<IpatMeeting> ahead = IpatAdvanceMeetings(state);
    const std::string prev = ahead.empty() ? "      <p class=\"sb_none\">前日発売はありません。</p>\n"
                                           : salesArea(ahead, static_cast<int>(ahead.size()), now, missing);

    char time[32];
    std::snprintf(time, sizeof time, "%02d時%02d分現在", now / 60, now % 60);
    std::string body;
    if (missing != "FORM0")
        body += "    <form name=\"FORM0\" method=\"post\">\n"
                "      <input type=\"hidden\" name=\"sb_menu\" value=\"top\">\n"
                "    </form>\n";
    // The amount follows the ledger, so it falls after a purchase as soon as the page is loaded
    // again. The switch "limit_text" puts any text in its place, including one that is not a
    // number.
    body += "    <div class=\"sb_status\">\n      <p class=\"time\">" + std::string(time) +
            "</p>\n"
            "      <p class=\"maxPrice\">購入限度額 " +
            state.value("limit_text", FormatThousands(Currency::fromInt(limitLeftYen(state, member)))) +
            "円</p>\n"
            "      <p class=\"maxNumber\">残り 2000件</p>\n"
            "    </div>\n";
    body += "    <ul class=\"sb_tabs\">\n"
            "      <li><a class=\"kaisaitabs\" href=\"#\" onclick=\"sbTab('prev');return false\">前日発売</a></li>\n";
    // Only the link goes away; the template with the day's sales stays in the page.
    if (!state.on("no_today_tab"))
        body += "      <li><a class=\"kaisaitabs\" href=\"#\" onclick=\"sbTab('today');return false\">当日発売</a></li>\n";
    // The earlier sales stand in the page twice: in sb_area, where they show at first, and in a
    // template, so that their tab can bring them back after the other one was shown. Template
    // content is not part of the document tree, so getElementById finds only the y_area inside
    // sb_area, which changes with the tab.
    body += "    </ul>\n"
            "    <div id=\"sb_area\">\n" +
            prev +
            "    </div>\n"
            "    <template id=\"sb_prev\">\n" +
            prev +
            "    </template>\n"
            "    <template id=\"sb_today\">\n" +
            today + "    </template>\n";
    // The script runs in the browser without a new request, so switching tabs is not recorded by
    // the server and shows the state of the last page load. The style keeps runs of blanks in the
    // meeting labels, which a browser would otherwise fold into one.
    const std::string head =
        "    <script>\n"
        "      function sbTab(which) {\n"
        "        var source = document.getElementById(which === 'today' ? 'sb_today' : 'sb_prev');\n"
        "        document.getElementById('sb_area').innerHTML = source.innerHTML;\n"
        "      }\n"
        "    </script>\n"
        "    <style>\n"
        "      .sb_meetings h3 { white-space: pre; }\n"
        "    </style>\n";
    return page("IPAT トップ", body, head);
}

// The member is not needed here, but the parameter gives the function the signature that
// loggedInPage() takes.
std::string menuPage(IpatStandIn& state, const IpatStandIn::Member&) {
    return page("IPAT 照会メニュー", state.value("missing") == "FORM6"
                                         ? std::string("    <p>照会メニュー</p>\n")
                                         : std::string("    <p>照会メニュー</p>\n"
                                                       "    <form name=\"FORM6\" method=\"post\">\n"
                                                       "      <input type=\"hidden\" name=\"sb_menu\" value=\"balance\">\n"
                                                       "    </form>\n"));
}

std::string balancePage(IpatStandIn& state, const IpatStandIn::Member& member) {
    const bool shortRow = state.value("missing") == "balance_cell";
    std::string t = "    <table class=\"sb_balance\">\n      <tbody>\n";
    // Cells are passed as plain pointers, so the strings behind limit, count and spent must live
    // until the rows are written.
    auto row = [&](std::initializer_list<const char*> cells) {
        t += "        <tr>\n";
        for (const char* c : cells) t += std::string("          <td>") + c + "</td>\n";
        t += "        </tr>\n";
    };
    // The member's purchases of the site's IPAT day lower its limit and count as bought; another
    // member's, or another day's, do not.
    const IpatLedger::DayTotal bought = state.ledger().dayTotal(member.inetId, state.dayKey());
    // With two purchases of 3,000 yen together, the rows show 97,000 left, 2 bought and 3,000
    // spent.
    const std::string limit = FormatThousands(Currency::fromInt(limitLeftYen(state, member))) + "円";
    const std::string count = std::to_string(bought.count) + "件";
    const std::string spent = FormatThousands(Currency::fromInt(bought.yen)) + "円";
    // The bank balance is fixed text and does not fall with purchases; only the limit, the count
    // and the amount spent follow the ledger.
    row({"銀行預金残高", "100,000円", "", ""});
    row({"購入限度額", limit.c_str(), "購入件数", count.c_str()});
    // The switch drops the fourth cell of this row alone, for readers that count on every label
    // having its value beside it.
    if (shortRow)
        row({"当日購入金額", spent.c_str(), "当日払戻金額"});
    else
        row({"当日購入金額", spent.c_str(), "当日払戻金額", "0円"});
    row({"前日払戻金額", "0円"});
    row({"入金指示残回数", "3回"});
    t += "      </tbody>\n    </table>\n";
    // The menu form, as on the top page and the receipt, to go on from here.
    t += "    <form name=\"FORM0\" method=\"post\">\n"
         "      <input type=\"hidden\" name=\"sb_menu\" value=\"balance\">\n"
         "    </form>\n";
    return page("IPAT 残高照会", t);
}

// Applies the waiting and failing switches to a request; Handled when they answered it.
httplib::Server::HandlerResponse applyFaults(IpatStandIn& state, const httplib::Request& req, httplib::Response& res) {
    // Recorded before any switch is looked at, so requests that are delayed, refused or dropped
    // are in the record too.
    state.recordRequest(req);
    const std::string path = req.path;
    // Compares a switch with the exact path of the request. With `rest` the value is split at the
    // first colon after its first character: "/sb_top.cgi:503" matches that path and leaves "503".
    // Without `rest` the whole value must be the path, and an empty value never matches.
    auto target = [&](const std::string& name, std::string* rest = nullptr) {
        const std::string v = state.value(name);
        const size_t colon = v.find(':', 1);
        const std::string p = rest ? v.substr(0, colon) : v;
        if (p.empty() || p != path) return false;
        if (rest) *rest = colon == std::string::npos ? std::string() : v.substr(colon + 1);
        return true;
    };
    std::string rest;
    // Only waits and then goes on, so a slow page can still be answered normally or by one of the
    // switches below.
    if (target("slow", &rest)) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    // Comes before "hang" and "drop", so it wins when several of them name the same path.
    if (target("http_status", &rest)) {
        res.status = std::atoi(rest.c_str());
        html(res, page("Error", "    <p>Error</p>\n"));
        return httplib::Server::HandlerResponse::Handled;
    }
    if (target("hang")) {
        sendHung(state, res, "hang");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (target("drop")) {
        sendDropped(res);
        return httplib::Server::HandlerResponse::Handled;
    }
    // Lets httplib go on to the routes registered below.
    return httplib::Server::HandlerResponse::Unhandled;
}

void installIpatPages(httplib::Server& server, const SiteOptions& options) {
    // Each handler holds its own copy of the shared pointer, so the state lives as long as the
    // server keeps its handlers. The reference that sendHung() captures relies on this.
    State state = IpatStandInFor(server, options);
    server.set_pre_routing_handler(
        [state](const httplib::Request& req, httplib::Response& res) { return applyFaults(*state, req, res); });

    server.Get("/", [state](const httplib::Request&, httplib::Response& res) {
        // Looked at before the entry page is built, so a redirect also takes precedence over the
        // "closed" switch.
        const std::string to = state->value("redirect_entry");
        if (!to.empty()) {
            res.set_redirect(to);
            return;
        }
        html(res, entryPage(*state));
    });
    server.Post("/pw_080_i.cgi", [state](const httplib::Request& req, httplib::Response& res) {
        // The loop stops at the first member whose INET-ID is equal; ending at 2 means that
        // neither matched. No session is made and no cookie is set in that case.
        int member = 0;
        while (member < 2 && param(req, "inetid") != IpatStandIn::kMembers[member].inetId) ++member;
        if (member == 2) {
            html(res, page("IPAT", "    <div class=\"sb_message\">\n      <p>INET-IDに誤りがあります。</p>\n    </div>\n"));
            return;
        }
        const std::string id = state->newSession();
        // The session now knows its member but is not logged in yet. The login handler relies on
        // both values, so they are stored before the cookie reaches the reader.
        state->withSession(id, [member](IpatStandIn::Session& s) {
            s.inetOk = true;
            s.member = member;
        });
        res.set_header("Set-Cookie", "sb_sid=" + id + "; HttpOnly; Path=/");
        html(res, loginPage(*state));
    });
    server.Post("/sb_login.cgi", [state](const httplib::Request& req, httplib::Response& res) {
        // Stays false unless the INET-ID step was passed in this session, so posting straight to
        // this address leads back to the entry page.
        bool inetOk = false;
        const std::string id = sessionOf(req);
        state->withSession(id, [&](IpatStandIn::Session& s) { inetOk = s.inetOk; });
        if (!inetOk) {
            html(res, entryPage(*state));
            return;
        }
        const std::string i = param(req, "i"), p = param(req, "p"), r = param(req, "r"), u = param(req, "u");
        const IpatStandIn::Member& m = state->memberOf(id);
        // u must be the other three joined in the order i, p, r: "11", "22" and "33" need
        // "112233". One wrong field refuses the whole log-in, and the text does not tell which.
        if (i != m.kanyuNo || p != m.anNo || r != m.parsNo || u != i + p + r) {
            html(res, refusalPage("加入者番号、暗証番号、P-ARS番号に誤りがあります。"));
            return;
        }
        // Checked after the numbers, so this refusal is seen only with correct ones. The session
        // stays as it was, and the same form can be posted again once the switch is off.
        if (state->on("apat_closed")) {
            html(res, refusalPage("誠に申し訳ございませんが、投票受付は、通常土曜日の７時からとなっております。"));
            return;
        }
        // With "notice" at 2 the log-in answers a notice page, the first confirmation answers
        // another, and the second reaches the top page.
        const int notices = std::atoi(state->value("notice", "0").c_str());
        // The session counts as logged in even while notices are left, so the pages behind
        // loggedInPage() are already open to it.
        state->withSession(id, [&](IpatStandIn::Session& s) {
            s.loggedIn = true;
            s.noticesLeft = notices;
        });
        // Reached only by a log-in that succeeded; refused attempts are not counted.
        state->countLogin();
        html(res, notices > 0 ? noticePage() : topPage(*state, m));
    });
    server.Post("/sb_notice.cgi", [state](const httplib::Request& req, httplib::Response& res) {
        // -1 stands for a session that is unknown or not logged in, which must be told apart from
        // 0, no notices left. Once at 0 the number stays there, so confirming again simply answers
        // the top page.
        int left = -1;
        state->withSession(sessionOf(req), [&](IpatStandIn::Session& s) {
            if (!s.loggedIn) return;
            if (s.noticesLeft > 0) --s.noticesLeft;
            left = s.noticesLeft;
        });
        html(res, left < 0 ? entryPage(*state) : left > 0 ? noticePage() : topPage(*state, state->memberOf(sessionOf(req))));
    });
    // A page of the logged-in member of the request's session.
    auto loggedInPage = [state](std::string (*make)(IpatStandIn&, const IpatStandIn::Member&)) {
        // Both values are captured by copy because the handler runs long after loggedInPage() has
        // returned. The member is looked up only when the session is logged in; otherwise the page
        // function isn't called at all.
        return [state, make](const httplib::Request& req, httplib::Response& res) {
            html(res, ipatLoggedIn(*state, req) ? make(*state, state->memberOf(sessionOf(req))) : entryPage(*state));
        };
    };
    // Notices still waiting are neither checked nor used up on this route.
    server.Post("/sb_top.cgi", loggedInPage(&topPage));
    server.Post("/pw_090_i.cgi", loggedInPage(&menuPage));
    server.Post("/pw_100_i.cgi", loggedInPage(&balancePage));
}

}  // namespace

namespace {

// This object is the only thing here that passes installIpatPages on; without it none of the
// routes above would be installed.
const RouteRegistration kRegistration(Site::Ipat, &installIpatPages);

}  // namespace

}  // namespace kestrova::sites
