#include "core/HtmlQuickTree.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/HtmlQuickTokens.h"

namespace kestrova {

using namespace quicktree;

namespace {

enum class Mode : uint8_t {
    Initial,
    BeforeHtml,
    BeforeHead,
    InHead,
    AfterHead,
    InBody,
    InTable,
    InTableBody,
    InRow,
    InCell,
    InCaption,
    AfterBody,
    AfterAfterBody
};

enum class Scope : uint8_t { Default, ListItem, Button, Table };

}  // namespace

// The builder (a friend of HtmlElement). Every step follows the HTML tree construction for the
// case at hand; each case it does not follow exactly makes it decline (fail()).
class HtmlQuickTree {
public:
    HtmlQuickTree(std::string_view text, HtmlElementStore& elements, size_t maxDepth)
        : m_text(text), m_elements(elements), m_maxDepth(maxDepth) {}

    bool run() {
        if (!IsPlainText(m_text)) return false;
        const size_t n = m_text.size();
        while (m_ok && m_pos < n) {
            const size_t lt = m_text.find('<', m_pos);
            const size_t end = lt == std::string_view::npos ? n : lt;
            if (end > m_pos) {
                if (m_mode == Mode::InBody || m_mode == Mode::InCell || m_mode == Mode::InCaption) {
                    if (!decodeText(m_pos, end, m_pending)) return false;  // all of it is content
                } else {
                    m_scratch.clear();
                    if (!decodeText(m_pos, end, m_scratch) || !characters(m_scratch)) return false;
                }
                m_pos = end;
            }
            if (lt != std::string_view::npos) markup();
        }
        return m_ok && endOfFile();
    }

private:
    struct Open {
        HtmlElement* element;
        T tag;
        bool foreign;   // an svg element
        size_t staged;  // where its children start in m_staged
    };
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    // Walks down the stack of open elements stop after this many (the build then declines), so
    // that the builder stays linear in the length of the text.
    static constexpr size_t kMaxScopeWalk = 64;

    bool fail() { return m_ok = false; }

    // --- Tokenizer -----------------------------------------------------------------------

    bool decodeText(size_t from, size_t to, std::string& out, bool raw = false) {
        return DecodeText(m_text, from, to, out, raw) || fail();
    }

    bool readTag(size_t from, bool end) { return ReadTag(m_text, from, end, m_token, m_pos) || fail(); }

    // The markup at text[m_pos] == '<'.
    void markup() {
        const size_t n = m_text.size();
        const size_t at = m_pos;
        const char c = at + 1 < n ? m_text[at + 1] : 0;
        if (c == '!') {
            if (m_text.compare(at + 2, 2, "--") == 0) {
                comment();
            } else if (at + 9 <= n && LowerEquals(m_text.substr(at + 2, 7), "doctype")) {
                doctype();
            } else {
                fail();  // a bogus comment or CDATA
            }
        } else if (c == '/' && at + 2 < n && isAlpha(m_text[at + 2])) {
            if (readTag(at + 2, true)) endTag();
        } else if (isAlpha(c)) {
            if (readTag(at + 1, false)) startTag();
        } else if (c == '/' || c == '?') {
            fail();
        } else {
            m_pos = at + 1;
            characters("<");
        }
    }

    void comment() {
        const size_t start = m_pos + 4;
        // "<!-->", "<!--->" and "--!>" end a comment early; left to the full parser.
        if (m_text.compare(start, 1, ">") == 0 || m_text.compare(start, 2, "->") == 0) {
            fail();
            return;
        }
        const size_t end = m_text.find("-->", start);
        if (end == std::string_view::npos) {
            fail();
            return;
        }
        if (m_text.substr(start, end - start).find("--!") != std::string_view::npos) {
            fail();
            return;
        }
        flush();  // a comment ends the text before it
        m_pos = end + 3;
    }

