/*
 * Builds the JavaScript for the steps of a vote: entering the bets, ending the entry, reading and
 * filling the confirmation, submitting the purchase and reading the receipt. The functions only
 * assemble text; the page changes when the browser runs it. Values from C++ are written as quoted
 * literals ahead of a fixed body that reads them as variables. Scripts that act on the page first
 * compare its origin, while the two snapshots return the origin for the caller to judge.
 * SubmitPurchase reads fields FillConfirm writes, so filling must come first.
 */
#include "ipat/IpatVoteScripts.h"

#include "ipat/IpatScripts.h"

namespace kestrova::ipat_script {

namespace {
// Must follow the line declaring `origin`; its return ends the whole script before any input is
// touched.
constexpr const char* kOriginCheck = "if (location.origin !== origin) return 'origin';\n";
}  // namespace

IpatScript EnterBets(const std::vector<VoteBetEntry>& bets, const std::vector<std::string>& numberSteps,
                     std::string_view origin, std::string_view mark) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n" + kOriginCheck;
    body += "var mark = " + JsonQuote(mark) + ";\n";
    body += "var bets = [";
    for (size_t i = 0; i < bets.size(); ++i) {
        const VoteBetEntry& bet = bets[i];
        // A bet without a number step gets an empty one, so its failure would read ":set" with
        // nothing in front. Units go in as text, 3 as "3", because they are assigned to a text
        // input.
        body += std::string(i ? ",\n" : "\n") + "{step: " + JsonQuote(i < numberSteps.size() ? numberSteps[i] : "") +
                ", lists: [['JYO', " + JsonQuote(bet.jyo) + ", 'IpatVoteJYO'], ['Race', " + JsonQuote(bet.race) +
                ", 'IpatVoteRace'], ['Siki', " + JsonQuote(bet.siki) + ", 'IpatVoteSiki'], ['Kumi', " +
                JsonQuote(bet.kumi) + ", 'IpatVoteKumi']], units: " + JsonQuote(std::to_string(bet.units)) +
                ", want: [";
        for (size_t k = 0; k < bet.boxes.size(); ++k)
            body += std::string(k ? ", " : "") + "[" + JsonQuote(bet.boxes[k].name) + ", " +
                    JsonQuote(bet.boxes[k].type) + ", " + JsonQuote(bet.boxes[k].value) + "]";
        body += "]}";
    }
    body += "];\n";
    // The parameter has to be called `o`, the name used inside kOptionText.
    body += "function optionText(o) { return " + std::string(kOptionText) + "; }\n";
    // Assigning a select's value from script fires no event, so pick dispatches change itself.
    // Boxes are looked up after the lists, on the page as those handlers left it. The check before
    // the set button catches leftovers: with uma 3 wanted and uma 5 still ticked, the bet ends as
    // ":checked" and is not set. Exceptions become results, so earlier successes survive: if the
    // second of three bets fails, the list is true plus that failure, and the third is untried.
    // offered() also collapses inner blanks, so a logged text can look equal to one pick refused.
    body += R"JS(
function pick(name, text) {
  var sels = document.getElementsByTagName('select');
  for (var i = 0; i < sels.length; i++) {
    if (P.attr(sels[i], 'name') !== name) continue;
    var opts = sels[i].options;
    for (var k = 0; k < opts.length; k++) {
      if (optionText(opts[k]) !== text) continue;
      sels[i].value = P.attr(opts[k], 'value');
      sels[i].dispatchEvent(new Event('change'));
      return true;
    }
  }
  return false;
}
// The texts the lists of that name offer, for the log when the wanted one is not there.
function offered(name) {
  var sels = document.getElementsByTagName('select'), texts = [], found = false;
  for (var i = 0; i < sels.length; i++) {
    if (P.attr(sels[i], 'name') !== name) continue;
    found = true;
    var opts = sels[i].options;
    for (var k = 0; k < opts.length; k++) texts.push(String(opts[k].textContent).replace(/\s+/g, ' ').replace(/^ +| +$/g, ''));
  }
  return found ? 'offers ' + texts.join(', ') : 'nolist';
}
function inputs() { return document.getElementsByTagName('input'); }
function first(name, type, cls, value) {
  var all = inputs();
  for (var i = 0; i < all.length; i++) {
    var e = all[i];
    if (P.attr(e, 'name') !== name || String(e.type) !== type) continue;
    if (cls !== null && String(e.className) !== cls) continue;
    if (value !== null && String(e.value) !== value) continue;
    return e;
  }
  return null;
}
function enter(bet) {
  var step = bet.step, lists = bet.lists, want = bet.want;
  for (var l = 0; l < lists.length; l++) if (!pick(lists[l][0], lists[l][1])) return lists[l][2] + ':' + offered(lists[l][0]);
  var m = first('maisuu', 'text', 'kingaku', null);
  if (!m) return 'IpatVoteMaisuu';
  m.value = bet.units;
  var ticked = [];
  for (var w = 0; w < want.length; w++) {
    var box = first(want[w][0], want[w][1], null, want[w][2]);
    if (!box) return step + ':box ' + want[w][0] + ' ' + want[w][2];
    box.checked = true;
    ticked.push(box);
  }
  var all = inputs();
  for (var a = 0; a < all.length; a++) {
    var e = all[a], n = P.attr(e, 'name');
    if (n !== 'uma' && n !== 'umb' && n !== 'umc') continue;
    if (String(e.type) !== 'radio' && String(e.type) !== 'checkbox') continue;
    if (Boolean(e.checked) !== (ticked.indexOf(e) >= 0)) return step + ':checked';
  }
  var set = first('MS', 'button', 'set', null);
  if (!set) return step + ':set';
  set.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
  return true;
}
var out = [];
for (var b = 0; b < bets.length; b++) {
  if (mark) console.log(mark + b);
  var r;
  try { r = enter(bets[b]); } catch (e) { r = { error: String((e && e.name) || 'Error') }; }
  out.push(r);
  if (r !== true) break;
}
return out;
)JS";
    return MakeScript("EnterBets", body);
}

