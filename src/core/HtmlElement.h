#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

class HtmlDocument;

// One element of a loaded HtmlDocument. Elements are owned by their document and stay valid
// until the document is loaded again or destroyed; pointers handed out are never null unless the
// function says so.
class HtmlElement {
public:
    // Upper-case tag name, e.g. "TD".
    const std::string& tagName() const { return m_tagName; }
    // Lower-case tag name, e.g. "td".
    const std::string& localName() const { return m_localName; }

    // The enclosing element; null for the root element.
    HtmlElement* parent() const { return m_parent; }
    // Child elements in document order (text is not included).
    const std::vector<HtmlElement*>& children() const { return m_children; }
    HtmlElement* firstElementChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    HtmlElement* lastElementChild() const { return m_children.empty() ? nullptr : m_children.back(); }

    // The attribute's value ("" when absent); the name is matched case-insensitively.
    std::string getAttribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    // All attributes in source order, names lower-case.
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return m_attributes; }
    std::string id() const { return getAttribute("id"); }
    std::string className() const { return getAttribute("class"); }

    // The rendered text: runs of blanks, tabs, line breaks and no-break spaces become one blank;
    // blanks at the start and end are dropped; <br> gives CR LF; block boundaries (div, p, tr,
    // li, table, headings ...) give one CR LF; cells of one row are separated by a tab. Text of
    // script, style, head and similar elements is not rendered.
    std::string innerText() const;
    // The markup of the element's content (lower-case tags, attribute values quoted).
    std::string innerHTML() const;

    // Descendant elements with the tag (case-insensitive; "*" for all), in document order.
    std::vector<HtmlElement*> getElementsByTagName(std::string_view tag) const;

    // Table: its rows, those of its thead first, then those of its tbody sections (and direct
    // rows) in document order, then those of its tfoot; rows of tables nested in its cells are
    // not included. Empty for an element that is not a table.
    std::vector<HtmlElement*> rows() const;
    // Row: its td and th cells in order. Empty for an element that is not a row.
    std::vector<HtmlElement*> cells() const;
    // Table: its caption element, or null.
    HtmlElement* caption() const;

    // Visits the element's content (not the element itself) in document order: text runs and
    // elements; enter() returning false skips that element's content and its leave().
    struct Visitor {
        virtual ~Visitor() = default;
        virtual bool enter(const HtmlElement& element) = 0;
        virtual void leave(const HtmlElement& element) = 0;
        virtual void text(const std::string& text) = 0;
    };
    void walk(Visitor& visitor) const;

private:
    friend class HtmlDocument;   // builds the tree while loading
    friend class HtmlQuickTree;  // the same for the plain pages
    friend class HtmlElementStore;  // takes an element back for the next page

    // Back to an empty element, keeping the room its strings and lists have (the next page's
    // element in this place mostly needs the same).
    void reset() {
        m_localName.clear();
        m_tagName.clear();
        m_attributes.clear();
        m_parent = nullptr;
        m_children.clear();
        m_nodes.clear();
    }

    // A child node: an element or, when element is null, a run of text.
    struct Node {
        HtmlElement* element = nullptr;
        std::string text;
    };

    std::string m_localName;
    std::string m_tagName;
    std::vector<std::pair<std::string, std::string>> m_attributes;  // names lower-case
    HtmlElement* m_parent = nullptr;
    std::vector<HtmlElement*> m_children;
    std::vector<Node> m_nodes;
};

}  // namespace kestrova