    void doctype() {
        // Only "<!DOCTYPE html>" (no quirks), and only first.
        size_t k = m_pos + 9;
        const size_t n = m_text.size();
        if (m_mode != Mode::Initial || k >= n || !isSpace(m_text[k])) {
            fail();
            return;
        }
        while (k < n && isSpace(m_text[k])) ++k;
        if (k + 4 > n || !LowerEquals(m_text.substr(k, 4), "html")) {
            fail();
            return;
        }
        k += 4;
        while (k < n && isSpace(m_text[k])) ++k;
        if (k >= n || m_text[k] != '>') {
            fail();
            return;
        }
        m_pos = k + 1;
        m_mode = Mode::BeforeHtml;
    }

    // The content of a raw-text element up to its end tag, then that end tag.
    bool rawText(const Token& token) {
        const std::string& name = token.name;
        const size_t n = m_text.size();
        size_t at = m_pos;
        for (;;) {
            at = m_text.find("</", at);
            if (at == std::string_view::npos) return fail();
            if (at + 2 + name.size() <= n && LowerEquals(m_text.substr(at + 2, name.size()), name)) {
                const size_t after = at + 2 + name.size();
                if (after >= n) return fail();
                if (m_text[after] == '>') break;
                if (isSpace(m_text[after]) || m_text[after] == '/') return fail();
            }
            at += 2;
        }
        const std::string_view content = m_text.substr(m_pos, at - m_pos);
        // In a script, "<!--" then "<script" changes where the script ends.
        if (token.tag == T::Script && content.find("<!--") != std::string_view::npos) {
            for (size_t k = content.find('<'); k != std::string_view::npos; k = content.find('<', k + 1))
                if (k + 7 <= content.size() && LowerEquals(content.substr(k + 1, 6), "script")) return fail();
        }
        if (!insert(token.name, token.tag, false, &m_token.attributes)) return false;
        if (!decodeText(m_pos, at, m_pending, token.tag != T::Title)) return false;
        m_pos = at + name.size() + 3;
        pop();
        return true;
    }

    // --- Tree ----------------------------------------------------------------------------

    const Open& current() const { return m_stack.back(); }
    bool currentIs(T t) const { return !m_stack.empty() && !current().foreign && current().tag == t; }

    void flush() {
        if (m_pending.empty()) return;
        if (!m_stack.empty()) m_staged.push_back({nullptr, std::move(m_pending)});
        m_pending.clear();
    }

    bool insert(std::string_view name, T tag, bool foreign, Attributes* attributes) {
        if (m_stack.size() >= m_maxDepth) return fail();
        flush();
        HtmlElement& e = m_elements.emplace_back();
        e.m_localName.assign(name);
        e.m_tagName.assign(name);
        for (char& c : e.m_tagName)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (attributes && !attributes->empty()) {
            e.m_attributes.assign(std::make_move_iterator(attributes->begin()),
                                  std::make_move_iterator(attributes->end()));
            attributes->clear();
        }
        if (!m_stack.empty()) {
            e.m_parent = current().element;
            m_staged.push_back({&e, {}});
        }
        m_stack.push_back({&e, tag, foreign, m_staged.size()});
        if (!foreign) ++m_open[static_cast<size_t>(tag)];
        return true;
    }
    bool insert(const Token& t) { return insert(t.name, t.tag, false, &m_token.attributes); }
    bool insertImplied(std::string_view name, T tag) { return insert(name, tag, false, nullptr); }

    void pop() {
        flush();
        remove();
    }

    // Takes the current node off the stack; its content is complete.
    void remove() {
        const Open& o = current();
        if (!o.foreign) --m_open[static_cast<size_t>(o.tag)];
        // The children were staged in order since the element opened: moved over at once, the
        // element's lists are allocated once, at their size.
        HtmlElement& e = *o.element;
        const auto first = m_staged.begin() + static_cast<std::ptrdiff_t>(o.staged);
        e.m_nodes.reserve(static_cast<size_t>(m_staged.end() - first));
        size_t elements = 0;
        for (auto it = first; it != m_staged.end(); ++it) elements += it->element != nullptr;
        e.m_children.reserve(elements);
        for (auto it = first; it != m_staged.end(); ++it) {
            if (it->element) e.m_children.push_back(it->element);
            e.m_nodes.push_back(std::move(*it));
        }
        m_staged.erase(first, m_staged.end());
        m_stack.pop_back();
    }

