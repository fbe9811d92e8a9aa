#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/HtmlElement.h"
#include "core/HtmlElementStore.h"

namespace kestrova {

// An HTML page parsed into a small element tree for reading: its tables, rows, cells and texts.
// The document owns its elements; loading again replaces them (earlier element pointers become
// invalid). Not copyable.
class HtmlDocument {
public:
    HtmlDocument() = default;
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Replaces the content with the page in bytes. The bytes are decoded by charset (the one the
    // HTTP response named); when that is empty, by the charset a <meta> element names in the
    // first 1024 bytes; else as UTF-8. Shift_JIS and its aliases decode as CP932, invalid
    // sequences become U+FFFD. With no charset named, bytes that are valid UTF-8 decode as UTF-8
    // and any others as CP932. A broken page still loads as the parser repairs it. Returns false
    // when the page is nested deeper than kMaxNestingDepth (refused before the full parser, whose
    // time grows with the square of the depth) or the parser fails; the document is then empty,
    // not "complete", and error() says why.
    bool load(std::string_view bytes, std::string_view charset = {});
    // Plain pages are built by a quick tree builder of its own, others by the full HTML5 parser;
    // both give the same tree. True when the last successful load took the quick way.
    bool builtQuickly() const { return m_builtQuickly; }
    // The same as load() but always the full way (the converter's decoding, the full parser):
    // the reference the quick ways are checked against (tests, measurements).
    bool loadWithFullParser(std::string_view bytes, std::string_view charset = {});

    // Real pages nest a few dozen elements deep; this bound is far above any of them.
    static constexpr size_t kMaxNestingDepth = 1000;
    // The deepest nesting of elements in a page's markup, counted as the parser would build it
    // closely enough to bound its work (end tags close what they match, void elements and the
    // elements that a sibling of the same name ends are not stacked). Stops counting once the
    // depth passes `limit`. Linear in the length of the text.
    static size_t NestingDepth(std::string_view html, size_t limit);

    // Why the last load failed; "" after a successful one.
    const std::string& error() const { return m_error; }

    // "complete" after a successful load, "uninitialized" before.
    const std::string& readyState() const { return m_readyState; }
    // The charset the last load decoded with ("UTF-8" when none was named).
    const std::string& charset() const { return m_charset; }

    // Elements with the tag (case-insensitive; "*" for all) in document order.
    std::vector<HtmlElement*> getElementsByTagName(std::string_view tag) const;
    // The html element; null before a load.
    HtmlElement* documentElement() const { return m_elements.empty() ? nullptr : &m_elements.front(); }
    // The body element; null before a load (or for a frameset page).
    HtmlElement* body() const;

    // The charset named by a <meta charset> or <meta http-equiv content="...charset=..."> in the
    // first 1024 bytes; "" when none.
    static std::string SniffMetaCharset(std::string_view bytes);

    // Back to the state before any load ("uninitialized", no elements). The elements' memory is
    // kept for the next load.
    void clear();

private:
    bool loadPage(std::string_view bytes, std::string_view charset, bool quick);

    HtmlElementStore m_elements;  // in document order; the front is the root
    std::string m_readyState = "uninitialized";
    std::string m_charset;
    std::string m_error;
    bool m_builtQuickly = false;
};

}  // namespace kestrova
