// The quick tree builder against the full parser: on every page it builds, the tree must be the
// same element for element; where it is not sure it must decline.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Every element in document order (name, attributes in order, parent) and the content of the
// tree (elements and text runs as they are stored).
std::string dump(const HtmlDocument& doc) {
    std::string out;
    const auto all = doc.getElementsByTagName("*");
    for (const HtmlElement* e : all) {
        out += e->tagName() + "/" + e->localName();
        const auto parent = std::find(all.begin(), all.end(), e->parent());
        out += " ^" + std::to_string(parent == all.end() ? -1 : parent - all.begin());
        for (const auto& [name, value] : e->attributes()) out += " " + name + "=\"" + value + "\"";
        out += "\n";
    }
    struct Writer : HtmlElement::Visitor {
        std::string out;
        bool enter(const HtmlElement& e) override {
            out += "<" + e.localName() + ">";
            return true;
        }
        void leave(const HtmlElement& e) override { out += "</" + e.localName() + ">"; }
        void text(const std::string& text) override {
            out += "[";
            for (const char c : text)
                out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
            out += "]";
        }
    } writer;
    if (const HtmlElement* root = doc.documentElement()) {
        writer.out = "<" + root->localName() + ">";
        root->walk(writer);
    }
    return out + writer.out;
}

// The two trees around where they first differ.
std::string difference(const std::string& a, const std::string& b) {
    const size_t at =
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin();
    const size_t from = at > 300 ? at - 300 : 0;
    return "quick: …" + a.substr(from, 600) + "\n----\nfull:  …" + b.substr(from, 600);
}

struct Outcome {
    bool quick = false;
    bool same = true;
    std::string quickTree, fullTree;
};

Outcome compare(const std::string& bytes, const std::string& charset = {}) {
    HtmlDocument quick, full;
    Outcome o;
    const bool loaded = quick.load(bytes, charset);
    const bool fullLoaded = full.loadWithFullParser(bytes, charset);
    o.quick = quick.builtQuickly();
    if (loaded != fullLoaded || quick.error() != full.error() || quick.charset() != full.charset()) {
        o.same = false;
        return o;
    }
    o.quickTree = dump(quick);
    o.fullTree = dump(full);
    o.same = o.quickTree == o.fullTree;
    return o;
}

// The HTML pages of the fixtures and of the stand-in sites (odds pages of every bet type, result,
// race card and meeting pages, the vendor's day pages).
std::vector<fs::path> realPages() {
    std::vector<fs::path> pages;
    for (const fs::path& dir :
         {fs::path(KESTROVA_FIXTURES), fs::path(KESTROVA_FIXTURES) / "../../sites/data"}) {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HtmlQuickTree, RealPagesTakeTheQuickWayAndGiveTheFullParsersTree) {
    const auto pages = realPages();
    ASSERT_GT(pages.size(), 50u);
    int oddsPages = 0;
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.string());
        const Outcome o = compare(readFile(page));
        EXPECT_TRUE(o.quick);
        EXPECT_TRUE(o.same) << difference(o.quickTree, o.fullTree);
        if (page.filename().string().find("accessO_") != std::string::npos) ++oddsPages;
    }
    EXPECT_GE(oddsPages, 7);  // win/place, bracket, quinella, wide, exacta, trio, trifecta
}

// A document loaded again reuses the elements of its last page: each page must come out as it does
// in a fresh document, whichever page came before (larger, smaller, by either parser).
TEST(HtmlQuickTree, ADocumentLoadedAgainHoldsOnlyItsNewPage) {
    std::vector<std::string> pages;
    for (const fs::path& page : realPages()) pages.push_back(readFile(page));
    ASSERT_GT(pages.size(), 50u);
    // Large and small pages in turn, then the other way round.
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::vector<std::string> order;
    for (size_t i = 0, j = pages.size() - 1; i <= j && j < pages.size(); ++i, --j) {
        order.push_back(pages[i]);
        if (i != j) order.push_back(pages[j]);
    }
    order.insert(order.end(), order.rbegin(), order.rend());
    order.push_back("<table class=x><caption>c</caption><tr><td id=a>1<td>2</table>");
    order.push_back("<p>");
    HtmlDocument reused;
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k) + " of " + std::to_string(order.size()));
        const bool fullParser = k % 3 == 2;
        HtmlDocument fresh;
        const bool loaded = fullParser ? reused.loadWithFullParser(order[k], "") : reused.load(order[k], "");
        const bool freshLoaded = fullParser ? fresh.loadWithFullParser(order[k], "") : fresh.load(order[k], "");
        ASSERT_EQ(loaded, freshLoaded);
        const std::string was = dump(fresh), now = dump(reused);
        ASSERT_EQ(now, was) << difference(now, was);
    }
}