    // Pops the elements down to and including the one at `index`. A formatting element popped on
    // the way would stay in the list of active formatting elements (to be reopened later) unless
    // `clearsFormatting` (a cell or caption closes and that list is cleared back to it).
    bool popTo(size_t index, bool clearsFormatting = false) {
        for (size_t k = index + 1; k < m_stack.size() && !clearsFormatting; ++k)
            if (!m_stack[k].foreign && isFormatting(m_stack[k].tag)) return fail();
        while (m_stack.size() > index) pop();
        return true;
    }

    static bool isBoundary(const Open& o, Scope scope) {
        if (o.foreign) return false;
        switch (o.tag) {
            case T::Html:
            case T::Table:
                return true;
            case T::Td:
            case T::Th:
            case T::Caption:
                return scope != Scope::Table;
            case T::Ol:
            case T::Ul:
                return scope == Scope::ListItem;
            case T::Button:
                return scope == Scope::Button;
            default:
                return false;
        }
    }

    // The index of the innermost open element matching `match` in the scope; -1 when there is
    // none (or the walk is too long: then the build fails).
    template <typename Match>
    long inScope(Match match, Scope scope) {
        size_t steps = 0;
        for (size_t k = m_stack.size(); k-- > 0;) {
            const Open& o = m_stack[k];
            if (!o.foreign && match(o.tag)) return static_cast<long>(k);
            if (isBoundary(o, scope)) return -1;
            if (++steps > kMaxScopeWalk) return fail(), -1;
        }
        return -1;
    }
    long inScope(T t, Scope scope) {
        if (m_open[static_cast<size_t>(t)] == 0) return -1;
        return inScope([t](T o) { return o == t; }, scope);
    }

    void generateImpliedEndTags(T except = T::Count) {
        while (!m_stack.empty() && !current().foreign && isImpliedEnd(current().tag) &&
               current().tag != except)
            pop();
    }

    bool closeP() {
        const long p = inScope(T::P, Scope::Button);
        if (!m_ok) return false;
        if (p < 0) return true;
        generateImpliedEndTags(T::P);
        return popTo(static_cast<size_t>(p));
    }

    // Closes the innermost cell (td or th) in table scope.
    bool closeCell() {
        const long cell = inScope([](T o) { return o == T::Td || o == T::Th; }, Scope::Table);
        if (cell < 0) return fail();
        generateImpliedEndTags();
        m_mode = Mode::InRow;
        return popTo(static_cast<size_t>(cell), true);
    }

    bool closeCaption() {
        const long caption = inScope(T::Caption, Scope::Table);
        if (caption < 0) return fail();
        generateImpliedEndTags();
        m_mode = Mode::InTable;
        return popTo(static_cast<size_t>(caption), true);
    }

    // The mode after a table closes, from the elements still open.
    bool resetMode() {
        for (size_t k = m_stack.size(); k-- > 1;) {
            const Open& o = m_stack[k];
            if (m_stack.size() - k > kMaxScopeWalk) return fail();
            if (o.foreign) continue;
            switch (o.tag) {
                case T::Td:
                case T::Th:
                    m_mode = Mode::InCell;
                    return true;
                case T::Tr:
                    m_mode = Mode::InRow;
                    return true;
                case T::Tbody:
                case T::Thead:
                case T::Tfoot:
                    m_mode = Mode::InTableBody;
                    return true;
                case T::Caption:
                    m_mode = Mode::InCaption;
                    return true;
                case T::Table:
                    m_mode = Mode::InTable;
                    return true;
                case T::Body:
                    m_mode = Mode::InBody;
                    return true;
                case T::Head:
                case T::Html:
                    return fail();
                default:
                    break;
            }
        }
        return fail();
    }

    bool foreignAttributesPlain() const {
        for (const auto& a : m_token.attributes)
            if (a.first.find(':') != std::string::npos) return false;
        return true;
    }

