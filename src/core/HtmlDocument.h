#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/HtmlElement.h"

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
    // sequences become U+FFFD. A broken page still loads as the parser repairs it. Returns false
    // only when the parser fails; the document is then empty and not "complete".
    bool load(std::string_view bytes, std::string_view charset = {});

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

private:
    void clear();

    mutable std::deque<HtmlElement> m_elements;  // in document order; the front is the root
    std::string m_readyState = "uninitialized";
    std::string m_charset;
};

}  // namespace kestrova
