// The stand-in IPAT site's vote pages: the vote entry page (pw_050) with its selects, unit box,
// number boxes and set button, the confirmation page with the total and form S, and the receipt
// page (pw_070), which records the purchase in the ledger before it answers. The confirmation and
// the receipt refuse an order with a bet on a race whose sales have closed (IpatTimetable.h). The
// fault switches are listed in IpatStandIn.h; they are read at each request.
#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Currency.h"
#include "sites/IpatPageKit.h"
#include "sites/IpatStandIn.h"
#include "sites/IpatTimetable.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

namespace {

using namespace ipat_kit;
using State = std::shared_ptr<IpatStandIn>;

// Makes a single-quoted JavaScript string by putting a backslash before each quote and backslash.
// Going byte by byte does not split a Japanese character, since in UTF-8 the bytes of a multi-byte
// character never equal either of the two.
std::string jsString(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// The switch "alert" holds the path of the page that is to open with the alert. The callers put
// the script at the start of the body, so the browser waits there for the dialog to be closed
// before it reads the form or text that follows.
std::string alertScript(IpatStandIn& state, const std::string& path) {
    if (state.value("alert") != path) return "";
    return "    <script>\n      alert('ただいま混み合っております。');\n    </script>\n";
}

// sbJyo fills the race list and sbSiki the number boxes, at load and again on each change. sbSet
// checks the entry and appends one line to sb_bets, such as 中山(日)|11|馬連|通常|03-07|5; which
// parseBets takes apart again, so both must agree on the six fields and the two separators.
// sbNumbers returns null when the ticks do not fit the bet type; for 枠連 the box 99 ticked with
// bracket 4 means 4-4. SB_PRESSES also counts the presses that are refused.
const char* const kVoteScript = R"JS(    <script>
      var SB_SIKI = ['単勝', '複勝', '枠連', '馬連', 'ワイド', '馬単', '３連複', '３連単'];
      var SB_PRESSES = 0;
      function sbOptions(select, items) {
        select.innerHTML = '';
        for (var k = 0; k < items.length; k++) {
          var o = document.createElement('option');
          o.value = items[k][0];
          o.text = items[k][1];
          select.appendChild(o);
        }
      }
      function sbJyo() {
        var races = SB_RACES[document.getElementsByName('JYO')[0].value] || [];
        var items = [];
        for (var k = 0; k < races.length; k++) if (races[k] !== SB_MISSING_RACE) items.push([races[k], races[k]]);
        sbOptions(document.getElementsByName('Race')[0], items);
      }
      function sbBox(type, name, value, text) {
        if (value === SB_MISSING_BOX) return '';
        return '<label><input type="' + type + '" name="' + name + '" value="' + value + '">' + text + '</label>\n';
      }
      function sbSiki() {
        var siki = Number(document.getElementsByName('Siki')[0].value);
        sbOptions(document.getElementsByName('Kumi')[0], [['0', '通常'], ['1', 'ながし'], ['2', 'ボックス']]);
        var html = '';
        var rows = siki === 5 ? ['uma', 'umb'] : siki === 7 ? ['uma', 'umb', 'umc'] : ['uma'];
        var type = siki <= 1 || siki === 5 || siki === 7 ? 'radio' : 'checkbox';
        for (var r = 0; r < rows.length; r++) {
          html += '<div class="sb_row">\n';
          if (siki === 2) {
            for (var w = 1; w <= 8; w++) html += sbBox(type, rows[r], String(w), String(w));
            html += sbBox(type, rows[r], '99', '同枠');
          } else {
            for (var h = 1; h <= 18; h++) {
              var v = (h < 10 ? '0' : '') + h;
              html += sbBox(type, rows[r], v, String(h));
            }
          }
          html += '</div>\n';
        }
        var kept = SB_KEEP_CHECKS ? sbTicked('uma').map(function (v) { return 'uma:' + v; })
                                              .concat(sbTicked('umb').map(function (v) { return 'umb:' + v; }))
                                              .concat(sbTicked('umc').map(function (v) { return 'umc:' + v; })) : [];
        document.getElementById('sb_boxes').innerHTML = html;
        var boxes = document.getElementById('sb_boxes').getElementsByTagName('input');
        for (var b = 0; b < boxes.length; b++) if (kept.indexOf(boxes[b].name + ':' + boxes[b].value) >= 0) boxes[b].checked = true;
      }
      function sbTicked(name) {
        var out = [];
        var boxes = document.getElementsByName(name);
        for (var k = 0; k < boxes.length; k++) if (boxes[k].checked) out.push(boxes[k].value);
        return out;
      }
      function sbNumbers(siki) {
        var uma = sbTicked('uma');
        if (siki <= 1) return uma.length === 1 ? uma : null;
        if (siki === 2) {
          var same = uma.indexOf('99');
          if (same >= 0) {
            uma.splice(same, 1);
            return uma.length === 1 ? [uma[0], uma[0]] : null;
          }
          return uma.length === 2 ? uma : null;
        }
        if (siki === 3 || siki === 4) return uma.length === 2 ? uma : null;
        if (siki === 6) return uma.length === 3 ? uma : null;
        var all = uma.concat(sbTicked('umb'));
        if (siki === 7) all = all.concat(sbTicked('umc'));
        var want = siki === 5 ? 2 : 3;
        if (all.length !== want) return null;
        for (var a = 0; a < all.length; a++)
          for (var b = a + 1; b < all.length; b++) if (all[a] === all[b]) return null;
        return all;
      }
      function sbClear() {
        if (SB_KEEP_CHECKS) return;
        var inputs = document.getElementsByTagName('input');
        for (var k = 0; k < inputs.length; k++) if (inputs[k].type === 'radio' || inputs[k].type === 'checkbox') inputs[k].checked = false;
        var m = document.getElementsByName('maisuu');
        if (m.length) m[0].value = '';
      }
      function sbSet() {
        SB_PRESSES++;
        var jyo = document.getElementsByName('JYO')[0];
        var race = document.getElementsByName('Race')[0];
        var siki = Number(document.getElementsByName('Siki')[0].value);
        var kumi = document.getElementsByName('Kumi')[0];
        var m = document.getElementsByName('maisuu');
        var units = m.length ? m[0].value : '';
        var numbers = sbNumbers(siki);
        if (!race.value || !/^[0-9]{1,4}$/.test(units) || Number(units) < 1 || !numbers || kumi.value !== '0') {
          alert('入力内容に誤りがあります。');
          return;
        }
        if (SB_PRESSES === SB_DROP_BET) {
          sbClear();
          return;
        }
        var line = [jyo.options[jyo.selectedIndex].text, race.value, SB_SIKI[siki], '通常', numbers.join('-'), String(Number(units))].join('|');
        var bets = document.getElementsByName('sb_bets')[0];
        bets.value += line + ';';
        var row = document.createElement('tr');
        row.innerHTML = '<td>' + line.split('|').join('</td><td>') + '</td>';
        document.getElementById('sb_list').appendChild(row);
        sbClear();
      }
    </script>
)JS";

// Hands the server's state to kVoteScript as JavaScript variables, set in a script that comes
// before it. The list of races is fixed when the page is built, so a race can close while the page
// is open; that is why the confirmation and the receipt ask IpatBetsOnSale again.
std::string votePage(IpatStandIn& state) {
    const std::string missing = state.value("missing");
    // The switch "missing" either names a whole control, as "MS", or one item of a list, as
    // "Race:11". For "Race:11" this returns "11" when asked for "Race" and an empty string for any
    // other kind.
    auto missingItem = [&](const std::string& kind) {
        return missing.rfind(kind + ":", 0) == 0 ? missing.substr(kind.size() + 1) : std::string();
    };
    const std::vector<IpatMeeting> meetings = IpatVoteMeetings(state);
    const int now = state.nowMinutes();
    std::string races = "      var SB_RACES = {";
    for (size_t m = 0; m < meetings.size(); ++m) {
        // The keys must be the option values of the JYO select, because sbJyo looks the races up
        // by the selected value.
        races += std::string(m ? ", " : "") + "'" + meetings[m].voteValue + "': [";
        bool first = true;
        for (const IpatRace& r : meetings[m].races) {
            // A meeting whose races have all closed keeps an empty list: it can still be selected,
            // but sbSet refuses the entry for want of a race.
            if (!IpatRaceOnSale(meetings[m], r, now)) continue;
            // The numbers are quoted because sbJyo compares them with the string SB_MISSING_RACE
            // by strict equality, which a bare number would never meet.
            races += std::string(first ? "" : ", ") + "'" + std::to_string(r.number) + "'";
            first = false;
        }
        races += "]";
    }
    races += "};\n";
    // The value 2 makes the second press of the set button clear the entry without adding the bet,
    // provided the entry is valid. The default 0 never matches, as the count is already 1 at the
    // first press.
    const std::string dropBet = state.value("drop_bet", "0");
    std::string head = "    <script>\n" + races + "      var SB_MISSING_RACE = " + jsString(missingItem("Race")) +
                       ";\n      var SB_MISSING_BOX = " + jsString(missingItem("box")) +
                       ";\n      var SB_DROP_BET = " + std::to_string(std::atoi(dropBet.c_str())) +
                       ";\n      var SB_KEEP_CHECKS = " + (state.on("keep_checks") ? "true" : "false") +
                       ";\n    </script>\n" + kVoteScript;

    std::string body = alertScript(state, "/pw_050_i.cgi");
    body += "    <form name=\"sb_vote\" method=\"post\" action=\"/sb_confirm.cgi\">\n";
    body += "      <select name=\"JYO\" onchange=\"sbJyo()\">\n";
    // The switch names a meeting by its option text, as in "JYO:中山(日)", and not by its value.
    for (const IpatMeeting& m : meetings)
        if (missingItem("JYO") != m.voteText)
            body += "        <option value=\"" + m.voteValue + "\">" + m.voteText + "</option>\n";
    body += "      </select>\n"
            "      <select name=\"Race\">\n"
            "      </select>\n"
            "      <select name=\"Siki\" onchange=\"sbSiki()\">\n";
    // The position here is the option value, and the script decides by that number which boxes to
    // show and how many ticks to ask for (2 is 枠連, 5 is 馬単, 7 is ３連単). The order must stay the
    // same as in SB_SIKI.
    const char* siki[] = {"単勝", "複勝", "枠連", "馬連", "ワイド", "馬単", "３連複", "３連単"};
    for (int k = 0; k < 8; ++k)
        body += "        <option value=\"" + std::to_string(k) + "\">" + siki[k] + "</option>\n";
    body += "      </select>\n"
            "      <select name=\"Kumi\">\n"
            "      </select>\n"
            "      <div id=\"sb_boxes\">\n"
            "      </div>\n";
    // The box takes units of 100 yen, and the fixed "00円" behind it completes the amount: 5 reads
    // as 500円. Without the box sbSet sees empty units and refuses every entry.
    if (missing != "maisuu")
        body += "      <input type=\"text\" name=\"maisuu\" class=\"kingaku\" value=\"\" size=\"4\">\n"
                "      <span>00円</span>\n";
    if (missing != "MS") body += "      <input type=\"button\" name=\"MS\" class=\"set\" value=\"セット\" onclick=\"sbSet()\">\n";
    // This hidden field carries the bets to the confirmation; the table rows below it are for
    // display and are not posted.
    body += "      <input type=\"hidden\" name=\"sb_bets\" value=\"\">\n"
            "      <table>\n"
            "        <tbody id=\"sb_list\">\n"
            "        </tbody>\n"
            "      </table>\n";
    if (missing != "submit3")
        body += "      <input type=\"submit\" name=\"submit3\" class=\"bwide80\" value=\"入力終了\">\n";
    // The calls come last because both functions look up the selects and the sb_boxes element,
    // which must exist by then.
    body += "    </form>\n"
            "    <script>\n"
            "      sbJyo();\n"
            "      sbSiki();\n"
            "    </script>\n";
    return page("IPAT 投票", body, head);
}

// Reads the text sbSet builds: bets end with ';' and their fields are parted by '|'. A piece that
// has not exactly six fields is skipped and the others are kept, so the result can be shorter than
// the input or empty.
std::vector<LedgerBet> parseBets(const std::string& text) {
    std::vector<LedgerBet> bets;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line, ';')) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        size_t start = 0, bar;
        while ((bar = line.find('|', start)) != std::string::npos) {
            f.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        // The text behind the last bar is a field as well, even when it is empty, so five bars
        // make the six fields asked for below.
        f.push_back(line.substr(start));
        if (f.size() != 6) continue;
        bets.push_back({f[0], f[1], f[2], f[3], f[4], std::atoi(f[5].c_str())});
    }
    return bets;
}