    // Text in the current mode.
    bool characters(std::string_view s) {
        while (!s.empty()) {
            switch (m_mode) {
                case Mode::Initial:
                case Mode::BeforeHtml:
                case Mode::BeforeHead:
                    s.remove_prefix(leadingSpace(s));
                    if (!s.empty() && !anythingElseBeforeBody()) return false;
                    break;
                case Mode::InHead:
                case Mode::AfterHead: {
                    const size_t k = leadingSpace(s);
                    m_pending.append(s.substr(0, k));
                    s.remove_prefix(k);
                    if (!s.empty() && !anythingElseBeforeBody()) return false;
                    break;
                }
                case Mode::InTable:
                case Mode::InTableBody:
                case Mode::InRow:
                    // Whitespace stays in the table; other text would be moved out of it.
                    if (!allSpace(s)) return fail();
                    m_pending.append(s);
                    return true;
                case Mode::AfterBody:
                case Mode::AfterAfterBody:
                    if (!allSpace(s)) m_mode = Mode::InBody;
                    m_pending.append(s);
                    return true;
                default:
                    m_pending.append(s);
                    return true;
            }
        }
        return true;
    }

    // The "anything else" step of the modes before the body.
    bool anythingElseBeforeBody() {
        switch (m_mode) {
            case Mode::Initial:
                m_quirks = true;  // no doctype
                m_mode = Mode::BeforeHtml;
                return true;
            case Mode::BeforeHtml:
                m_mode = Mode::BeforeHead;
                return insertImplied("html", T::Html);
            case Mode::BeforeHead:
                m_mode = Mode::InHead;
                return insertImplied("head", T::Head);
            case Mode::InHead:
                pop();
                m_mode = Mode::AfterHead;
                return true;
            case Mode::AfterHead:
                m_mode = Mode::InBody;
                return insertImplied("body", T::Body);
            default:
                return fail();
        }
    }

    bool endOfFile() {
        while (m_mode <= Mode::AfterHead)
            if (!anythingElseBeforeBody()) return false;
        flush();
        while (!m_stack.empty()) remove();
        return m_ok;
    }

