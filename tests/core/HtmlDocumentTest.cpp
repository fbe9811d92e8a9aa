/*
 * Checks an HTML document class from raw bytes to readable cell text: choosing the charset,
 * building the element tree, walking tables by rows and cells, and rendering innerText. Pages
 * enter through load(), which reports failure as false, or through a PersistStreamInit that loads
 * into whichever document was bound with setObject() and reports failure as a ComError. Saved
 * pages cover realistic tables, and short inline strings pin down single rules. The last tests
 * cover the nesting count that lets load() refuse a page before parsing it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ComError.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

using test::fixture;

// The page-reading walk: every table's rows, each cell's text.
std::vector<std::vector<std::string>> tableTexts(const HtmlElement& table) {
    std::vector<std::vector<std::string>> rows;
    for (const HtmlElement* row : table.rows()) {
        // A row without cells still gets an entry, so indexes here match those of table.rows().
        // The reference stays valid because rows does not grow again until the next turn of the
        // loop.
        auto& texts = rows.emplace_back();
        for (const HtmlElement* cell : row->cells()) texts.push_back(cell->innerText());
    }
    return rows;
}

TEST(HtmlDocument, RealResultPageGivesTablesRowsAndCells) {
    const std::string page = fixture("jra/jradb_accessS_race_202603220611.html");
    // Stops here on an empty page, which would otherwise fail the later checks in less telling
    // ways.
    ASSERT_FALSE(page.empty());
    HtmlDocument doc;
    EXPECT_EQ(doc.readyState(), "uninitialized");
    PersistStreamInit stream;
    stream.setObject(&doc);
    stream.Load(page);  // no header charset: the page's meta names Shift_JIS
    EXPECT_EQ(doc.readyState(), "complete");
    EXPECT_EQ(doc.charset(), "Shift_JIS");

    // Tag names match in any case, here and in the lower-case calls below, while tagName() reports
    // upper case.
    const auto tables = doc.getElementsByTagName("TABLE");
    ASSERT_EQ(tables.size(), 3u);
    const HtmlElement& result = *tables[0];
    EXPECT_EQ(result.tagName(), "TABLE");
    EXPECT_EQ(result.className(), "basic narrow-xy striped");
    ASSERT_NE(result.caption(), nullptr);
    EXPECT_NE(result.caption()->innerText().find("千葉ステークス"), std::string::npos);

    const auto rows = tableTexts(result);
    ASSERT_EQ(rows.size(), 17u);  // the heading row of thead and 16 horses
    ASSERT_EQ(rows[0].size(), 14u);
    EXPECT_EQ(rows[0][0], "着順");
    EXPECT_EQ(rows[0][2], "馬\r\n番");  // <br> inside a heading cell
    // Row 0 holds the headings, so the first horse is in row 1.
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[1][2], "10");
    EXPECT_EQ(rows[1][3], "ドラゴンウェルズ");
    EXPECT_EQ(rows[1][6], "戸崎 圭太");
    EXPECT_EQ(rows[1][11], "482(+4)");

    const HtmlElement* heading = result.rows()[0]->cells()[0];
    EXPECT_EQ(heading->tagName(), "TH");
    EXPECT_EQ(heading->className(), "place");
    // Attribute names are matched without regard to case as well.
    EXPECT_EQ(heading->getAttribute("SCOPE"), "col");
    EXPECT_EQ(heading->parent(), result.rows()[0]);
    EXPECT_EQ(result.rows()[1]->cells()[0]->tagName(), "TD");

    const auto times = tableTexts(*tables[1]);
    ASSERT_EQ(tables[1]->caption()->innerText(), "タイム");
    ASSERT_GE(times.size(), 1u);
    EXPECT_EQ(times[0][0], "ハロンタイム");
    // All six times sit in a single cell and come back as one string, separators included.
    EXPECT_EQ(times[0][1], "11.9 - 10.6 - 11.3 - 12.1 - 12.4 - 12.4");
}

TEST(HtmlDocument, RealOddsPageRowsWithRowspanAndTbody) {
    HtmlDocument doc;
    ASSERT_TRUE(doc.load(fixture("jra/jradb_accessO_race_202603220611.html")));
    const auto tables = doc.getElementsByTagName("table");
    ASSERT_EQ(tables.size(), 2u);
    const auto odds = tableTexts(*tables[0]);
    ASSERT_EQ(odds.size(), 17u);
    EXPECT_EQ(odds[0][3], "単勝");
    // A bracket cell spans two rows: the second row of the bracket has one cell less.
    ASSERT_EQ(odds[1].size(), 10u);
    ASSERT_EQ(odds[2].size(), 9u);
    // cells() lists only the cells written in that row and does not fill in the spanned one.
    // Everything in the second row therefore moves one place left: the horse number from index 1
    // to 0, the win odds from 3 to 2.
    EXPECT_EQ(odds[1][1], "1");
    EXPECT_EQ(odds[1][3], "93.8");
    EXPECT_EQ(odds[1][4], "18.3-28.2");
    EXPECT_EQ(odds[2][0], "2");
    EXPECT_EQ(odds[2][2], "55.2");
    EXPECT_EQ(tables[0]->caption()->innerText(), "単勝・複勝オッズ（馬番順）");

    const auto votes = tableTexts(*tables[1]);
    ASSERT_EQ(votes.size(), 3u);
    // Thousands separators are kept, since innerText() returns text and leaves conversion to the
    // caller.
    EXPECT_EQ(votes[0], (std::vector<std::string>{"単勝", "1,326,355"}));
    EXPECT_EQ(votes[2], (std::vector<std::string>{"総票数合計", "22,279,468"}));
}

// An odds page of the 3-in-order kind: most combination cells hold only &nbsp; (no horse there).
// Those must read as empty so that no row is made of them.
TEST(HtmlDocument, NbspCellsAreEmptyAndNestedTableRowsAreNotCounted) {
    std::string html =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
        "<title>３連単オッズ</title></head><body>"
        "<table class=\"santan\"><caption> 1着 <b>1</b> </caption>"
        "<thead><tr><th>組番</th><th>オッズ</th></tr></thead><tbody>";
    // The second cell mixes &nbsp; with ordinary blanks, a line break and a tab, which must read
    // as empty too.
    for (int i = 0; i < 240; ++i) html += "<tr><td>&nbsp;</td><td> &nbsp;\r\n\t</td></tr>";
    html +=
        "<tr><td "
        "class=\"num\">1-2-3</td><td><table><tr><td>123.4</td></tr><tr><td>x</td></tr></table></td></tr>"
        "</tbody><tfoot><tr><td>計</td></tr></tfoot></table></body></html>";
    HtmlDocument doc;
    // The literals are UTF-8, so the page is converted to make its bytes agree with the charset
    // its meta element declares.
    ASSERT_TRUE(doc.load(Utf8ToCp932(html)));
    EXPECT_EQ(doc.charset(), "Shift_JIS");
    const auto tables = doc.getElementsByTagName("table");
    ASSERT_EQ(tables.size(), 2u);  // document order: the outer table first
    EXPECT_EQ(tables[0]->className(), "santan");
    EXPECT_EQ(tables[0]->caption()->innerText(), "1着 1");

    const auto rows = tables[0]->rows();
    ASSERT_EQ(rows.size(), 1u + 240u + 1u + 1u);  // thead, body rows, tfoot; not the nested rows
    int filled = 0;
    for (const HtmlElement* row : rows)
        for (const HtmlElement* cell : row->cells())
            if (!cell->innerText().empty()) ++filled;
    // Two heading cells, two cells of the 1-2-3 row and the footer cell; the 480 blank cells add
    // nothing.
    EXPECT_EQ(filled, 2 + 2 + 1);
    // One heading row and 240 blank rows come first, which puts the combination row at index 241.
    const HtmlElement* last = rows[241];
    EXPECT_EQ(last->cells()[0]->innerText(), "1-2-3");
    // The nested rows are missing from rows(), but their text still appears in the outer cell, one
    // line for each row.
    EXPECT_EQ(last->cells()[1]->innerText(), "123.4\r\nx");
    EXPECT_EQ(rows.back()->cells()[0]->innerText(), "計");
    // The nested table's parent is the cell, and the cell's parent is the row.
    EXPECT_EQ(tables[1]->parent()->parent(), last);
    EXPECT_EQ(tables[1]->rows().size(), 2u);
    // Unlike rows(), a search by tag name covers the whole tree, so the two nested rows count: 243
    // + 2 = 245.
    EXPECT_EQ(doc.getElementsByTagName("tr").size(), rows.size() + 2);
}

TEST(HtmlDocument, InnerTextRendering) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Runs of white space and &nbsp; shrink to one blank and vanish at the ends. Blocks, <br> and
    // table rows are separated by CR LF, cells by a tab, and script, style and comments give no
    // text. In the last case the blanks on both sides of the comment merge into one, giving "ab
    // c".
    const Case cases[] = {
        {"<div id=t>  a \t <b>b</b>\r\n  c  </div>", "a b c"},
        {"<div id=t>x&nbsp;&nbsp;&nbsp;y</div>", "x y"},
        {"<div id=t>&nbsp;</div>", ""},
        {"<div id=t>x<br>y<br/>z</div>", "x\r\ny\r\nz"},
        {"<div id=t><p>one</p>  <p>two</p><div>three</div>four</div>", "one\r\ntwo\r\nthree\r\nfour"},
        {"<div id=t><h2>Title</h2><ul><li>a</li><li>b</li></ul></div>", "Title\r\na\r\nb"},
        {"<table id=t><tr><td>1</td> <td>2 </td></tr><tr><th>3</th></tr></table>", "1\t2\r\n3"},
        {"<div id=t>a<script>var s = '<b>';</script><style>p { }</style>b</div>", "ab"},
        {"<div id=t>&lt;&amp;&gt; ＡＢ　全角</div>", "<&> ＡＢ　全角"},  // a full-width blank is text
        {"<div id=t><span>a</span><span>b</span> <!-- note --> <span>c</span></div>", "ab c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        HtmlDocument doc;
        ASSERT_TRUE(doc.load(std::string("<html><body>") + c.html + "</body></html>"));
        HtmlElement* t = nullptr;
        // "*" matches every element, which lets one loop find the marked element whether it is a
        // div or a table.
        for (HtmlElement* e : doc.getElementsByTagName("*"))
            if (e->id() == "t") t = e;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->innerText(), c.text);
    }
}

TEST(HtmlDocument, TreeNavigationAttributesAndInnerHtml) {
    HtmlDocument doc;
    // The markup starts at <body>; the parser supplies the html element that the parent checks
    // below rely on.
    ASSERT_TRUE(
        doc.load("<body><div id=\"Box\" CLASS=\"a b\" data-x='1&amp;2'>"
                 "<span class=x>a&amp;b</span><br>&nbsp;<custom-tag>c</custom-tag></div></body>"));
    const auto divs = doc.getElementsByTagName("DiV");
    ASSERT_EQ(divs.size(), 1u);
    const HtmlElement& div = *divs[0];
    // Only names are matched without regard to case; values such as "Box" keep theirs.
    EXPECT_EQ(div.id(), "Box");
    EXPECT_EQ(div.className(), "a b");
    EXPECT_EQ(div.getAttribute("Data-X"), "1&2");
    EXPECT_TRUE(div.hasAttribute("data-x"));
    // A missing attribute reads as an empty string, so hasAttribute() is needed to tell it from
    // one that is present but empty.
    EXPECT_EQ(div.getAttribute("missing"), "");
    EXPECT_FALSE(div.hasAttribute("missing"));
    // The span, the br and the custom tag. The &nbsp; between them is text and is not listed as a
    // child.
    ASSERT_EQ(div.children().size(), 3u);
    EXPECT_EQ(div.firstElementChild()->tagName(), "SPAN");
    EXPECT_EQ(div.lastElementChild()->tagName(), "CUSTOM-TAG");
    EXPECT_EQ(div.parent(), doc.body());
    EXPECT_EQ(doc.body()->parent(), doc.documentElement());
    EXPECT_EQ(doc.documentElement()->parent(), nullptr);
    // Written out again from the tree, not copied from the source: class=x gains quotes, and the
    // ampersand and &nbsp; are escaped again.
    EXPECT_EQ(div.innerHTML(), "<span class=\"x\">a&amp;b</span><br>&nbsp;<custom-tag>c</custom-tag>");
    EXPECT_TRUE(div.rows().empty());  // not a table
    EXPECT_EQ(div.caption(), nullptr);
    EXPECT_EQ(div.getElementsByTagName("span").size(), 1u);
}

TEST(HtmlDocument, CharsetChoice) {
    const std::string body = "<p>馬連</p>";
    // The same paragraph in both encodings, so a wrong choice of charset garbles the text compared
    // below.
    const std::string sjis = Utf8ToCp932(body);
    struct Case {
        std::string bytes;
        std::string headerCharset;
        std::string expectedCharset;
    };
    // The order is byte order mark, then header, then meta element, then UTF-8 when none of them
    // speaks. The label is reported as it was given, so "x-sjis" does not turn into "Shift_JIS".
    const Case cases[] = {
        {sjis, "Shift_JIS", "Shift_JIS"},
        {sjis, "x-sjis", "x-sjis"},
        {"<meta charset=\"Shift_JIS\">" + sjis, "", "Shift_JIS"},
        {"<META CHARSET=windows-31j>" + sjis, "", "windows-31j"},
        {"<meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>" + sjis, "", "Shift_JIS"},
        {"<meta charset=\"utf-8\">" + sjis, "Shift_JIS", "Shift_JIS"},  // the header wins...
        {"<meta charset=\"Shift_JIS\">" + body, "UTF-8", "UTF-8"},      // ...both ways
        {body, "", "UTF-8"},
        {"\xEF\xBB\xBF" + body, "Shift_JIS", "UTF-8"},  // a byte order mark decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes + " / " + c.headerCharset);
        HtmlDocument doc;
        ASSERT_TRUE(doc.load(c.bytes, c.headerCharset));
        EXPECT_EQ(doc.charset(), c.expectedCharset);
        const auto ps = doc.getElementsByTagName("p");
        ASSERT_EQ(ps.size(), 1u);
        // Checked besides the label, because a right charset name alone does not prove that the
        // bytes were decoded with it.
        EXPECT_EQ(ps[0]->innerText(), "馬連");
    }
    // A meta element past the first 1024 bytes is not looked at.
    EXPECT_EQ(HtmlDocument::SniffMetaCharset(std::string(1100, ' ') + "<meta charset=Shift_JIS>"), "");
    // The word charset inside a description does not name an encoding.
    EXPECT_EQ(HtmlDocument::SniffMetaCharset("<meta name=description content=\"charset\">"), "");
}

TEST(PersistStreamInit, LoadNeedsABoundDocumentAndReplacesContent) {
    PersistStreamInit stream;
    EXPECT_EQ(stream.object(), nullptr);
    try {
        stream.Load("<table></table>");
        FAIL() << "Load without a document must throw";
    } catch (const ComError& e) {
        // Number and text are those of Visual Basic's run-time error for using an object variable
        // that is not set.
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.description(), "Object variable or With block variable not set");
    }

    HtmlDocument first, second;
    stream.setObject(&first);
    stream.Load("<table></table><table></table>");
    // Binding another document only redirects later loads; the first one keeps its two tables.
    stream.setObject(&second);
    EXPECT_EQ(stream.object(), &second);
    stream.Load("<table></table>");
    EXPECT_EQ(first.getElementsByTagName("table").size(), 2u);
    EXPECT_EQ(second.getElementsByTagName("table").size(), 1u);

    // A broken or empty page still loads: the parser repairs it.
    stream.Load("<table><tr><td>1<td>2</table");
    EXPECT_EQ(second.readyState(), "complete");
    // The second <td> ends the first, so both count as cells even though no end tag is complete.
    EXPECT_EQ(second.getElementsByTagName("td").size(), 2u);
    stream.Load("");
    EXPECT_EQ(second.readyState(), "complete");
    // An empty page still replaces what was loaded before, and leaves a body without any tables.
    EXPECT_TRUE(second.getElementsByTagName("table").empty());
    EXPECT_NE(second.body(), nullptr);
}

TEST(HtmlDocument, NestingDepthCountsWhatTheParserStacks) {
    // Depth is the largest number of elements open at once, counted from the tags in the text. The
    // html and body that a parser would add are not included, so a lone <div> gives 1 and an empty
    // string 0.
    const struct {
        std::string html;
        size_t depth;
    } cases[] = {
        {"", 0},
        {"<html><body><div><p>x</p></div></body></html>", 4},
        {"<div></div><div><div></div></div>", 2},
        {"<ul><li>a<li>b<li>c</ul>", 2},                         // a sibling <li> ends the one before
        {"<table><tr><td>1<td>2<tr><td>3</table>", 3},           // the same for rows and cells
        {"<p>a<br><img src=x><input><hr></p>", 1},               // void elements hold nothing
        {"<div><span></div><div><span></div>", 2},               // an end tag closes what it matches
        {"</div></div><div>", 1},                                // unmatched end tags are ignored
        {"<script>if (a<b) { x = '<div><div>'; }</script>", 1},  // raw text is not markup
        {"<!-- <div><div><div> --><div title='a>b'>", 1},        // nor comments and quoted values
        {"<DIV><Div><div>", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlDocument::NestingDepth(c.html, 100), c.depth) << c.html;
    // Counting stops past the limit.
    std::string deep;
    for (int i = 0; i < 50; ++i) deep += "<div>";
    // The result is one more than the limit and not the real 50, which is enough for a caller to
    // see that the limit was passed.
    EXPECT_EQ(HtmlDocument::NestingDepth(deep, 10), 11u);
}

TEST(HtmlDocument, RealPagesNestFarLessThanTheBound) {
    for (const char* name :
         {"jra/jradb_accessD_meeting_nakayama_20260322.html", "jra/jradb_accessD_select.html",
          "jra/jradb_accessO_race_202603220611.html", "jra/jradb_accessO_select.html",
          "jra/jradb_accessS_race_202603220611.html", "jra/jradb_accessS_select.html"}) {
        // NestingDepth() takes text and does no charset detection, so the saved bytes are
        // converted first.
        const std::string page = Cp932ToUtf8(fixture(name));
        ASSERT_FALSE(page.empty()) << name;
        const size_t depth = HtmlDocument::NestingDepth(page, HtmlDocument::kMaxNestingDepth);
        // The lower limit catches a counter that misses the tags and would pass the next check
        // with a depth near zero.
        EXPECT_GT(depth, 5u) << name;
        EXPECT_LT(depth, HtmlDocument::kMaxNestingDepth / 10) << name;
    }
}

// A page nested deeper than the bound is refused before parsing (which would take seconds); one
// just within it loads, and its depth does not exhaust the stack.
TEST(HtmlDocument, APageNestedTooDeeplyIsRefusedWithAClearError) {
    // Repeats the opening tag without closing it, so each tag adds a level and the text ends up in
    // the innermost element.
    const auto nested = [](const char* open, size_t n) {
        std::string html;
        for (size_t i = 0; i < n; ++i) html += open;
        return html + "deep";
    };
    const size_t bound = HtmlDocument::kMaxNestingDepth;
    // In the last case the stray </p> matches nothing and closes nothing, so the 5000 <div> tags
    // still pile up. The <b><i> case opens two levels per repeat, 20000 in all.
    const struct {
        std::string html;
        bool loads;
    } cases[] = {
        {nested("<div>", bound - 2), true},  // html and body make up the rest
        {nested("<span>", bound - 2), true}, {nested("<div>", bound + 1), false},
        {nested("<div>", 80000), false},  // 400 KB
        {nested("<b><i>", 10000), false},    {nested("<div>x</p>", 5000), false},
    };
    for (const auto& c : cases) {
        // Only the start and the size are traced, as the pages run to hundreds of kilobytes.
        SCOPED_TRACE(c.html.substr(0, 20) + "… " + std::to_string(c.html.size()));
        HtmlDocument doc;
        EXPECT_EQ(doc.load(c.html), c.loads);
        if (c.loads) {
            EXPECT_EQ(doc.body()->innerText(), "deep");
            EXPECT_TRUE(doc.error().empty());
            continue;
        }
        // A refused page leaves no tree behind, and the state does not claim a finished load.
        EXPECT_NE(doc.readyState(), "complete");
        EXPECT_EQ(doc.documentElement(), nullptr);
        // The same page goes through the stream, where the refusal that load() reports as false
        // must arrive as a ComError.
        PersistStreamInit stream;
        stream.setObject(&doc);
        try {
            stream.Load(c.html);
            ADD_FAILURE() << "a page nested too deeply must not load";
        } catch (const ComError& e) {
            // The expected text spells the bound out as 1000, while the cases above follow
            // kMaxNestingDepth.
            EXPECT_EQ(e.description(),
                      "ページの要素の入れ子が 1000 段を超えているため、読み込みませんでした。");
        }
    }
}

}  // namespace
}  // namespace kestrova