std::string yen(long long amount) { return FormatThousands(Currency::fromInt(amount)); }

std::string confirmPage(IpatStandIn& state, const LedgerOrder& order) {
    const std::string missing = state.value("missing");
    // total_off changes only the amount shown. With a total of 500 and total_off 100 the page says
    // 600, but the receipt still compares with order.totalYen, so a buyer who types 600 is
    // refused.
    const long long shown = order.totalYen + std::atoll(state.value("total_off", "0").c_str());
    std::string body = alertScript(state, "/sb_confirm.cgi");
    body += "    <table class=\"sb_confirm\">\n";
    for (const auto& b : order.bets)
        body += "      <tr>\n        <td>" + b.jyo + "</td>\n        <td>" + b.race + "R</td>\n        <td>" + b.siki +
                "</td>\n        <td>" + b.numbers + "</td>\n        <td>" + std::to_string(b.units * 100) + "円</td>\n      </tr>\n";
    body += "    </table>\n";
    if (missing != "strong") body += "    <p><strong>合計金額　" + yen(shown) + "円</strong></p>\n";
    const IpatStandIn::Member& member = state.memberOf(order.session);
    // The names in this form are those the receipt reads back. The fields i and r are filled from
    // the member of the session, while p and s are left to the buyer.
    if (missing != "S") {
        body += "    <form name=\"S\" method=\"post\">\n"
                "      <input type=\"hidden\" name=\"i\" value=\"" +
                std::string(member.kanyuNo) + "\">\n";
        // Without this box sbBuy stops with a script error when it reads the value of p, and
        // nothing is posted.
        if (missing != "p") body += "      <label>暗証番号</label>\n      <input type=\"password\" name=\"p\" value=\"\">\n";
        body += "      <input type=\"hidden\" name=\"r\" value=\"" + std::string(member.parsNo) + "\">\n";
        if (missing != "s") body += "      <label>合計金額</label>\n      <input type=\"text\" name=\"s\" value=\"\">\n";
        // u stays empty until sbBuy joins i, p and r into it; the receipt demands exactly that
        // joined text, so a form sent with u unfilled is refused.
        body += "      <input type=\"hidden\" name=\"u\" value=\"\">\n"
                "      <input type=\"hidden\" name=\"sb_oid\" value=\"" +
                order.oid +
                "\">\n"
                "      <input type=\"button\" name=\"sb_buy\" value=\"購入する\" onclick=\"sbBuy()\">\n"
                "    </form>\n";
    }
    // Form S has no action of its own: sbBuy sets it just before the submit. The relative address
    // resolves beside /sb_confirm.cgi, which gives the path of the receipt route.
    const std::string head =
        "    <script>\n"
        "      function sbBuy() {\n"
        "        var f = document.forms['S'];\n"
        "        f.elements['u'].value = f.elements['i'].value + f.elements['p'].value + f.elements['r'].value;\n"
        "        f.action = 'pw_070_i.cgi';\n"
        "        f.submit();\n"
        "      }\n"
        "    </script>\n";
    return page("IPAT 投票内容確認", body, head);
}

