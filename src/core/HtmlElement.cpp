/*
 * Reads a built element tree back out as visible text, as markup and as lists of elements. walk()
 * carries the first two: it goes through the nodes beneath an element in document order and calls
 * a visitor, TextRenderer for innerText() and MarkupWriter for innerHTML(), each gathering a
 * string that take() hands over at the end. The tag and table lookups use the element-only child
 * lists instead and compare lower-case names. The returned pointers refer to elements of the same
 * tree, so they last no longer than it does.
 */
#include "core/HtmlElement.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kestrova {

namespace {

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

std::string lower(std::string_view s) {
    std::string r(s);
    // The unsigned char parameter matters: UTF-8 bytes from 0x80 up would be negative where char
    // is signed, and std::tolower is undefined for those.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    return r;
}

// Elements whose text is not rendered.
bool isHidden(const std::string& name) {
    return isOneOf(name, {"script", "style", "head", "title", "noscript", "template", "iframe", "object",
                          "noembed", "noframes"});
}

// Elements that start and end a line of rendered text.
bool isBlock(const std::string& name) {
    // The first letter picks a short list, so a name is compared with a few candidates only. A new
    // block element has to go under the case of its own first letter, or it is never found.
    switch (name.empty() ? '\0' : name[0]) {
        case 'a':
            return isOneOf(name, {"address", "article", "aside"});
        case 'b':
            return isOneOf(name, {"blockquote", "body"});
        case 'c':
            return isOneOf(name, {"caption", "center"});
        case 'd':
            return isOneOf(name, {"dd", "details", "dialog", "dir", "div", "dl", "dt"});
        case 'f':
            return isOneOf(name, {"fieldset", "figcaption", "figure", "footer", "form", "frameset"});
        case 'h':
            return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "html"});
        case 'l':
            return isOneOf(name, {"legend", "li", "listing"});
        case 'm':
            return isOneOf(name, {"main", "menu"});
        case 'n':
            return isOneOf(name, {"nav"});
        case 'o':
            return isOneOf(name, {"ol", "option"});
        case 'p':
            return isOneOf(name, {"p", "plaintext", "pre"});
        case 's':
            return isOneOf(name, {"section", "summary"});
        case 't':
            return isOneOf(name, {"table", "tbody", "tfoot", "thead", "tr"});
        case 'u':
            return isOneOf(name, {"ul"});
        case 'x':
            return isOneOf(name, {"xmp"});
        default:
            return false;
    }
}

bool isVoid(const std::string& name) {
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                          "source", "track", "wbr", "basefont", "bgsound", "frame", "keygen"});
}

bool isRawText(const std::string& name) {
    return isOneOf(name,
                   {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"});
}

// Builds innerText. Separators are held back until the next visible character, so that nothing
// trails and nothing leads, and a run of separators counts once (the strongest wins).
class TextRenderer : public HtmlElement::Visitor {
public:
    // The values are ranked by strength, and hold() relies on that order when it compares them.
    enum Pending { None = 0, Blank = 1, Tab = 2, Break = 3 };

    bool enter(const HtmlElement& e) override {
        const std::string& name = e.localName();
        // Returning false skips the whole subtree. The element innerText() is called on never
        // passes through here, so a hidden element asked directly still gives its own text.
        if (isHidden(name)) return false;
        if (name == "br") {
            // A br writes its line end at once and replaces whatever separator was waiting: "a
            // <br> b" gives "a", CR LF, "b". Since it is not held back, repeated ones add up and a
            // last one stays in the text.
            m_pending = None;
            m_out += "\r\n";
            return false;
        }
        // Only entering a cell asks for a tab; leaving one asks for nothing. The first cell of a
        // row adds none when the row's stronger Break is already waiting.
        if (name == "td" || name == "th")
            hold(Tab);
        else if (isBlock(name))
            hold(Break);
        return true;
    }

    void leave(const HtmlElement& e) override {
        if (isBlock(e.localName())) hold(Break);
    }

    void text(const std::string& t) override {
        const size_t n = t.size();
        size_t i = 0;
        while (i < n) {
            const auto c = static_cast<unsigned char>(t[i]);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                hold(Blank);
                ++i;
                continue;
            }
            // U+00A0 is the byte pair C2 A0 in UTF-8, so both bytes are checked and skipped
            // together; C2 with another second byte belongs to a visible character.
            if (c == 0xC2 && i + 1 < n && static_cast<unsigned char>(t[i + 1]) == 0xA0) {  // U+00A0
                hold(Blank);
                i += 2;
                continue;
            }
            // A run of visible bytes.
            size_t j = i + 1;
            while (j < n) {
                const auto d = static_cast<unsigned char>(t[j]);
                if (d == ' ' || d == '\t' || d == '\n' || d == '\r' || d == '\f' ||
                    (d == 0xC2 && j + 1 < n && static_cast<unsigned char>(t[j + 1]) == 0xA0))
                    break;
                ++j;
            }
            // The waiting separator goes out only now that visible text is certain to follow it.
            flush();
            m_out.append(t, i, j - i);
            i = j;
        }
    }

    std::string take() { return std::move(m_out); }

private:
    bool atLineStart() const { return m_out.empty() || m_out.back() == '\n'; }
    // Keeps the strongest separator of a run and drops those at the start of a line. For
    // "<td>a</td> <td>b</td>" the space sets Blank, the second cell raises it to Tab, and the
    // result is "a", one tab, "b".
    void hold(Pending p) {
        if (!atLineStart() && p > m_pending) m_pending = p;
    }
    void flush() {
        switch (m_pending) {
            case Blank:
                m_out += ' ';
                break;
            case Tab:
                m_out += '\t';
                break;
            case Break:
                m_out += "\r\n";
                break;
            case None:
                break;
        }
        m_pending = None;
    }

    std::string m_out;
    Pending m_pending = None;
};

// Attribute values escape the double quote that would end them and keep angle brackets; text does
// the reverse. The value a"b<c becomes a&quot;b<c as an attribute and a"b&lt;c as text.
void appendEscaped(std::string& out, const std::string& text, bool attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<' && !attribute)
            out += "&lt;";
        else if (c == '>' && !attribute)
            out += "&gt;";
        else if (c == '"' && attribute)
            out += "&quot;";
        else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            // Steps over the second byte of the pair, which the entity already covers.
            ++i;
        } else
            out += c;
    }
}

