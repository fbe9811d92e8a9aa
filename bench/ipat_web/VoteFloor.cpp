/*
 * Drives a single web page through login and bet entry by handing it generated JavaScript, one
 * step at a time. vote() builds the scripts and step() runs them, returning once the page load
 * they start has ended, failed or timed out. The steps share m_page and depend on order, as each
 * script expects the forms of the page the step before it left. Bets go through in slices:
 * passScript() turns a slice into one script, and the first failure ends the vote with its reason
 * in `error`.
 */
#include "VoteFloor.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <algorithm>
#include <memory>

#include "ipat/IpatScripts.h"
#include "ipat/IpatVoteDriver.h"
#include "sites/IpatStandIn.h"

namespace kestrova::bench {

namespace {

// The limit for a single step, not for the whole vote.
constexpr int kPageMs = 10000;
constexpr size_t kPassLimit = 50;

using ipat_script::JsonQuote;
using Site = sites::IpatStandIn;

// The vote page of one pass: every bet set through the lists' change handlers and the set
// button's click handler, then the end of the entry.
std::string passScript(const std::vector<IpatVoteRec>& bets, size_t from, size_t to, std::string& error) {
    // Builds a JavaScript array with one element a bet: place, race, Siki code, units, then the
    // name and value of each box to tick. Numbers are quoted too, since they are assigned to form
    // values. An empty return means failure; a finished script is never empty.
    std::string list = "[";
    for (size_t i = from; i < to; ++i) {
        ipat_script::VoteBetEntry entry;
        std::string step;
        if (!IpatVoteDriver::EntryOf(bets[i], entry, step)) {
            error = "bet " + std::to_string(i + 1) + " has no entry";
            return {};
        }
        list += std::string(i > from ? "," : "") + "[" + JsonQuote(entry.jyo) + "," + JsonQuote(entry.race) + "," +
                JsonQuote(std::to_string(bets[i].SikiCD)) + "," + JsonQuote(std::to_string(entry.units)) + ",[";
        for (size_t b = 0; b < entry.boxes.size(); ++b)
            list += std::string(b ? "," : "") + "[" + JsonQuote(entry.boxes[b].name) + "," + JsonQuote(entry.boxes[b].value) + "]";
        list += "]]";
    }
    list += "]";
    // The place is looked up by the option's visible text, the other lists are set by value.
    // Assigning a value fires no change event, so choose() dispatches one. A box that is not on
    // the page makes querySelector return null; the script then throws and step() reports a
    // refusal.
    return "var bets = " + list + R"JS(;
var one = function (n) { return document.getElementsByName(n)[0]; };
var jyo = one('JYO'), race = one('Race'), siki = one('Siki'), kumi = one('Kumi'), units = one('maisuu'), set = one('MS');
var values = {};
for (var o = 0; o < jyo.options.length; o++) values[jyo.options[o].text] = jyo.options[o].value;
var choose = function (s, v) { s.value = v; s.dispatchEvent(new Event('change')); };
for (var k = 0; k < bets.length; k++) {
  var b = bets[k];
  choose(jyo, values[b[0]]);
  choose(race, b[1]);
  choose(siki, b[2]);
  choose(kumi, '0');
  units.value = b[3];
  for (var x = 0; x < b[4].length; x++)
    document.querySelector('input[name="' + b[4][x][0] + '"][value="' + b[4][x][1] + '"]').checked = true;
  set.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
}
one('submit3').click();
return true;
)JS";
}

}  // namespace

VoteFloor::VoteFloor() {
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_page = new QWebEnginePage(m_profile);
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
}

VoteFloor::~VoteFloor() {
    // The page must go before its profile, which Qt requires to outlive it.
    delete m_page;
    delete m_profile;
}