// Hand-written cases for each rule: built the quick way and equal to the full parser's tree, or
// declined.
TEST(HtmlQuickTree, RulesCaseByCase) {
    struct Case {
        std::string html;
        bool quick;
    };
    const Case cases[] = {
        // Implied html/head/body and what goes where before the body.
        {"", true},
        {"x", true},
        {"  \n x", true},
        {"<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\nx\n</body>\n</html>\n", true},
        {"<!doctype html><title>t</title><meta charset=utf-8> <link rel=x>  <p>a", true},
        {"<html> <head> <meta name=a> </head> <body> a </body> </html> ", true},
        {"<head></head> \n<body></body>\n \n", true},
        {"<html><head></head>  <!-- c -->  <body>", true},
        {"<body>a</body> b <!-- c --> d</html> e", true},
        {"<body>a</body><p>after</p>", true},
        {"<script>var a = '<p>';</script>x", true},
        {"<head><style>p { x: '</p>' }</style><script>if (a<b) x();</script></head>", true},
        {"<title>a &amp; &lt;b&gt; &foo</title>", true},
        {"<html lang=ja><body class=x>", true},
        {"<html><html lang=ja>", false},  // attributes merged into the root
        {"<body><body class=x>", false},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", false},
        {"<p>x<!DOCTYPE html>", false},
        // Implied end tags.
        {"<p>a<p>b<div>c</div><p>d<table></table>", true},
        {"<p>a<table><tr><td>x</table>", true},  // no doctype: the table stays in the p
        {"<!doctype html><p>a<table><tr><td>x</table>", true},
        {"<ul><li>a<li>b<ul><li>c</ul><li>d</ul>", true},
        {"<dl><dt>a<dd>b<dt>c<dd>d</dl>", true},
        {"<div><p>a</div>b", true},
        {"<p>a<span>b</p>c", true},
        {"<p>a<b>b</p>c", false},  // b would be reopened
        {"<h1>a<h2>b</h2>", false},
        {"<h1>a</h1><h2>b</h2><p>c<h3>d</h3>", true},
        {"</p>", false},
        {"<ul><li>a<div><li>b</ul>", true},
        {"<li>a<div><li>b</div>", false},  // the div is closed by the second li
        {"<form><p>x</form>", true},
        {"<form><span>x</form>", false},
        {"<form><div>x</div></form><form></form>", true},
        {"<table><tr><td><form>x</td></tr></table><form>", false},  // the form pointer stays set
        {"<button>a<button>b", false},
        {"<button>a</button><button>b</button>", true},
        // Tables: implied tbody, cells, rows and sections closed by what follows.
        {"<table><tr><td>1<td>2<tr><th>3</table>", true},
        {"<table>\n <tr>\n  <td>1</td>\n </tr>\n</table>", true},
        {"<table><caption>c<b>b</b></caption><thead><tr><th>h</thead><tbody><tr><td>1</"
         "tbody><tfoot><tr><td>f</table>",
         true},
        {"<table><tbody><tr><td>1</td></tr></tbody><tbody><tr><td>2</table>", true},
        {"<table><tr><td><table><tr><td>in</table>out</td></tr></table>", true},
        {"<table><tr><td>a<span>b</td></tr></table>", true},
        {"<table><tr><td><b>a</td><td>b</b></td></tr></table>", false},
        {"<table><tr><td><b>a</td><td>b</td></tr></table>c", true},
        {"<table>x<tr><td>1</table>", false},  // text moved out of the table
        {"<table><tr>x<td>1</table>", false},
        {"<table><tr><td>1</td> x </tr></table>", false},
        {"<table><div>x</div></table>", false},
        {"<table><script>s</script><tr><td>1</table>", true},
        {"<table><td>1</table>", true},
        {"<table><tbody><td>1</table>", true},
        {"<table><thead><th>1<tbody><td>2</table>", true},
        {"<table><col><tr><td>1</table>", false},
        {"<td>1</td>", false},
        {"<table><tr><td>1</table></table>", false},
        {"<table><tr><td>1<table>", true},
        {"<table><table>", false},
        // Void and self-closing elements.
        {"<p>a<br>b<br/>c<img src=x alt=\"\"><hr><input type=text>d", true},
        {"<div/>a", true},
        {"<span/>a</span>", true},
        {"</br>", false},
        {"<image src=x>", false},
        // Formatting elements: only when closed in order.
        {"<b>a<i>b</i>c</b><a href=x>d</a>", true},
        {"<b>a<i>b</b>c</i>", false},
        {"<a href=1>a<a href=2>b", false},
        {"<a href=1>a<div>b</div></a>", true},
        {"<b><b><b><b>x", false},
        {"<b><b><b>x</b></b></b>", true},
        {"<b>x", true},
        {"<b>x</b></b>", false},
        {"<font color=red>x</font><nobr>y</nobr>", false},
        // Character references.
        {"a&amp;b&lt;c&gt;d&quot;e&apos;f&nbsp;g&copy;h&#65;&#x42;&#12354;", true},
        {"a&b c& d&=e&#;", false},
        {"a&b c& d&=e", true},
        {"&amp", false},
        {"&copy2", false},
        {"&notin;", false},
        {"&foo;", false},
        {"&#128;", false},
        {"&#0;", false},
        {"&#x110000;", false},
        {"&#65", false},
        {"<a href=\"?a=1&b=2&amp;c=3\" title='x&quot;y'>z</a>", true},
        {"<a href=\"?a=1&copy=2\">z</a>", false},
        {"<a href=?a=1&b=2>z</a>", true},
        {"<a href=a\"b'c<d`e>z</a>", true},
        // Attributes.
        {"<div ID=a Class=\"b\" data-x='1' hidden>x</div>", true},
        // A name given twice, valueless or not, in any case: the full parser's own reading of
        // what follows (it may run the repeated name into the next one).
        {"<table><tr><td nowrap nowrap class=\"odds\">1.5</td></tr></table>", false},
        {"<table><tr><td nowrap NOWRAP class=odds>1.5</td></tr></table>", false},
        {"<div ID=a Class=\"b\" id=c data-x='1' hidden>x</div>", false},
        {"<div hidden class=a hidden>x</div>", false},
        {"<div class=a class=b>x</div>", false},
        {"<p>a</p><div nowrap class=odds nowrap>x</div>", false},
        {"<div nowrap class=odds>x</div><div nowrap class=odds>y</div>", true},
        {"<div a=\"1\"b=2>", false},
        {"<div a=>", false},
        {"<div a=b\"c>", true},
        {"<div =a>", false},
        {"<div a='x\r\ny\rz'>", true},
        // Upper case, CRs, NUL, controls.
        {"<DIV><P CLASS=X>A</P></DIV><TABLE><TR><TD>1</TD></TR></TABLE>", true},
        {"a\r\nb\rc\n\rd<p>\r\n</p>", true},
        {std::string("a\0b", 3), false},
        {std::string("<div a='\0'>", 10), false},
        {"a\x01"
         "b",
         false},
        {"a\x0b"
         "b",
         false},
        {"a\xc2\x80"
         "b",
         false},
        {"a\xef\xb7\x90"
         "b",
         false},
        // Comments.
        {"a<!-- x -->b<!---->c<!-- <p> -- -->d", true},
        {"a<!-->b", false},
        {"a<!--->b", false},
        {"a<!-- x --!>b", false},
        {"a<!-- x", false},
        {"a<!x>b", false},
        {"a<?x>b", false},
        {"a</ b>", false},
        {"a < b <3 <", true},
        // Raw text and RCDATA.
        {"<script>a</scriptx>b</script>c", true},
        {"<script><!-- <script> </script> --></script>", false},
        {"<script><!-- x --></script>", true},
        {"<script>x", false},
        {"<textarea>\nx</textarea>", false},
        {"<style>a</style >", false},
        // Inline svg.
        {"<span><svg class=round aria-hidden=true><use href=\"#x\"></use></svg></span>", true},
        {"<svg style=\"display:none\"><symbol id=a viewBox=\"0 0 1 1\"><path d=\"M0\"/></symbol></svg>",
         true},
        {"<svg><use xlink:href=#a /></svg>", false},
        {"<svg><div>x</div></svg>", false},
        {"<svg><title>t</title></svg>", false},
        {"<svg><path></svg>", false},
        {"<svg/>x", true},
        {"<path>x</path>", true},
        // Elements left to the full parser.
        {"<select><option>a<option>b</select>", false},
        {"<frameset><frame></frameset>", false},
        {"<pre>\nx</pre>", false},
        {"<noscript><p>x</p></noscript>", false},
        {"<custom-tag a=1>x</custom-tag>", true},
        {"<blink>x</blink>", false},
        {"<main>x</main>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        const Outcome o = compare(c.html, "UTF-8");
        EXPECT_EQ(o.quick, c.quick);
        EXPECT_TRUE(o.same) << o.quickTree << "\n----\n" << o.fullTree;
    }
}

// CP932 pages decode through a table: every character as the converter gives it, and a page with
// bytes that are no CP932 character (a stray byte, a lead byte cut off) as the converter repairs it.
TEST(HtmlQuickTree, Cp932PagesDecodeAsTheConverterDoes) {
    std::string all = "<p>";
    for (int b = 0x20; b < 0x7F; ++b)
        if (b != '<' && b != '&') all += static_cast<char>(b);
    for (int b = 0xA1; b <= 0xDF; ++b) all += static_cast<char>(b);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            if (Cp932ToUtf8(pair).find("\xEF\xBF\xBD") == std::string::npos) all += pair;
        }
    }
    for (const std::string& page : {all, all + "\x80", all + "\xA0x", all + "\xFDx", all + "\x81",
                                    all + "\x81\x20x", std::string("<p>\x82\xA0\x85\x40x")}) {
        const Outcome o = compare(page, "Shift_JIS");
        EXPECT_TRUE(o.quick);
        EXPECT_TRUE(o.same) << difference(o.quickTree, o.fullTree);
    }
}

