#include "core/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/Encoding.h"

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

struct GumboOutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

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

void HtmlDocument::clear() {
    m_elements.clear();
    m_readyState = "uninitialized";
    m_charset.clear();
}

bool HtmlDocument::load(std::string_view bytes, std::string_view charset) {
    clear();
    std::string cs(charset);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {  // a UTF-8 byte order mark decides
        bytes.remove_prefix(3);
        cs = "UTF-8";
    }
    if (cs.empty()) cs = SniffMetaCharset(bytes);
    if (cs.empty()) cs = "UTF-8";
    const std::string text = DecodeCharset(bytes, cs);

    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // parse errors are repaired; recording them only costs time
    std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
        gumbo_parse_with_options(&options, text.data(), text.size()));
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT) return false;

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
