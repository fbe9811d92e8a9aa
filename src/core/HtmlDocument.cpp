#include "core/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlQuickTree.h"

namespace kestrova {

namespace {

constexpr size_t kPrescanBytes = 1024;

std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    return r;
}

std::string upper(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::toupper(c); });
    return r;
}

std::string tagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);  // strips "<" and ">" / attributes
    std::string_view name(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    const size_t end = name.find_first_of(" \t\r\n\f/>");
    return lower(name.substr(0, end));
}

// The parser allocates every node, string and list on its own and grows its buffers by allocating
// anew and copying, some hundred thousand small allocations for a large odds page; with the C
// library's allocator that and the freeing afterwards took about half of a load. Here they come
// from large blocks instead and are all let go at once when the load has read the tree. Each thread
// keeps its blocks for its next page (up to kKeptBytes), so that the memory is not mapped anew.
class ParseArena {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    static constexpr size_t kKeptBytes = size_t{64} << 20;

    void* allocate(size_t size) {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (size > m_left) {
            // The next kept block that is large enough, else a new one.
            while (m_next < m_blocks.size() && m_blocks[m_next].size < size) ++m_next;
            if (m_next == m_blocks.size()) {
                const size_t bytes = std::max(size, kBlockBytes);
                std::unique_ptr<char[]> data(new (std::nothrow) char[bytes]);
                if (!data) return nullptr;  // as malloc would report it
                m_blocks.push_back({std::move(data), bytes});
                m_held += bytes;
            }
            m_at = m_blocks[m_next].data.get();
            m_left = m_blocks[m_next].size;
            ++m_next;
        }
        void* p = m_at;
        m_at += size;
        m_left -= size;
        return p;
    }

    // Every allocation is let go; blocks are kept for the next parse unless they add up to much.
    void reset() {
        if (m_held > kKeptBytes) {
            m_blocks.clear();
            m_held = 0;
        }
        m_next = 0;
        m_at = nullptr;
        m_left = 0;
    }

    static void* Allocate(void* arena, size_t size) { return static_cast<ParseArena*>(arena)->allocate(size); }
    static void Free(void*, void*) {}  // freed with the whole arena

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_next = 0;  // the first block not yet handed out in this parse
    char* m_at = nullptr;
    size_t m_left = 0;
    size_t m_held = 0;
};

// Resets the thread's arena when the load is done with the parser's tree, whichever way it leaves.
struct ArenaRelease {
    ParseArena& arena;
    ~ArenaRelease() { arena.reset(); }
};

// CP932 pages decoded through a table of every character, taken once from the converter itself:
// the same text as the converter gives, at a fraction of its cost per character. CP932 is
// stateless, so a page decodes to its characters one after another. A byte the table has no
// character for (an invalid or cut sequence) leaves the page to the converter, which repairs it.
class Cp932Table {
public:
    Cp932Table() {
        // Every single byte and every lead/trail pair, each on a line of its own.
        std::string probe;
        for (int b = 0x80; b <= 0xFF; ++b) probe += {static_cast<char>(b), '\n'};
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                probe += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
        }
        const std::string out = Cp932ToUtf8(probe);
        size_t at = 0;
        const auto next = [&]() -> uint32_t {  // the line's one character, or 0
            const size_t end = out.find('\n', at);
            const std::string_view line(out.data() + at, (end == std::string::npos ? out.size() : end) - at);
            at = end == std::string::npos ? out.size() : end + 1;
            const std::u16string units = Utf8ToUtf16(line);
            return units.size() == 1 && units[0] != 0xFFFD ? units[0] : 0;
        };
        for (int b = 0x80; b <= 0xFF; ++b) m_single[b - 0x80] = static_cast<uint16_t>(next());
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                m_pairs[static_cast<size_t>(lead - 0x80) * 256 + static_cast<size_t>(trail)] =
                    static_cast<uint16_t>(next());
        }
        // ASCII must come through unchanged (a non-ASCII character keeps the converter in use).
        std::string ascii;
        for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
        m_usable = at == out.size() && Cp932ToUtf8(ascii + "\x82\xa0") == ascii + "\xe3\x81\x82";
    }

    // The decoded text; false when the bytes hold a sequence the table does not know.
    bool decode(std::string_view bytes, std::string& out) const {
        if (!m_usable) return false;
        out.clear();
        out.reserve(bytes.size() + bytes.size() / 2);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = p + bytes.size();
        while (p < end) {
            const auto* ascii = p;
            while (p < end && *p < 0x80) ++p;
            out.append(reinterpret_cast<const char*>(ascii), static_cast<size_t>(p - ascii));
            if (p == end) break;
            uint32_t cp = 0;
            if (IsCp932LeadByte(*p)) {
                if (p + 1 == end) return false;
                cp = m_pairs[static_cast<size_t>(*p - 0x80) * 256 + p[1]];
                p += 2;
            } else {
                cp = m_single[*p - 0x80];
                ++p;
            }
            if (cp == 0) return false;
            if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return true;
    }

private:
    std::array<uint16_t, 128> m_single{};
    std::vector<uint16_t> m_pairs = std::vector<uint16_t>(128 * 256);
    bool m_usable = false;
};