class MarkupWriter : public HtmlElement::Visitor {
public:
    bool enter(const HtmlElement& e) override {
        m_out += '<';
        m_out += e.localName();
        for (const auto& [name, value] : e.attributes()) {
            m_out += ' ';
            m_out += name;
            m_out += "=\"";
            appendEscaped(m_out, value, true);
            m_out += '"';
        }
        m_out += '>';
        // A void element gets no end tag: with false returned, walk() calls no leave() for it, so
        // nothing may be pushed on m_raw before this point.
        if (isVoid(e.localName())) return false;
        m_raw.push_back(isRawText(e.localName()));
        return true;
    }

    void leave(const HtmlElement& e) override {
        m_raw.pop_back();
        m_out += "</";
        m_out += e.localName();
        m_out += '>';
    }

    void text(const std::string& t) override {
        if (!m_raw.empty() && m_raw.back())
            m_out += t;
        else
            appendEscaped(m_out, t, false);
    }

    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
    // One entry for each entered element still open, telling whether its text is written
    // unescaped. It is empty directly beneath the starting element, hence the check before back().
    std::vector<bool> m_raw;
};

}  // namespace

// Depth-first with an explicit stack, so deep nesting does not use up the call stack. The starting
// element gets neither enter() nor leave(); any other gets leave() only if its enter() returned
// true.
void HtmlElement::walk(Visitor& visitor) const {
    struct Frame {
        const HtmlElement* element;
        size_t next;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.element->m_nodes.size()) {
            // The index moves on before the push below, which may reallocate the stack and leave
            // `top` dangling.
            const Node& node = top.element->m_nodes[top.next++];
            if (!node.element)
                visitor.text(node.text);
            else if (visitor.enter(*node.element))
                stack.push_back({node.element, 0});
        } else {
            const HtmlElement* done = top.element;
            stack.pop_back();
            if (!stack.empty()) visitor.leave(*done);
        }
    }
}

// The first attribute of that name wins. A missing attribute and an empty one both give "";
// hasAttribute() tells them apart.
std::string HtmlElement::getAttribute(std::string_view name) const {
    const std::string key = lower(name);
    for (const auto& [n, v] : m_attributes)
        if (n == key) return v;
    return {};
}

bool HtmlElement::hasAttribute(std::string_view name) const {
    const std::string key = lower(name);
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [&](const auto& a) { return a.first == key; });
}

std::string HtmlElement::innerText() const {
    TextRenderer renderer;
    walk(renderer);
    return renderer.take();
}

std::string HtmlElement::innerHTML() const {
    MarkupWriter writer;
    walk(writer);
    return writer.take();
}

// Finds descendants in document order, not the element itself; "*" matches all of them.
std::vector<HtmlElement*> HtmlElement::getElementsByTagName(std::string_view tag) const {
    const std::string key = lower(tag);
    const bool all = key == "*";
    std::vector<HtmlElement*> found;
    std::vector<std::pair<const HtmlElement*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [element, next] = stack.back();
        if (next < element->m_children.size()) {
            // `element` and `next` refer into the stack, so they must not be used after the
            // emplace_back below.
            HtmlElement* child = element->m_children[next++];
            if (all || child->m_localName == key) found.push_back(child);
            stack.emplace_back(child, 0);
        } else {
            stack.pop_back();
        }
    }
    return found;
}

// Header rows come first, then body rows, then footer rows, wherever the sections stand in the
// markup: a tfoot placed before the tbody still comes last. Rows directly under the table count as
// body rows. Only the table's own children and their children are looked at, so rows of nested
// tables stay out. Anything but a table gives an empty list.
std::vector<HtmlElement*> HtmlElement::rows() const {
    std::vector<HtmlElement*> head, body, foot;
    if (m_localName != "table") return body;
    for (HtmlElement* child : m_children) {
        if (child->m_localName == "tr") {
            body.push_back(child);
            continue;
        }
        auto& target = child->m_localName == "thead" ? head : child->m_localName == "tfoot" ? foot : body;
        if (child->m_localName != "thead" && child->m_localName != "tbody" && child->m_localName != "tfoot")
            continue;
        for (HtmlElement* row : child->m_children)
            if (row->m_localName == "tr") target.push_back(row);
    }
    head.insert(head.end(), body.begin(), body.end());
    head.insert(head.end(), foot.begin(), foot.end());
    return head;
}

// One entry per direct td or th, whatever its colspan, so an index here is not necessarily a
// column number.
std::vector<HtmlElement*> HtmlElement::cells() const {
    std::vector<HtmlElement*> found;
    if (m_localName != "tr") return found;
    for (HtmlElement* child : m_children)
        if (child->m_localName == "td" || child->m_localName == "th") found.push_back(child);
    return found;
}

HtmlElement* HtmlElement::caption() const {
    if (m_localName != "table") return nullptr;
    for (HtmlElement* child : m_children)
        if (child->m_localName == "caption") return child;
    return nullptr;
}

}  // namespace kestrova