    void startTag() {
        const Token& t = m_token;
        for (;;) {
            if (!m_stack.empty() && current().foreign) {
                // Inside svg: its shapes only.
                if (t.tag != T::SvgChild || !foreignAttributesPlain() ||
                    !insert(t.name, t.tag, true, &m_token.attributes))
                    return void(fail());
                if (t.selfClosing) pop();
                return;
            }
            switch (m_mode) {
                case Mode::Initial:
                case Mode::BeforeHtml:
                    if (m_mode == Mode::BeforeHtml && t.tag == T::Html) {
                        m_mode = Mode::BeforeHead;
                        insert(t);
                        return;
                    }
                    if (!anythingElseBeforeBody()) return;
                    continue;
                case Mode::BeforeHead:
                    if (t.tag == T::Html) return void(fail());
                    if (t.tag == T::Head) {
                        m_mode = Mode::InHead;
                        insert(t);
                        return;
                    }
                    if (!anythingElseBeforeBody()) return;
                    continue;
                case Mode::InHead:
                    if (t.tag == T::Html || t.tag == T::Head) return void(fail());
                    if (isHeadVoid(t.tag) || isRawText(t.tag)) return headElement();
                    anythingElseBeforeBody();
                    continue;
                case Mode::AfterHead:
                    if (t.tag == T::Html || t.tag == T::Head || isHeadVoid(t.tag) || isRawText(t.tag))
                        return void(fail());
                    if (t.tag == T::Body) {
                        m_mode = Mode::InBody;
                        insert(t);
                        return;
                    }
                    if (!anythingElseBeforeBody()) return;
                    continue;
                case Mode::InBody:
                    return inBodyStart();
                case Mode::InTable:
                    if (t.tag == T::Caption || isSection(t.tag)) {
                        if (!currentIs(T::Table)) return void(fail());
                        m_mode = t.tag == T::Caption ? Mode::InCaption : Mode::InTableBody;
                        insert(t);
                        return;
                    }
                    if (t.tag == T::Tr || t.tag == T::Td || t.tag == T::Th) {
                        if (!currentIs(T::Table)) return void(fail());
                        m_mode = Mode::InTableBody;
                        if (!insertImplied("tbody", T::Tbody)) return;
                        continue;
                    }
                    return inTableStart();
                case Mode::InTableBody:
                    if (t.tag == T::Tr) {
                        if (m_stack.empty() || current().foreign || !isSection(current().tag))
                            return void(fail());
                        m_mode = Mode::InRow;
                        insert(t);
                        return;
                    }
                    if (t.tag == T::Td || t.tag == T::Th) {  // a cell without a row: the row is implied
                        if (m_stack.empty() || current().foreign || !isSection(current().tag))
                            return void(fail());
                        m_mode = Mode::InRow;
                        if (!insertImplied("tr", T::Tr)) return;
                        continue;
                    }
                    if (isSection(t.tag)) {
                        if (m_stack.empty() || current().foreign || !isSection(current().tag))
                            return void(fail());
                        pop();
                        m_mode = Mode::InTable;
                        continue;
                    }
                    return inTableStart();
                case Mode::InRow:
                    if (t.tag == T::Td || t.tag == T::Th) {
                        if (!currentIs(T::Tr)) return void(fail());
                        m_mode = Mode::InCell;
                        insert(t);
                        return;
                    }
                    if (t.tag == T::Tr || isSection(t.tag)) {
                        if (!currentIs(T::Tr)) return void(fail());
                        pop();
                        m_mode = Mode::InTableBody;
                        continue;
                    }
                    return inTableStart();
                case Mode::InCell:
                    if (t.tag == T::Caption || t.tag == T::Td || t.tag == T::Th || t.tag == T::Tr ||
                        isSection(t.tag)) {
                        if (!closeCell()) return;
                        continue;
                    }
                    return inBodyStart();
                case Mode::InCaption:
                    if (t.tag == T::Caption || t.tag == T::Td || t.tag == T::Th || t.tag == T::Tr ||
                        isSection(t.tag)) {
                        if (!closeCaption()) return;
                        continue;
                    }
                    return inBodyStart();
                case Mode::AfterBody:
                case Mode::AfterAfterBody:
                    if (t.tag == T::Html) return void(fail());
                    m_mode = Mode::InBody;
                    continue;
            }
        }
    }

    // Elements that the head's rules insert wherever they stand.
    void headElement() {
        if (isRawText(m_token.tag)) {
            rawText(m_token);
        } else if (insert(m_token)) {
            pop();
        }
    }

    void inTableStart() {
        // Scripts and styles stay in the table; anything else would be moved out of it.
        if (m_token.tag == T::Script || m_token.tag == T::Style) return headElement();
        fail();
    }

    // Whether an a element is open since the last cell or caption.
    // (Also true when the walk grows too long: the build then declines.)
    bool activeA() const {
        if (m_open[static_cast<size_t>(T::A)] == 0) return false;
        for (size_t k = m_stack.size(); k-- > 0;) {
            const Open& o = m_stack[k];
            if (m_stack.size() - k > kMaxScopeWalk) return true;
            if (o.foreign) continue;
            if (o.tag == T::A) return true;
            if (o.tag == T::Td || o.tag == T::Th || o.tag == T::Caption) return false;
        }
        return false;
    }

    // Three open formatting elements of this name since the last cell or caption (a fourth
    // would drop the first from the list of active formatting elements).
    bool threeFormatting(T tag) const {
        if (m_open[static_cast<size_t>(tag)] < 3) return false;
        int same = 0;
        for (size_t k = m_stack.size(); k-- > 0;) {
            const Open& o = m_stack[k];
            if (m_stack.size() - k > kMaxScopeWalk) return true;
            if (o.foreign) continue;
            if (o.tag == tag) ++same;
            if (o.tag == T::Td || o.tag == T::Th || o.tag == T::Caption) break;
        }
        return same >= 3;
    }

