#pragma once

#include <string>
#include <string_view>

#include "ipat/IpatBrowser.h"

namespace kestrova {

// The page scripts of the IPAT steps. They only fill, submit, click and return snapshots of the
// page; the program reads the snapshots (IpatPages). Every value reaches a script as a JSON string
// literal, so no value can end the literal or run as code.
//
// Scripts that fill or submit return true when they started a navigation, else a text saying why
// not: "origin" (the page, or the form's resolved action, is not on the IPAT origin; nothing was
// filled) or "missing:<element>" (nothing was filled).
namespace ipat_script {

// A JSON string literal of the UTF-8 text: quotes, backslashes, control characters and the
// line and paragraph separators escaped.
std::string JsonQuote(std::string_view text);

// A script of that name: the helpers every script starts with (P.attr, P.form, P.field,
// P.originOf, P.actionOrigin, P.submit, P.text), then `body`.
IpatScript MakeScript(std::string_view name, const std::string& body, bool secret = false);

// The body of the current page as HTML ("" without a body).
IpatScript PageBody();

// Sets field `field` of form `form` (when `field` is not empty), points the form at `action`
// (the whole address), clears its target and submits it. The page must be on `origin`.
IpatScript FillAndSubmit(std::string_view name, std::string_view form, std::string_view field, std::string_view value,
                         std::string_view action, std::string_view origin, bool secret);

// Submits the form to its own action after checking that the action resolves to `origin`.
IpatScript SubmitOwnAction(std::string_view name, std::string_view form, std::string_view origin);

// The log-in page: Form1.i, FORM2.p and FORM3.r receive the three numbers; FORM3.u their join
// (as the fields hold them), FORM3.i and FORM3.p copies; FORM3 is submitted to its own action,
// which must resolve to `origin`, as must the page. Everything is checked before anything is
// filled.
IpatScript Login(std::string_view kanyuNo, std::string_view anNo, std::string_view parsNo, std::string_view origin);

// The first a.kaisaitabs whose HTML is "当日発売": its click handler runs and the link itself is
// not followed. Returns true when a tab was clicked, false when there is none.
IpatScript ClickTodayTab();

// The top page: {"ps": [[class name, inner text, previous element's inner text], ...] for every
// p in document order, "yArea": null when there is no div#y_area, else one entry per element
// child: {"tag": "TABLE", "rows": [[cell texts], ...]} (rows only for tables)}.
IpatScript TopPageSnapshot();

// The balance page: one entry per table in document order: the rows of the table's last element
// child (its body), each row its cells' inner texts, untrimmed.
IpatScript BalanceSnapshot();

}  // namespace ipat_script

}  // namespace kestrova