// The page's text in UTF-8, decoded by charset as DecodeCharset does.
std::string decodePage(std::string_view bytes, const std::string& charset) {
    // A charset is taken for CP932 when it decodes a character only CP932 has ("①") as CP932 does.
    static const Cp932Table table;
    thread_local std::string lastCharset;
    thread_local bool lastIsCp932 = false;
    if (charset != lastCharset) {
        lastCharset = charset;
        lastIsCp932 = DecodeCharset("\x87\x40", charset) == "\xe2\x91\xa0";
    }
    std::string text;
    if (lastIsCp932 && table.decode(bytes, text)) return text;
    return DecodeCharset(bytes, charset);
}

}  // namespace

std::string HtmlDocument::SniffMetaCharset(std::string_view bytes) {
    const std::string head = lower(bytes.substr(0, kPrescanBytes));
    size_t pos = 0;
    while ((pos = head.find("<meta", pos)) != std::string::npos) {
        const size_t end = std::min(head.find('>', pos), head.size());
        size_t at = pos;
        while ((at = head.find("charset", at)) != std::string::npos && at < end) {
            size_t i = at + 7;
            at = i;
            while (i < end && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
            if (i >= end || head[i] != '=') continue;
            ++i;
            while (i < end && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
            if (i < end && (head[i] == '"' || head[i] == '\'')) ++i;
            const size_t start = i;
            while (i < end && (std::isalnum(static_cast<unsigned char>(head[i])) || head[i] == '-' ||
                               head[i] == '_' || head[i] == '.' || head[i] == ':'))
                ++i;
            if (i > start) return std::string(bytes.substr(start, i - start));  // as the page spells it
        }
        pos = end;
    }
    return {};
}

namespace {

bool isTagNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == ':' || c == '_';
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold children.
bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                          "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag.
bool isRawText(std::string_view name) {
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// Elements that a start tag of the same name ends ("<li>a<li>b", "<td>1<td>2").
bool endsItsSibling(std::string_view name) {
    return isOneOf(name, {"p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "thead", "tbody",
                          "tfoot", "rb", "rt", "rp"});
}

// The position after the '>' that ends the tag starting at `from`, quotes respected.
size_t tagEnd(std::string_view html, size_t from) {
    char quote = 0;
    for (size_t i = from; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

}  // namespace

namespace {

// Tag names met while counting, each given a small number once, with how it nests.
class TagNames {
public:
    enum Kind : uint8_t { Nests, Void, RawText, EndsItsSibling };

    // The number of the lower-case name.
    uint32_t id(std::string_view name) {
        if (m_names.size() * 2 >= m_slots.size()) grow();
        size_t h = hash(name) & (m_slots.size() - 1);
        for (; m_slots[h] != kEmpty; h = (h + 1) & (m_slots.size() - 1))
            if (m_names[m_slots[h]] == name) return m_slots[h];
        const auto id = static_cast<uint32_t>(m_names.size());
        m_slots[h] = id;
        m_names.emplace_back(name);
        m_kinds.push_back(isVoid(name)           ? Void
                          : isRawText(name)      ? RawText
                          : endsItsSibling(name) ? EndsItsSibling
                                                 : Nests);
        return id;
    }
    Kind kind(uint32_t id) const { return m_kinds[id]; }
    const std::string& name(uint32_t id) const { return m_names[id]; }
    size_t size() const { return m_names.size(); }

private:
    static constexpr uint32_t kEmpty = ~uint32_t{0};
    static size_t hash(std::string_view s) {
        size_t h = 2166136261u;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }
    void grow() {
        std::vector<uint32_t> slots(std::max<size_t>(64, m_slots.size() * 2), kEmpty);
        for (uint32_t id = 0; id < m_names.size(); ++id) {
            size_t h = hash(m_names[id]) & (slots.size() - 1);
            while (slots[h] != kEmpty) h = (h + 1) & (slots.size() - 1);
            slots[h] = id;
        }
        m_slots = std::move(slots);
    }
    std::vector<std::string> m_names;
    std::vector<Kind> m_kinds;
    std::vector<uint32_t> m_slots;
};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

size_t HtmlDocument::NestingDepth(std::string_view html, size_t limit) {
    TagNames names;
    std::vector<uint32_t> open;     // names of the open elements
    std::vector<size_t> openCount;  // open elements by name
    std::string name;
    size_t deepest = 0;
    // Closes the open elements down to and including the innermost `id`.
    const auto closeTo = [&](uint32_t id) {
        while (!open.empty()) {
            const uint32_t top = open.back();
            open.pop_back();
            --openCount[top];
            if (top == id) break;
        }
    };
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.substr(i, 4) == "<!--") {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const bool endTag = i + 1 < html.size() && html[i + 1] == '/';
        size_t n = i + (endTag ? 2 : 1);
        if (n >= html.size() || !isAsciiAlpha(html[n])) {
            // "<!DOCTYPE", "<?", a stray "<": no element.
            const bool declaration = i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?');
            i = declaration ? tagEnd(html, i) : i + 1;
            continue;
        }
        name.clear();
        while (n < html.size() && isTagNameChar(html[n])) name += asciiLower(html[n++]);
        const uint32_t id = names.id(name);
        if (openCount.size() < names.size()) openCount.resize(names.size());
        i = tagEnd(html, n);
        if (endTag) {
            if (openCount[id] > 0) closeTo(id);
            continue;
        }
        const TagNames::Kind kind = names.kind(id);
        if (kind == TagNames::Void) continue;
        if (kind == TagNames::RawText) {
            // Skip the text up to the end tag (searched case-insensitively).
            size_t at = i;
            for (;;) {
                at = html.find("</", at);
                if (at == std::string_view::npos) break;
                const std::string_view after = html.substr(at + 2, name.size());
                if (after.size() == name.size() &&
                    std::equal(after.begin(), after.end(), name.begin(),
                               [](char a, char b) { return asciiLower(a) == b; }))
                    break;
                at += 2;
            }
            i = at == std::string_view::npos ? html.size() : tagEnd(html, at);
            deepest = std::max(deepest, open.size() + 1);  // the element itself holds only text
            if (deepest > limit) break;
            continue;
        }
        if (kind == TagNames::EndsItsSibling && openCount[id] > 0) closeTo(id);
        open.push_back(id);
        ++openCount[id];
        deepest = std::max(deepest, open.size());
        if (deepest > limit) break;
    }
    return deepest;
}

void HtmlDocument::clear() {
    m_elements.clear();
    m_readyState = "uninitialized";
    m_charset.clear();
    m_error.clear();
    m_builtQuickly = false;
}

bool HtmlDocument::load(std::string_view bytes, std::string_view charset) {
    return loadPage(bytes, charset, true);
}

bool HtmlDocument::loadWithFullParser(std::string_view bytes, std::string_view charset) {
    return loadPage(bytes, charset, false);
}

bool HtmlDocument::loadPage(std::string_view bytes, std::string_view charset, bool quick) {
    clear();
    std::string cs(charset);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {  // a UTF-8 byte order mark decides
        bytes.remove_prefix(3);
        cs = "UTF-8";
    }
    if (cs.empty()) cs = SniffMetaCharset(bytes);
    // No charset named: UTF-8 when the bytes are UTF-8, else the Japanese sites' own CP932.
    if (cs.empty()) cs = IsValidUtf8(bytes) ? "UTF-8" : "CP932";
    const std::string text = quick ? decodePage(bytes, cs) : DecodeCharset(bytes, cs);

    // The quick builder declines a page past the nesting bound itself: the bound is measured
    // only for the pages the full parser is to build.
    if (quick) {
        if (BuildQuickTree(text, m_elements, kMaxNestingDepth)) {
            m_builtQuickly = true;
            m_charset = cs;
            m_readyState = "complete";
            return true;
        }
        m_elements.clear();  // not sure of this page: the full parser builds it
    }

    if (NestingDepth(text, kMaxNestingDepth) > kMaxNestingDepth) {
        m_elements.clear();
        m_error = "ページの要素の入れ子が " + std::to_string(kMaxNestingDepth) +
                  " 段を超えているため、読み込みませんでした。";
        return false;
    }

    thread_local ParseArena arena;
    arena.reset();
    const ArenaRelease release{arena};
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // parse errors are repaired; recording them only costs time
    options.allocator = &ParseArena::Allocate;
    options.deallocator = &ParseArena::Free;
    options.userdata = &arena;
    const GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT) {
        m_elements.clear();
        m_error = "ページを解析できませんでした。";
        return false;
    }

    // Pre-order walk with an explicit stack (deeply nested pages must not exhaust the call stack);
    // elements are created in document order.
    struct Pending {
        const GumboNode* node;
        HtmlElement* parent;
    };
    std::vector<Pending> stack{{output->root, nullptr}};
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        const GumboNode* node = item.node;
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                if (item.parent) item.parent->m_nodes.push_back({nullptr, node->v.text.text});
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement& source = node->v.element;
                HtmlElement& element = m_elements.emplace_back();
                element.m_localName = tagNameOf(source);
                element.m_tagName = upper(element.m_localName);
                element.m_parent = item.parent;
                element.m_attributes.reserve(source.attributes.length);
                element.m_nodes.reserve(source.children.length);
                for (unsigned i = 0; i < source.attributes.length; ++i) {
                    const auto* attribute = static_cast<const GumboAttribute*>(source.attributes.data[i]);
                    element.m_attributes.emplace_back(lower(attribute->name), attribute->value);
                }
                if (item.parent) {
                    item.parent->m_children.push_back(&element);
                    item.parent->m_nodes.push_back({&element, {}});
                }
                for (unsigned i = source.children.length; i > 0; --i)
                    stack.push_back({static_cast<const GumboNode*>(source.children.data[i - 1]), &element});
                break;
            }
            default:  // comments and the document node
                break;
        }
    }
    m_charset = cs;
    m_readyState = "complete";
    return true;
}

std::vector<HtmlElement*> HtmlDocument::getElementsByTagName(std::string_view tag) const {
    const std::string key = lower(tag);
    std::vector<HtmlElement*> found;
    for (HtmlElement& element : m_elements)
        if (key == "*" || element.m_localName == key) found.push_back(&element);
    return found;
}

HtmlElement* HtmlDocument::body() const {
    HtmlElement* root = documentElement();
    if (!root) return nullptr;
    for (HtmlElement* child : root->children())
        if (child->localName() == "body") return child;
    return nullptr;
}

}  // namespace kestrova