    void inBodyStart() {
        const Token& t = m_token;
        const T tag = t.tag;
        if (isHeadVoid(tag) || isRawText(tag)) return headElement();
        if (isBlock(tag) || tag == T::P) {
            if (closeP()) insert(t);
        } else if (isHeading(tag)) {
            if (!closeP()) return;
            if (!m_stack.empty() && !current().foreign && isHeading(current().tag)) return void(fail());
            insert(t);
        } else if (tag == T::Form) {
            if (m_formOpen) return void(fail());
            m_formOpen = true;
            if (closeP()) insert(t);
        } else if (tag == T::Li || tag == T::Dd || tag == T::Dt) {
            // A list item closes the open one of its kind unless another special element is nearer.
            size_t steps = 0;
            for (size_t k = m_stack.size(); k-- > 0;) {
                const Open& o = m_stack[k];
                if (++steps > kMaxScopeWalk) return void(fail());
                if (o.foreign) continue;
                const bool same = tag == T::Li ? o.tag == T::Li : (o.tag == T::Dd || o.tag == T::Dt);
                if (same) {
                    generateImpliedEndTags(o.tag);
                    if (!popTo(k)) return;
                    break;
                }
                if (isSpecial(o.tag) && o.tag != T::Address && o.tag != T::Div && o.tag != T::P) break;
            }
            if (closeP()) insert(t);
        } else if (tag == T::Button) {
            if (inScope(T::Button, Scope::Default) >= 0 || !m_ok) return void(fail());
            insert(t);
        } else if (tag == T::A) {
            if (activeA()) return void(fail());
            insert(t);
        } else if (isFormatting(tag)) {
            if (threeFormatting(tag)) return void(fail());
            insert(t);
        } else if (tag == T::Table) {
            if (!m_quirks && !closeP()) return;
            m_mode = Mode::InTable;
            insert(t);
        } else if (isBodyVoid(tag)) {
            if (tag == T::Hr && !closeP()) return;
            if (insert(t)) pop();
        } else if (tag == T::Svg) {
            if (!foreignAttributesPlain()) return void(fail());
            if (insert(t.name, tag, true, &m_token.attributes) && t.selfClosing) pop();
        } else if (tag == T::Other || tag == T::SvgChild) {
            insert(t);
        } else {
            fail();  // html, body, head, table parts: ignored or merged in the body
        }
    }

    void endTag() {
        const Token& t = m_token;
        for (;;) {
            if (!m_stack.empty() && current().foreign) {
                if (current().element->m_localName != t.name) return void(fail());
                pop();
                return;
            }
            const bool headBodyHtmlBr =
                t.tag == T::Head || t.tag == T::Body || t.tag == T::Html || t.tag == T::Br;
            switch (m_mode) {
                case Mode::Initial:
                case Mode::BeforeHtml:
                case Mode::BeforeHead:
                case Mode::AfterHead:
                    if (!headBodyHtmlBr || (m_mode == Mode::AfterHead && t.tag == T::Head))
                        return void(fail());
                    if (!anythingElseBeforeBody()) return;
                    continue;
                case Mode::InHead:
                    if (!headBodyHtmlBr) return void(fail());
                    anythingElseBeforeBody();
                    if (t.tag == T::Head) return;
                    continue;
                case Mode::InBody:
                    return inBodyEnd();
                case Mode::InTable:
                    if (t.tag != T::Table) return void(fail());
                    {
                        const long table = inScope(T::Table, Scope::Table);
                        if (table < 0 || !popTo(static_cast<size_t>(table))) return void(fail());
                    }
                    resetMode();
                    return;
                case Mode::InTableBody:
                    if (isSection(t.tag) || t.tag == T::Table) {
                        if (m_stack.empty() || current().foreign || !isSection(current().tag))
                            return void(fail());
                        if (t.tag != T::Table && current().tag != t.tag) return void(fail());
                        pop();
                        m_mode = Mode::InTable;
                        if (t.tag == T::Table) continue;
                        return;
                    }
                    return void(fail());
                case Mode::InRow:
                    if (t.tag == T::Tr || t.tag == T::Table || isSection(t.tag)) {
                        if (!currentIs(T::Tr)) return void(fail());
                        if (isSection(t.tag) && inScope(t.tag, Scope::Table) < 0) return void(fail());
                        pop();
                        m_mode = Mode::InTableBody;
                        if (t.tag == T::Tr) return;
                        continue;
                    }
                    return void(fail());
                case Mode::InCell:
                    if (t.tag == T::Td || t.tag == T::Th) {
                        const long cell = inScope(t.tag, Scope::Table);
                        if (cell < 0) return void(fail());
                        generateImpliedEndTags();
                        m_mode = Mode::InRow;
                        popTo(static_cast<size_t>(cell), true);
                        return;
                    }
                    if (t.tag == T::Table || t.tag == T::Tr || isSection(t.tag)) {
                        if (inScope(t.tag, Scope::Table) < 0 || !closeCell()) return void(fail());
                        continue;
                    }
                    if (t.tag == T::Body || t.tag == T::Caption || t.tag == T::Html) return void(fail());
                    return inBodyEnd();
                case Mode::InCaption:
                    if (t.tag == T::Caption || t.tag == T::Table) {
                        if (!closeCaption()) return;
                        if (t.tag == T::Table) continue;
                        return;
                    }
                    if (t.tag == T::Body || t.tag == T::Html || t.tag == T::Td || t.tag == T::Th ||
                        t.tag == T::Tr || isSection(t.tag))
                        return void(fail());
                    return inBodyEnd();
                case Mode::AfterBody:
                    if (t.tag == T::Html) {
                        m_mode = Mode::AfterAfterBody;
                        return;
                    }
                    m_mode = Mode::InBody;
                    continue;
                case Mode::AfterAfterBody:
                    m_mode = Mode::InBody;
                    continue;
            }
        }
    }