// The first matching button decides: if it has no form, or its form posts elsewhere, the answer is
// "origin" and no later button is tried. True means only that the click was made, not that the
// next page has loaded.
IpatScript EndEntry(std::string_view origin) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n" + kOriginCheck;
    body += R"JS(
var all = document.getElementsByTagName('input');
for (var i = 0; i < all.length; i++) {
  var e = all[i];
  if (P.attr(e, 'name') !== 'submit3' || String(e.type) !== 'submit' || String(e.className) !== 'bwide80') continue;
  if (!e.form || P.actionOrigin(e.form) !== origin) return 'origin';
  e.click();
  return true;
}
return 'missing:submit3';
)JS";
    return MakeScript("IpatVoteEnd:submit3", body);
}

// Changes nothing on the page. The inputs are counted across the whole document by the same name
// and type tests FillConfirm uses, so the counts tell how many inputs it would write. The total
// keeps its label and commas: "合計金額 1,200円" still needs ParseTotal to become "1200".
IpatScript ConfirmSnapshot() {
    return MakeScript("IpatVoteEnd:confirmation", R"JS(
var total = null;
var strongs = document.getElementsByTagName('strong');
for (var i = 0; i < strongs.length; i++) {
  var t = P.text(strongs[i]);
  if (t.indexOf('合計金額') >= 0 && t.indexOf('円') >= 0) { total = t; break; }
}
var pins = 0, totals = 0;
var all = document.getElementsByTagName('input');
for (var k = 0; k < all.length; k++) {
  var n = P.attr(all[k], 'name');
  if (n === 'p' && String(all[k].type) === 'password') pins++;
  if (n === 's' && String(all[k].type) === 'text') totals++;
}
var s = P.form('S');
var formS = !!s && !!P.field(s, 'i') && !!P.field(s, 'p') && !!P.field(s, 'r') && !!P.field(s, 'u');
return { origin: location.origin, total: total, pins: pins, totals: totals, formS: formS };
)JS");
}

// Answers "filled" even when no input matched, so the counts from ConfirmSnapshot are what show
// that there is something to fill. The PIN becomes part of the script's text.
IpatScript FillConfirm(std::string_view pin, std::string_view total, std::string_view origin) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n" + kOriginCheck;
    body += "var pin = " + JsonQuote(pin) + ", total = " + JsonQuote(total) + ";\n";
    body += R"JS(
var all = document.getElementsByTagName('input');
for (var k = 0; k < all.length; k++) {
  var n = P.attr(all[k], 'name');
  if (n === 'p' && String(all[k].type) === 'password') all[k].value = pin;
  if (n === 's' && String(all[k].type) === 'text') all[k].value = total;
}
return 'filled';
)JS";
    return MakeScript("IpatVoteEnd:fill", body, true);
}

// The fields are joined as strings, not added: i "12", p "34" and r "56" make u "123456". The
// checks come before the first write, so a refusal leaves the form as it was. setAttribute is
// taken from Element.prototype because a form control of that name would hide the form's own
// method.
IpatScript SubmitPurchase(std::string_view origin) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n" + kOriginCheck;
    body += R"JS(
var f = P.form('S');
if (!f) return 'missing:S';
var i = P.field(f, 'i'), p = P.field(f, 'p'), r = P.field(f, 'r'), u = P.field(f, 'u');
if (!i || !p || !r || !u) return 'missing:S fields';
var action = 'pw_070_i.cgi';
if (P.originOf(action) !== origin) return 'origin';
u.value = String(i.value) + String(p.value) + String(r.value);
Element.prototype.setAttribute.call(f, 'action', action);
return P.submit(f);
)JS";
    return MakeScript("IpatVoteEnd:S", body, true);
}

// The class must be exactly "h2"; a div with a second class is passed over. Without a body the
// text is empty rather than null.
IpatScript ReceiptSnapshot() {
    return MakeScript("IpatVoteEnd:receipt", R"JS(
var h2 = null;
var divs = document.getElementsByTagName('div');
for (var i = 0; i < divs.length; i++) if (String(divs[i].className) === 'h2') { h2 = P.text(divs[i]); break; }
return { origin: location.origin, text: document.body ? P.text(document.body) : '', h2: h2 };
)JS");
}

}  // namespace kestrova::ipat_script
