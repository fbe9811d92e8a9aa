// One pass of bet entry on the stand-in's vote page, driven by the vote driver itself: how the
// options are read, which records a failing bet leaves entered or pending, and that a pass is
// entered by one page script.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "core/Encoding.h"
#include "ipat/IpatAccounts.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteDriver.h"
#include "ipat/IpatVoteScripts.h"
#include "ui/ipat/QtIpatBrowser.h"

namespace kestrova::test {
namespace {

std::vector<IpatVoteRec> records(const std::vector<Bet>& bets) { return VoteRecords(kRace, bets); }

// The suite's log as UTF-8 (it is written in CP932).
std::string logText() {
    std::ifstream in(Suite().logFile, std::ios::binary);
    return Cp932ToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class IpatVotePassWebTest : public IpatVoteWebTest {
protected:
    // A confirm-voting run of the driver over `list`: it logs in and makes one pass, which stops
    // at the confirmation (nothing is bought). Returns the log lines the run added.
    std::string confirmRun(std::vector<IpatVoteRec>& list) {
        const size_t before = logText().size();  // a whole number of characters: the log ends with a line break
        IpatJournal journal = IpatJournal::Default();
        IpatVoteDriver driver(browser, journal,
                              IpatVoteSettings{1, "1", ipat_account::MemberTag("1")}, kPatientTimeouts);
        driver.BrExec(list, {});
        return logText().substr(before);
    }
    static std::vector<int> stats(const std::vector<IpatVoteRec>& list) {
        std::vector<int> out;
        for (const auto& r : list) out.push_back(r.VoteStat);
        return out;
    }

    QtIpatBrowser browser;
};

// Options are chosen by their text content, blanks (U+0020) trimmed: for every option of the
// stand-in's lists (the race and entry-method lists as each meeting and bet type fills them) and
// of lists whose texts carry blanks, full-width blanks, tabs and line breaks, the first option
// that reading matches for a wanted text is the one the inner text matches.
TEST_F(IpatVotePassWebTest, OptionTextReadsAsTheInnerText) {
    auto list = records(mixedBets());
    for (auto& r : list) r.VoteStat = 9;
    confirmRun(list);  // opens the vote page, enters nothing
    const std::string script = std::string("function optionText(o) { return ") + ipat_script::kOptionText + "; }\n" +
                               R"JS(
function inner(o) { return String(o.innerText).replace(/^ +| +$/g, ''); }
var tried = 0, differ = [];
function firstBy(read, sel, text) {
  for (var k = 0; k < sel.options.length; k++) if (read(sel.options[k]) === text) return k;
  return -1;
}
function compare(sel, extra) {
  var wanted = extra.slice();
  for (var k = 0; k < sel.options.length; k++) wanted.push(inner(sel.options[k]), optionText(sel.options[k]));
  for (var w = 0; w < wanted.length; w++) {
    tried++;
    var a = firstBy(inner, sel, wanted[w]), b = firstBy(optionText, sel, wanted[w]);
    if (a !== b) differ.push(sel.name + ' ' + JSON.stringify(wanted[w]) + ' ' + a + '/' + b);
  }
}
var one = function (n) { return document.getElementsByName(n)[0]; };
var jyo = one('JYO'), siki = one('Siki');
if (!jyo || !siki) return 'no vote page';
compare(jyo, ['中山(日)']);
compare(siki, ['３連単']);
for (var j = 0; j < jyo.options.length; j++) {
  jyo.value = jyo.options[j].value;
  jyo.dispatchEvent(new Event('change'));
  compare(one('Race'), ['11', '9']);
}
for (var s = 0; s < siki.options.length; s++) {
  siki.value = siki.options[s].value;
  siki.dispatchEvent(new Event('change'));
  compare(one('Kumi'), ['通常']);
}
var odd = document.createElement('select');
odd.name = 'odd';
odd.innerHTML = '<option value="a"> 11 </option><option value="b">11</option><option value="c">\n11\n</option>' +
  '<option value="d">　11</option><option value="e">1 1</option><option value="f">11\t</option>' +
  '<option value="g">  中山(日)  </option><option value="h">中山\n(日)</option><option value="i">9A</option>' +
  '<option value="j"></option><option value="k">  </option><option value="l">\r\n 通常 \r\n</option>';
document.body.appendChild(odd);
compare(odd, ['11', '1 1', '　11', '中山(日)', '9', '', '通常']);
for (var r = 0; r < 12; r++) {
  // The odd list's options in another order: the first match must still agree.
  odd.insertBefore(odd.options[odd.options.length - 1], odd.options[0]);
  compare(odd, ['11', '中山(日)', '']);
}
return { tried: tried, differ: differ };
)JS";
    const auto answer = browser.run(ipat_script::MakeScript("test:options", script), 30000);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->kind, ScriptValue::Kind::Map) << answer->str();
    EXPECT_GT(answer->at("tried").number, 200);
    std::vector<std::string> differ;
    for (const auto& d : answer->at("differ").items()) differ.push_back(d.str());
    EXPECT_TRUE(differ.empty()) << ::testing::PrintToString(differ);
}

// A pass stops at the first bet the page cannot take: the bets before it are entered (-1), it and
// the rest stay pending (0), and the pass fails with the vote page's refusal, whatever stopped it:
// a missing option, a missing number box, or a message box raised by the set button (units the
// page refuses). The 51st pending record ends a pass that fails nowhere; the pass is entered by
// one page script.
TEST_F(IpatVotePassWebTest, AFailingBetLeavesItselfAndTheRestPending) {
    struct Case {
        const char* name;
        std::string switchName, switchValue;
        size_t refusedUnitsAt;  // a bet given 10,000 units (npos: none)
        size_t bets, entered;
        const char* logged;
    } cases[] = {
        {"no fault", "", "", std::string::npos, 55, 50, nullptr},
        {"race missing", "missing", "Race:11", std::string::npos, 10, 0, "IPAT's vote page offers no race \"11\""},
        {"box missing", "missing", "box:07", std::string::npos, 10, 6, "bet 7: IPAT's vote page has no number box uma 07"},
        {"message box", "", "", 3, 10, 3, "bet 4 showed a message: 入力内容に誤りがあります。"},
        {"message box last", "", "", 49, 55, 49, "bet 50 showed a message: 入力内容に誤りがあります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        siteNormal();
        if (!c.switchName.empty()) Suite().ipat->set(c.switchName, c.switchValue);
        auto bets = mixedBets();
        bets.resize(c.bets);
        auto list = records(bets);
        if (c.refusedUnitsAt != std::string::npos) list[c.refusedUnitsAt].Maisuu = 10000;
        const std::string log = confirmRun(list);
        std::vector<int> want(c.bets, 0);
        for (size_t i = 0; i < c.entered; ++i) want[i] = c.logged ? -1 : 9;  // confirm voting takes a whole pass as voted
        EXPECT_EQ(stats(list), want);
        EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
        if (c.logged) {
            EXPECT_NE(log.find(std::string("IpatVoteMenu<<") + ipat_text::kVoteRefused + ">>"), std::string::npos) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        }
        // One page script entered the pass.
        EXPECT_EQ(count(log, "page script EnterBet"), 1u) << log;
        browser.takeDialogs();
    }
}

}  // namespace
}  // namespace kestrova::test