    void inBodyEnd() {
        const Token& t = m_token;
        const T tag = t.tag;
        if (tag == T::Body || tag == T::Html) {
            if (inScope(T::Body, Scope::Default) < 0) return void(fail());
            m_mode = tag == T::Body ? Mode::AfterBody : Mode::AfterAfterBody;
        } else if (isBlock(tag) || tag == T::Button || tag == T::P || tag == T::Li || tag == T::Dd ||
                   tag == T::Dt || isHeading(tag)) {
            const Scope scope = tag == T::P ? Scope::Button : tag == T::Li ? Scope::ListItem : Scope::Default;
            const long at =
                isHeading(tag) ? inScope([](T o) { return isHeading(o); }, scope) : inScope(tag, scope);
            if (at < 0) return void(fail());
            generateImpliedEndTags(isImpliedEnd(tag) ? tag : T::Count);
            popTo(static_cast<size_t>(at));
        } else if (tag == T::Form) {
            const long form = inScope(T::Form, Scope::Default);
            if (!m_formOpen || form < 0) return void(fail());
            m_formOpen = false;
            generateImpliedEndTags();
            if (static_cast<size_t>(form) + 1 != m_stack.size()) return void(fail());
            // The form leaves the stack without ending the text before it: that text joins what
            // follows, in the form's parent.
            remove();
        } else if (isFormatting(tag) || tag == T::Other || tag == T::SvgChild) {
            // Only the plain case: the element is the current node.
            if (m_stack.empty() || current().foreign || current().element->m_localName != t.name)
                return void(fail());
            pop();
        } else {
            fail();
        }
    }

    std::string_view m_text;
    HtmlElementStore& m_elements;
    size_t m_maxDepth;
    size_t m_pos = 0;
    bool m_ok = true;
    Mode m_mode = Mode::Initial;
    bool m_quirks = false;
    bool m_formOpen = false;  // the form element pointer is set
    std::vector<Open> m_stack;
    std::vector<HtmlElement::Node> m_staged;  // the children of the open elements, in order
    std::array<uint32_t, static_cast<size_t>(T::Count)> m_open{};  // open HTML elements by tag
    std::string m_pending;                                         // text not yet inserted
    std::string m_scratch;
    Token m_token;
};

bool BuildQuickTree(std::string_view text, HtmlElementStore& elements, size_t maxDepth) {
    HtmlQuickTree builder(text, elements, maxDepth);
    return builder.run();
}

}  // namespace kestrova
