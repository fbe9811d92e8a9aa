#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ipat/IpatBrowser.h"

namespace kestrova::ipat_script {

// One bet to enter on the vote page: the option texts of the four lists, the units and the
// number boxes to tick, each {name, type, value}.
struct VoteBetEntry {
    std::string jyo, race, siki, kumi = "通常";
    long long units = 0;
    struct Box {
        std::string name, type, value;
    };
    std::vector<Box> boxes;
};

// The text an option is chosen by: its text content with leading and trailing blanks (U+0020, and
// only those) removed, compared exactly. An option inside a select is not rendered on its own, so
// this is its inner text, read without laying the page out.
inline constexpr const char* kOptionText = "String(o.textContent).replace(/^ +| +$/g, '')";

// Enters the bets of one pass in order on the vote page. For each bet: chooses the four lists'
// options (the option text, as kOptionText reads it, equal to the wanted text; the list's change
// handler runs), types the units, ticks the boxes, checks that exactly the wanted boxes of
// uma/umb/umc are ticked and only then presses the set button (its click handler runs).
//
// Returns "origin" when the page is not on `origin` (nothing entered), else a list with one
// outcome for each bet it tried, stopping after the first that fails: true, or the failing step
// and why: "IpatVoteJYO", "IpatVoteRace", "IpatVoteSiki" or "IpatVoteKumi" followed by ":offers "
// and the option texts the lists of that name hold (", " between them), or by ":nolist" when the
// page has no such list; "IpatVoteMaisuu", "<number step>:box <name> <value>", "<number
// step>:checked" or "<number step>:set"; or {"error": name} when the script itself failed on it.
//
// When `mark` is not empty, the script logs `mark` followed by the bet's position in the list
// (from 0) to the console before it starts each bet, so that a page's message box can be told
// apart by the bet that raised it (IpatBrowser::takeMarkedDialogs).
IpatScript EnterBets(const std::vector<VoteBetEntry>& bets, const std::vector<std::string>& numberSteps,
                     std::string_view origin, std::string_view mark);

// Clicks the end-of-entry button (input submit3, type submit, class bwide80) when the page and
// its form's action are on `origin`; "missing:submit3" or "origin" otherwise.
IpatScript EndEntry(std::string_view origin);

// The confirmation page: {"origin": the page's origin, "total": the first strong's inner text
// holding "合計金額" and "円" (null without one), "pins": number of password inputs p, "totals":
// number of text inputs s, "formS": whether form S exists with fields i, p, r and u}.
IpatScript ConfirmSnapshot();

// Types the PIN into every password input p and the total into every text input s.
IpatScript FillConfirm(std::string_view pin, std::string_view total, std::string_view origin);

// Form S: u becomes i, p and r joined; the form posts to "pw_070_i.cgi" next to the current
// page, after checking that this resolves to `origin`.
IpatScript SubmitPurchase(std::string_view origin);

// The receipt page: {"origin": ..., "text": the body's inner text, "h2": the inner text of the
// first div of class h2, or null}.
IpatScript ReceiptSnapshot();

}  // namespace kestrova::ipat_script