// Nesting: the quick builder declines past the bound and the full way then refuses the page as
// before; up to the bound it builds the page.
TEST(HtmlQuickTree, NestingBeyondTheBoundIsLeftToTheFullWay) {
    const auto nested = [](const char* open, size_t n) {
        std::string html;
        for (size_t i = 0; i < n; ++i) html += open;
        return html + "deep";
    };
    HtmlDocument doc;
    ASSERT_TRUE(doc.load(nested("<div>", HtmlDocument::kMaxNestingDepth - 2)));
    EXPECT_TRUE(doc.builtQuickly());
    EXPECT_EQ(doc.body()->innerText(), "deep");
    EXPECT_FALSE(doc.load(nested("<div>", HtmlDocument::kMaxNestingDepth + 1)));
    EXPECT_FALSE(doc.builtQuickly());
    EXPECT_FALSE(doc.error().empty());
}

// Seeded random edits of real pages and of small snippets: the quick builder either declines or
// gives exactly the full parser's tree. A mismatch is cut down to a small case and printed.
TEST(HtmlQuickTree, MutatedPagesDeclineOrMatchTheFullParser) {
    std::vector<std::string> seeds = {
        "<table><tr><td>1</td><td>2</td></tr></table>",
        "<ul><li>a</li><li><b>b</b></li></ul><p>c</p>",
        "<div class=x><p>a<br>b</p><span>c</span></div>",
        "<html><head><title>t</title></head><body><table><caption>c</caption><tr><th>h</th></tr></table></"
        "body></html>",
        "<dl><dt>a</dt><dd><a href=\"?a=1&amp;b=2\">x</a></dd></dl><svg><use href=\"#a\"></use></svg>",
    };
    for (const fs::path& page : realPages()) {
        const std::string name = page.filename().string();
        if (name.find("tan3") != std::string::npos ||
            name.find("accessS_race_202603220611.html") != std::string::npos ||
            name.find("SCB20260322") != std::string::npos)
            seeds.push_back(DecodeCharset(readFile(page), "CP932"));
    }
    const std::vector<std::string> inserts = {
        "<b>",      "</b>",       "<i>",       "</i>",      "<a href=x>", "</a>",
        "<p>",      "</p>",       "<div>",     "</div>",    "<table>",    "</table>",
        "<tr>",     "</tr>",      "<td>",      "</td>",     "<th>",       "<tbody>",
        "</tbody>", "<li>",       "</li>",     "<dd>",      "<dt>",       "x",
        " ",        "\n",         "\r",        "\r\n",      "&amp;",      "&amp",
        "&copy2",   "&#x80;",     "&foo;",     "&#65;",     "&notin;",    "&",
        "<",        "<!-- c -->", "<!-->",     "<br/>",     "</br>",      "<svg>",
        "</svg>",   "<span>",     "</span>",   "<form>",    "</form>",    "<h2>",
        "</h2>",    "<script>",   "</script>", "<caption>", "<body>",     "</body>",
        "</html>",  "<head>",     "<title>",   "<hr>",      "<DIV>",      "<TD CLASS=A>",
        "<button>", "<ul>",       "</ul>",     "<font>",    "<u>",        "\0",
    };
    std::mt19937 random(20260322);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    // Positions of tags in a text.
    const auto tagAt = [](const std::string& s, size_t from) -> std::pair<size_t, size_t> {
        const size_t open = s.find('<', from);
        if (open == std::string::npos) return {std::string::npos, 0};
        const size_t close = s.find('>', open);
        return {open, close == std::string::npos ? s.size() - open : close + 1 - open};
    };
    const auto mutate = [&](std::string s) {
        const int edits = 1 + static_cast<int>(pick(3));
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const size_t at = pick(s.size() + 1);
            const auto [tag, len] = tagAt(s, std::min(at, s.size()));
            switch (pick(7)) {
                case 0:  // delete a tag
                    if (tag != std::string::npos) s.erase(tag, len);
                    break;
                case 1:  // duplicate a tag
                    if (tag != std::string::npos) s.insert(tag, s.substr(tag, len));
                    break;
                case 2: {  // swap a tag with a later one
                    if (tag == std::string::npos) break;
                    const auto [other, otherLen] = tagAt(s, tag + len);
                    if (other == std::string::npos) break;
                    const std::string a = s.substr(tag, len), b = s.substr(other, otherLen);
                    s.replace(other, otherLen, a);
                    s.replace(tag, len, b);
                    break;
                }
                case 3:  // cut the page
                    s.resize(at);
                    break;
                case 4: {  // upper-case a tag
                    if (tag == std::string::npos) break;
                    for (size_t k = tag; k < tag + len; ++k)
                        if (s[k] >= 'a' && s[k] <= 'z') s[k] = static_cast<char>(s[k] - 'a' + 'A');
                    break;
                }
                default: {
                    const std::string& piece = inserts[pick(inserts.size())];
                    s.insert(std::min(at, s.size()), piece == "\0" ? std::string(1, '\0') : piece);
                }
            }
        }
        return s;
    };
    // Cuts a failing case down to a small one that still fails.
    const auto shrink = [&](std::string s) {
        for (size_t step = s.size() / 2; step > 0; step /= 2) {
            for (size_t at = 0; at + step <= s.size();) {
                std::string shorter = s;
                shorter.erase(at, step);
                const Outcome o = compare(shorter, "UTF-8");
                if (o.quick && !o.same)
                    s = shorter;
                else
                    at += step;
            }
        }
        return s;
    };
    const auto started = std::chrono::steady_clock::now();
    int quick = 0, declined = 0, failures = 0;
    for (int i = 0; i < 4000 && failures < 3; ++i) {
        const std::string& seed = seeds[pick(seeds.size())];
        std::string base = seed;
        if (base.size() > 6000) {  // a window of a large page, from a table or a division on
            size_t from = pick(base.size() - 3000);
            from = std::min(base.find(pick(2) ? "<table" : "<div", from), base.find("<div", from));
            if (from == std::string::npos) from = 0;
            base = base.substr(from, 1000 + pick(5000));
        }
        // Every other case is made of pieces of markup alone.
        std::string html;
        if (i % 2) {
            html = mutate(base);
        } else {
            for (size_t k = 2 + pick(30); k > 0; --k) {
                const std::string& piece = inserts[pick(inserts.size())];
                html += piece == "\0" ? std::string(1, '\0') : piece;
            }
        }
        const Outcome o = compare(html, "UTF-8");
        (o.quick ? quick : declined)++;
        if (o.quick && !o.same) {
            ++failures;
            const std::string small = shrink(html);
            const Outcome s = compare(small, "UTF-8");
            ADD_FAILURE() << "case " << i << ": quick tree differs for\n"
                          << small << "\nquick:\n"
                          << s.quickTree << "\nfull:\n"
                          << s.fullTree;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("quick", quick);
    RecordProperty("declined", declined);
    std::printf("mutations: %d built quickly, %d declined, %.2f s\n", quick, declined, seconds);
    // Most edits keep a page plain; the check is worth little if nearly all decline.
    EXPECT_GT(quick, 300);
    EXPECT_GT(declined, 200);
}

}  // namespace
}  // namespace kestrova