bool VoteFloor::step(const std::string& name, const std::string& script, std::string& error) {
    struct State {
        bool finished = false, ok = false, refused = false;
    };
    auto state = std::make_shared<State>();  // outlives the wait: a late script answer lands here
    QEventLoop loop;
    // The script's answer can arrive after this function has returned, so its callback reaches the
    // loop through a pointer that turns null with it.
    QPointer<QEventLoop> guard(&loop);
    // Connected before the load or script starts, so that its end cannot be missed.
    const auto conn = QObject::connect(m_page, &QWebEnginePage::loadFinished, &loop, [state, &loop](bool good) {
        state->finished = true;
        state->ok = good;
        loop.quit();
    });
    QTimer::singleShot(kPageMs, &loop, &QEventLoop::quit);
    if (script.empty()) {
        m_page->load(QUrl(QString::fromStdString(name)));
    } else {
        // The function wrapper lets the script use `return` and keeps its variables local to this
        // run.
        const QString source = QStringLiteral("(function () {\n") + QString::fromStdString(script) + QStringLiteral("\n})()");
        m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld, [state, guard](const QVariant& r) {
            // True means the script ran to its end, and the wait for the load goes on. Any other
            // result, such as the empty one after an exception, ends the wait at once.
            if (r.typeId() == QMetaType::Bool && r.toBool()) return;
            state->refused = true;
            if (guard) guard->quit();
        });
    }
    // A quit() before exec() has no effect, so a load that has already finished must skip the loop
    // or it would wait out the timer.
    if (!state->finished) loop.exec();
    QObject::disconnect(conn);
    if (state->finished && state->ok) return true;
    error = name + (state->refused ? ": the script refused" : state->finished ? ": the page failed" : ": no page within the time");
    return false;
}

bool VoteFloor::vote(const std::string& origin, const std::vector<IpatVoteRec>& bets, std::string& error) {
    // Without a target the answer loads in this same page, where step() is listening. Calling the
    // prototype's submit works even if a form control is named "submit", and it bypasses the
    // form's submit handlers.
    const std::string submitTo = R"JS(
var f = document.forms[form];
f.setAttribute('action', origin + path);
f.removeAttribute('target');
HTMLFormElement.prototype.submit.call(f);
return true;
)JS";
    auto submit = [&](const std::string& form, const std::string& path) {
        return "var form = " + JsonQuote(form) + ", origin = " + JsonQuote(origin) + ", path = " + JsonQuote(path) +
               ";\n" + submitTo;
    };
    // Field `u` is the three values joined in order: "12", "34" and "56" would give "123456".
    const std::string login = std::string("var f1 = document.forms['Form1'], f2 = document.forms['FORM2'], f3 = document.forms['FORM3'];\n") +
                              "f1.elements['i'].value = " + JsonQuote(Site::kKanyuNo) + ";\n" +
                              "f2.elements['p'].value = " + JsonQuote(Site::kAnNo) + ";\n" +
                              "f3.elements['r'].value = " + JsonQuote(Site::kParsNo) + ";\n" + R"JS(
f3.elements['u'].value = f1.elements['i'].value + f2.elements['p'].value + f3.elements['r'].value;
f3.elements['i'].value = f1.elements['i'].value;
f3.elements['p'].value = f2.elements['p'].value;
HTMLFormElement.prototype.submit.call(f3);
return true;
)JS";
    // The total is read from the page's first strong element with all but the digits removed, so
    // "1,200" becomes "1200".
    const std::string buy = "var pin = " + JsonQuote(Site::kAnNo) + ";\n" + R"JS(
var strong = document.getElementsByTagName('strong')[0].textContent.replace(/[^0-9]/g, '');
var f = document.forms['S'];
f.elements['p'].value = pin;
f.elements['s'].value = strong;
f.elements['sb_buy'].click();
return true;
)JS";
    const std::string inet =
        "document.forms['Form1'].elements['inetid'].value = " + JsonQuote(Site::kInetId) + ";\n" + submit("Form1", "/pw_080_i.cgi");
    if (!step(origin + "/", "", error) || !step("inet", inet, error) || !step("login", login, error))
        return false;
    // 120 bets make passes 0-50, 50-100 and 100-120, `to` being exclusive. With no bets the login
    // still runs and the result is true.
    for (size_t from = 0; from < bets.size(); from += kPassLimit) {
        const size_t to = std::min(bets.size(), from + kPassLimit);
        const std::string enter = passScript(bets, from, to, error);
        // A bet without an entry stops the vote before this pass opens its page, but earlier
        // passes have already been submitted.
        if (enter.empty()) return false;
        if (!step("menu", submit("FORM0", "/pw_050_i.cgi"), error) || !step("bets", enter, error) ||
            !step("buy", buy, error))
            return false;
    }
    return true;
}

}  // namespace kestrova::bench