// "receipt_hang_from=K": from the K-th purchase on (counted in the ledger, 1-based), the receipt
// page is never finished, as with receipt_hang; the purchases before it are answered as usual.
bool hangsFromPurchase(IpatStandIn& state) {
    // The receipt asks after it has recorded its own purchase, so the count includes it: with K =
    // 2 the first purchase sees 1 and is answered, the second sees 2 and hangs. The test for from
    // > 0 keeps the default 0 from matching every purchase.
    const int from = std::atoi(state.value("receipt_hang_from", "0").c_str());
    return from > 0 && state.ledger().purchases().size() >= static_cast<size_t>(from);
}

const char* const kLimitText = "購入限度額を超えました。購入金額、購入限度額をご確認ください。";

// The order of the steps matters: session, form fields, sales times and limit are checked first,
// so a refusal leaves no purchase in the ledger. The faults that hang or drop the answer come
// after the purchase is recorded, so the buyer gets no receipt although the bets were bought.
void receipt(IpatStandIn& state, const httplib::Request& req, httplib::Response& res) {
    if (!ipatLoggedIn(state, req)) {
        html(res, page("IPAT", "    <p>セッションが無効です。</p>\n"));
        return;
    }
    const auto order = state.ledger().order(param(req, "sb_oid"));
    const std::string i = param(req, "i"), p = param(req, "p"), r = param(req, "r"), u = param(req, "u");
    const IpatStandIn::Member& m = state.memberOf(sessionOf(req));
    // The test for a found order must come first, as the later ones read through it. An order
    // belongs to the session that confirmed it, and s must be the plain digits of the true total:
    // "1500" matches, "1,500" does not.
    if (!order || order->session != sessionOf(req) || i != m.kanyuNo || p != m.anNo || r != m.parsNo ||
        u != i + p + r || param(req, "s") != std::to_string(order->totalYen)) {
        html(res, page("IPAT", "    <div class=\"sb_message\">\n      <p>入力内容を確認できませんでした。</p>\n    </div>\n"));
        return;
    }
    // Time passes between the confirmation and this post, so a race that was open then may have
    // closed.
    if (!IpatBetsOnSale(state, order->bets)) return html(res, IpatClosedRacePage());
    // The limit is the member's for the IPAT day, as the balance page shows it.
    const std::string limit = state.value("limit_yen");
    // Reaching the limit exactly is allowed. With a limit of 10000 and 9000 already bought that
    // day, an order of 1000 goes through and one of 1100 is refused and counted as such.
    if (!limit.empty() && state.ledger().dayTotal(m.inetId, state.dayKey()).yen + order->totalYen > std::atoll(limit.c_str())) {
        state.ledger().countRefused();
        html(res, page("IPAT", std::string("    <div class=\"sb_message\">\n      <p>") + kLimitText + "</p>\n    </div>\n"));
        return;
    }
    // A purchase the site takes its time over: held, then recorded (also when the buyer has given
    // up waiting meanwhile), then answered.
    if (const int hold = std::atoi(state.value("receipt_delay", "0").c_str()); hold > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    // A copy, so that receipt_fewer can shorten the bets bought without touching the order;
    // totalYen is not adjusted here.
    LedgerOrder bought = *order;
    const int fewer = std::atoi(state.value("receipt_fewer", "0").c_str());
    // Drops bets from the end: 3 bets with receipt_fewer 1 leave 2. When as many or more are to go
    // than there are, the size becomes 0, since the unsigned subtraction would otherwise wrap
    // around to a huge number.
    if (fewer > 0) bought.bets.resize(bought.bets.size() > static_cast<size_t>(fewer) ? bought.bets.size() - fewer : 0);
    const LedgerPurchase purchase = state.ledger().buy(bought, m.inetId, state.dayKey(), state.timeOfDay());
    // When several of these switches are set, the first one tested here decides.
    if (state.on("receipt_hang")) return sendHung(state, res, "receipt_hang");
    if (hangsFromPurchase(state)) return sendHung(state, res, "receipt_hang_from");
    if (state.on("receipt_drop")) return sendDropped(res);
    const std::string gap = state.on("receipt_newline") ? "\n        " : " ";
    std::string text = "受付番号：" + purchase.receipt + gap + "受付時刻：" + purchase.time;
    // The count is read from the purchase that buy returned, not from the order the buyer
    // confirmed.
    if (!state.on("receipt_no_count")) text += " 受付ベット数：" + std::to_string(purchase.bets.size());
    std::string body = alertScript(state, "/pw_070_i.cgi");
    // Puts the text of a limit refusal on the page of a purchase that was made, so that text alone
    // does not tell a reader that the purchase failed.
    if (state.on("receipt_with_limit"))
        body += std::string("    <div class=\"sb_message\">\n      <p>") + kLimitText + "</p>\n    </div>\n";
    body += "    <form name=\"FORM0\" method=\"post\">\n"
            "      <input type=\"hidden\" name=\"sb_menu\" value=\"receipt\">\n"
            "    </form>\n"
            "    <p>ご購入ありがとうございました。</p>\n";
    // With receipt_no_h2 the receipt number, the time and the count are all absent, and only the
    // line of thanks says that the purchase was made.
    if (!state.on("receipt_no_h2")) body += "    <div class=\"h2\">\n      " + text + "\n    </div>\n";
    html(res, page("IPAT 投票受付", body));
}

void installIpatVotePages(httplib::Server& server, const SiteOptions& options) {
    // Each handler captures this shared pointer by value, so the state lives at least as long as
    // the routes that use it.
    State state = IpatStandInFor(server, options);
    server.Post("/pw_050_i.cgi", [state](const httplib::Request& req, httplib::Response& res) {
        if (!ipatLoggedIn(*state, req)) return html(res, page("IPAT", "    <p>セッションが無効です。</p>\n"));
        state->ledger().countVotePage();
        html(res, votePage(*state));
    });
    server.Post("/sb_confirm.cgi", [state](const httplib::Request& req, httplib::Response& res) {
        if (!ipatLoggedIn(*state, req)) return html(res, page("IPAT", "    <p>セッションが無効です。</p>\n"));
        auto bets = parseBets(param(req, "sb_bets"));
        if (bets.empty())
            return html(res, page("IPAT", "    <div class=\"sb_message\">\n      <p>投票内容がありません。</p>\n    </div>\n"));
        // Checked before addOrder, so a refused set of bets gets no order number.
        if (!IpatBetsOnSale(*state, bets)) return html(res, IpatClosedRacePage());
        // The bets are moved into the ledger and must not be used after this line; the page is
        // built from the stored order, which also supplies the total.
        const std::string oid = state->ledger().addOrder(sessionOf(req), std::move(bets));
        html(res, confirmPage(*state, *state->ledger().order(oid)));
    });
    server.Post("/pw_070_i.cgi", [state](const httplib::Request& req, httplib::Response& res) { receipt(*state, req, res); });
}

// The installer has internal linkage and is not called by name; the constructor of this object
// hands it over for Site::Ipat during static initialisation.
const RouteRegistration kRegistration(Site::Ipat, &installIpatVotePages);

}  // namespace

}  // namespace kestrova::sites
