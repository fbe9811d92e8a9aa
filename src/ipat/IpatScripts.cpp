#include "ipat/IpatScripts.h"

#include <cstdio>

namespace kestrova::ipat_script {

namespace {

// Helpers every script starts with. They reach forms and fields through the prototypes, so a
// field named "action", "submit" or "elements" cannot stand in for the form's own members.
constexpr const char* kPrelude = R"JS(
var P = {
  attr: function (e, n) { return Element.prototype.getAttribute.call(e, n); },
  form: function (n) {
    var fs = document.forms;
    for (var i = 0; i < fs.length; i++) {
      if (P.attr(fs[i], 'name') === n || P.attr(fs[i], 'id') === n) return fs[i];
    }
    return null;
  },
  field: function (f, n) {
    if (!f) return null;
    var els = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'elements').get.call(f);
    var e = els.namedItem(n);
    if (e && !e.tagName && e.length !== undefined) e = e[0];
    return e || null;
  },
  originOf: function (u) {
    try { return new URL(u, document.baseURI).origin; } catch (x) { return ''; }
  },
  actionOrigin: function (f) {
    var a = P.attr(f, 'action');
    return P.originOf(a === null ? '' : a);
  },
  submit: function (f) {
    Element.prototype.removeAttribute.call(f, 'target');
    HTMLFormElement.prototype.submit.call(f);
    return true;
  },
  text: function (e) { return e ? String(e.innerText) : ''; }
};
)JS";

}  // namespace

IpatScript MakeScript(std::string_view name, const std::string& body, bool secret) {
    IpatScript s;
    s.name = std::string(name);
    s.source = std::string(kPrelude) + body;
    s.carriesSecret = secret;
    return s;
}

namespace {
IpatScript make(std::string_view name, const std::string& body, bool secret = false) {
    return MakeScript(name, body, secret);
}
}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        // U+2028 and U+2029 end a line inside older script parsers.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '"';
    return out;
}

IpatScript PageBody() {
    return make("PageBody", "return document.body ? String(document.body.innerHTML) : '';");
}

IpatScript FillAndSubmit(std::string_view name, std::string_view form, std::string_view field, std::string_view value,
                         std::string_view action, std::string_view origin, bool secret) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n";
    body += "if (location.origin !== origin) return 'origin';\n";
    body += "var f = P.form(" + JsonQuote(form) + ");\n";
    body += "if (!f) return 'missing:' + " + JsonQuote(form) + ";\n";
    if (!field.empty()) {
        body += "var e = P.field(f, " + JsonQuote(field) + ");\n";
        body += "if (!e) return 'missing:' + " + JsonQuote(field) + ";\n";
    }
    body += "var action = " + JsonQuote(action) + ";\n";
    body += "if (P.originOf(action) !== origin) return 'origin';\n";
    if (!field.empty()) body += "e.value = " + JsonQuote(value) + ";\n";
    body += "Element.prototype.setAttribute.call(f, 'action', action);\n";
    body += "return P.submit(f);\n";
    return make(name, body, secret);
}

IpatScript SubmitOwnAction(std::string_view name, std::string_view form, std::string_view origin) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n";
    body += "if (location.origin !== origin) return 'origin';\n";
    body += "var f = P.form(" + JsonQuote(form) + ");\n";
    body += "if (!f) return 'missing:' + " + JsonQuote(form) + ";\n";
    body += "if (P.actionOrigin(f) !== origin) return 'origin';\n";
    body += "return P.submit(f);\n";
    return make(name, body);
}

IpatScript Login(std::string_view kanyuNo, std::string_view anNo, std::string_view parsNo, std::string_view origin) {
    std::string body = "var origin = " + JsonQuote(origin) + ";\n";
    body += R"JS(
if (location.origin !== origin) return 'origin';
var f1 = P.form('Form1'), f2 = P.form('FORM2'), f3 = P.form('FORM3');
if (!f1) return 'missing:Form1';
if (!f2) return 'missing:FORM2';
if (!f3) return 'missing:FORM3';
var i1 = P.field(f1, 'i'), p2 = P.field(f2, 'p');
var r3 = P.field(f3, 'r'), u3 = P.field(f3, 'u'), i3 = P.field(f3, 'i'), p3 = P.field(f3, 'p');
var need = [['Form1.i', i1], ['FORM2.p', p2], ['FORM3.r', r3], ['FORM3.u', u3], ['FORM3.i', i3], ['FORM3.p', p3]];
for (var k = 0; k < need.length; k++) if (!need[k][1]) return 'missing:' + need[k][0];
if (P.actionOrigin(f3) !== origin) return 'origin';
)JS";
    body += "i1.value = " + JsonQuote(kanyuNo) + ";\n";
    body += "p2.value = " + JsonQuote(anNo) + ";\n";
    body += "r3.value = " + JsonQuote(parsNo) + ";\n";
    body += "u3.value = String(i1.value) + String(p2.value) + String(r3.value);\n";
    body += "i3.value = i1.value;\n";
    body += "p3.value = p2.value;\n";
    body += "return P.submit(f3);\n";
    return make("Login", body, true);
}

IpatScript ClickTodayTab() {
    return make("ClickTodayTab", R"JS(
var links = document.getElementsByTagName('a');
for (var i = 0; i < links.length; i++) {
  var a = links[i];
  if (a.className !== 'kaisaitabs' || a.innerHTML !== '当日発売') continue;
  var stop = function (ev) { ev.preventDefault(); };
  window.addEventListener('click', stop, false);
  try {
    a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
  } finally {
    window.removeEventListener('click', stop, false);
  }
  return true;
}
return false;
)JS");
}

IpatScript TopPageSnapshot() {
    return make("TopPageSnapshot", R"JS(
var ps = [];
var all = document.getElementsByTagName('p');
for (var i = 0; i < all.length; i++) {
  var p = all[i];
  ps.push([String(p.className), P.text(p), P.text(p.previousElementSibling)]);
}
var yArea = null;
var divs = document.getElementsByTagName('div');
for (var d = 0; d < divs.length; d++) {
  if (divs[d].id !== 'y_area') continue;
  yArea = [];
  var kids = divs[d].children;
  for (var k = 0; k < kids.length; k++) {
    var item = { tag: String(kids[k].tagName), rows: [] };
    if (item.tag === 'TABLE') {
      var rows = kids[k].rows;
      for (var r = 0; r < rows.length; r++) {
        var cells = [];
        for (var c = 0; c < rows[r].cells.length; c++) cells.push(P.text(rows[r].cells[c]));
        item.rows.push(cells);
      }
    }
    yArea.push(item);
  }
  break;
}
return { ps: ps, yArea: yArea };
)JS");
}

IpatScript BalanceSnapshot() {
    return make("BalanceSnapshot", R"JS(
var out = [];
var tables = document.getElementsByTagName('table');
for (var t = 0; t < tables.length; t++) {
  var last = tables[t].lastElementChild;
  var rows = [];
  if (last) {
    var trs = last.tagName === 'TR' ? [last] : last.children;
    for (var r = 0; r < trs.length; r++) {
      if (trs[r].tagName !== 'TR') continue;
      var cells = [];
      for (var c = 0; c < trs[r].cells.length; c++) cells.push(P.text(trs[r].cells[c]));
      rows.push(cells);
    }
  }
  out.push(rows);
}
return out;
)JS");
}

}  // namespace kestrova::ipat_script
