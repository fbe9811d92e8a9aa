#include "core/HtmlQuickTokens.h"

#include <array>
#include <cstring>

#include "core/Encoding.h"

namespace kestrova::quicktree {

namespace {

struct NamedTag {
    std::string_view name;
    T tag;
};
constexpr NamedTag kTags[] = {
    {"html", T::Html},
    {"head", T::Head},
    {"body", T::Body},
    {"title", T::Title},
    {"meta", T::Meta},
    {"link", T::Link},
    {"base", T::Base},
    {"basefont", T::Basefont},
    {"bgsound", T::Bgsound},
    {"script", T::Script},
    {"style", T::Style},
    {"noframes", T::Noframes},
    {"address", T::Address},
    {"article", T::Article},
    {"aside", T::Aside},
    {"blockquote", T::Blockquote},
    {"center", T::Center},
    {"div", T::Div},
    {"dl", T::Dl},
    {"fieldset", T::Fieldset},
    {"figcaption", T::Figcaption},
    {"figure", T::Figure},
    {"footer", T::Footer},
    {"header", T::Header},
    {"nav", T::Nav},
    {"ol", T::Ol},
    {"ul", T::Ul},
    {"section", T::Section},
    {"p", T::P},
    {"h1", T::H1},
    {"h2", T::H2},
    {"h3", T::H3},
    {"h4", T::H4},
    {"h5", T::H5},
    {"h6", T::H6},
    {"form", T::Form},
    {"li", T::Li},
    {"dd", T::Dd},
    {"dt", T::Dt},
    {"button", T::Button},
    {"a", T::A},
    {"b", T::B},
    {"big", T::Big},
    {"code", T::Code},
    {"em", T::Em},
    {"font", T::Font},
    {"i", T::I},
    {"s", T::S},
    {"small", T::Small},
    {"strike", T::Strike},
    {"strong", T::Strong},
    {"tt", T::Tt},
    {"u", T::U},
    {"table", T::Table},
    {"caption", T::Caption},
    {"tbody", T::Tbody},
    {"thead", T::Thead},
    {"tfoot", T::Tfoot},
    {"tr", T::Tr},
    {"td", T::Td},
    {"th", T::Th},
    {"area", T::Area},
    {"br", T::Br},
    {"embed", T::Embed},
    {"img", T::Img},
    {"keygen", T::Keygen},
    {"wbr", T::Wbr},
    {"input", T::Input},
    {"param", T::Param},
    {"source", T::Source},
    {"track", T::Track},
    {"hr", T::Hr},
    {"svg", T::Svg},
    // Ordinary phrasing elements.
    {"span", T::Other},
    {"label", T::Other},
    {"abbr", T::Other},
    {"acronym", T::Other},
    {"cite", T::Other},
    {"dfn", T::Other},
    {"kbd", T::Other},
    {"samp", T::Other},
    {"var", T::Other},
    {"sub", T::Other},
    {"sup", T::Other},
    {"q", T::Other},
    {"ins", T::Other},
    {"del", T::Other},
    {"time", T::Other},
    {"mark", T::Other},
    {"bdi", T::Other},
    {"bdo", T::Other},
    // Shapes inside inline svg (ordinary elements elsewhere).
    {"use", T::SvgChild},
    {"symbol", T::SvgChild},
    {"path", T::SvgChild},
    {"g", T::SvgChild},
    {"defs", T::SvgChild},
    {"circle", T::SvgChild},
    {"rect", T::SvgChild},
    {"line", T::SvgChild},
    {"polyline", T::SvgChild},
    {"polygon", T::SvgChild},
    {"ellipse", T::SvgChild},
    {"stop", T::SvgChild},
    {"lineargradient", T::SvgChild},
    {"radialgradient", T::SvgChild},
    {"clippath", T::SvgChild},
    {"mask", T::SvgChild},
    {"pattern", T::SvgChild},
    {"text", T::SvgChild},
    {"tspan", T::SvgChild},
};

// Name lookup by a small open-addressed hash (lower-case names).
class TagTable {
public:
    TagTable() {
        m_slots.fill(-1);
        for (size_t i = 0; i < std::size(kTags); ++i) {
            size_t h = hash(kTags[i].name) & kMask;
            while (m_slots[h] >= 0) h = (h + 1) & kMask;
            m_slots[h] = static_cast<int16_t>(i);
        }
    }
    T find(std::string_view name) const {
        for (size_t h = hash(name) & kMask; m_slots[h] >= 0; h = (h + 1) & kMask) {
            if (name == kTags[m_slots[h]].name) return kTags[m_slots[h]].tag;
        }
        // Custom elements are ordinary; MathML's annotation-xml is not.
        return name.find('-') != std::string_view::npos && name != "annotation-xml" ? T::Other
                                                                                    : T::Unsupported;
    }

private:
    static constexpr size_t kMask = 255;
    static size_t hash(std::string_view s) {
        size_t h = 2166136261u;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }
    std::array<int16_t, kMask + 1> m_slots{};
};

const TagTable& tagTable() {
    static const TagTable table;
    return table;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points the parser takes over unchanged (it turns controls, C1 codes and noncharacters
// into U+FFFD).
constexpr bool isPlainCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 0x20 ? cp != 0x7F : cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r';
    if (cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF)) return false;
    return (cp & 0xFFFE) != 0xFFFE && cp <= 0x10FFFF;
}

}  // namespace

bool IsPlainText(std::string_view text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* p = begin;
    const auto* end = p + text.size();
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    while (p < end) {
        // Eight printable ASCII bytes at a time (no high bit, none below 0x20 or 0x7F).
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            const uint64_t below20 = (w - kOnes * 0x20) & ~w;
            const uint64_t is7f = ((w ^ (kOnes * 0x7F)) - kOnes) & ~(w ^ (kOnes * 0x7F));
            if ((w | below20 | is7f) & kHigh) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char b = *p;
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') return false;
            if (b == 0x7F) return false;
            ++p;
            continue;
        }
        uint32_t cp = 0;
        const size_t len = DecodeUtf8At(text, static_cast<size_t>(p - begin), cp);
        if (len == 0 || !isPlainCodePoint(cp)) return false;
        p += len;
    }
    return true;
}

namespace {

// The named references that also match without a ';' (the HTML rules decode "&copy2" and the
// like); a name that begins with one of them is left to the full parser.
constexpr const char* kLegacyNames[] = {
    "aelig",  "amp",    "aacute", "acirc",  "agrave", "aring",  "atilde", "auml",   "copy",   "ccedil",
    "eth",    "eacute", "ecirc",  "egrave", "euml",   "gt",     "iacute", "icirc",  "igrave", "iuml",
    "lt",     "ntilde", "oacute", "ocirc",  "ograve", "oslash", "otilde", "ouml",   "quot",   "reg",
    "thorn",  "uacute", "ucirc",  "ugrave", "uuml",   "yacute", "acute",  "brvbar", "cedil",  "cent",
    "curren", "deg",    "divide", "frac12", "frac14", "frac34", "iexcl",  "iquest", "laquo",  "macr",
    "micro",  "middot", "nbsp",   "not",    "ordf",   "ordm",   "para",   "plusmn", "pound",  "raquo",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "times",  "uml",    "yen",    "yuml",
};

bool startsWithLegacyName(std::string_view name) {
    for (const char* legacy : kLegacyNames) {
        const size_t n = std::strlen(legacy);
        if (name.size() < n) continue;
        size_t k = 0;
        while (k < n && toLower(name[k]) == legacy[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

struct NamedRef {
    const char* name;
    uint32_t cp;
};
constexpr NamedRef kNamedRefs[] = {{"amp", '&'},   {"lt", '<'},    {"gt", '>'},    {"quot", '"'},
                                   {"apos", '\''}, {"nbsp", 0xA0}, {"copy", 0xA9}, {"reg", 0xAE},
                                   {"yen", 0xA5},  {"times", 0xD7}};

// The reference at text[i] == '&'; advances i past what it consumed.
bool charRef(std::string_view text, size_t& i, size_t to, std::string& out) {
    const char c = i + 1 < to ? text[i + 1] : 0;
    if (c == '#') {
        size_t k = i + 2;
        const bool hex = k < to && (text[k] | 0x20) == 'x';
        if (hex) ++k;
        const size_t digitsStart = k;
        uint32_t cp = 0;
        while (k < to && (hex ? isAlnum(text[k]) : isDigit(text[k]))) {
            const char d = toLower(text[k]);
            if (k - digitsStart >= 7) return false;
            if (isDigit(d))
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d - '0');
            else if (d <= 'f')
                cp = cp * 16 + static_cast<uint32_t>(d - 'a' + 10);
            else
                return false;
            ++k;
        }
        if (k == digitsStart || k >= to || text[k] != ';' || cp == '\r' || !isPlainCodePoint(cp))
            return false;
        appendUtf8(out, cp);
        i = k + 1;
        return true;
    }
    if (!isAlnum(c)) {  // "& ", "&<", "&=": a plain ampersand
        out += '&';
        ++i;
        return true;
    }
    size_t k = i + 1;
    while (k < to && isAlnum(text[k])) ++k;
    const std::string_view name = text.substr(i + 1, k - i - 1);
    if (k < to && text[k] == ';') {
        for (const NamedRef& ref : kNamedRefs) {
            if (name == ref.name) {
                appendUtf8(out, ref.cp);
                i = k + 1;
                return true;
            }
        }
        return false;  // another entity (or none): left to the full parser
    }
    if (startsWithLegacyName(name)) return false;
    out += '&';  // no reference
    ++i;
    return true;
}

}  // namespace

// Appends text[from, to) to out with CR LF and CR made LF and, unless `raw`, character
// references decoded. False when a reference is
// one to leave to the full parser.
bool DecodeText(std::string_view text, size_t from, size_t to, std::string& out, bool raw) {
    size_t i = from;
    while (i < to) {
        size_t j = i;
        while (j < to && text[j] != '\r' && (raw || text[j] != '&')) ++j;
        out.append(text.substr(i, j - i));
        if (j == to) break;
        if (text[j] == '\r') {
            out += '\n';
            i = j + 1 < to && text[j + 1] == '\n' ? j + 2 : j + 1;
        } else if (!charRef(text, j, to, out)) {
            return false;
        } else {
            i = j;
        }
    }
    return true;
}

bool ReadTag(std::string_view text, size_t from, bool end, Token& t, size_t& next) {
    const size_t n = text.size();
    t.end = end;
    t.selfClosing = false;
    t.name.clear();
    t.attributes.clear();
    size_t k = from;
    while (k < n && !isSpace(text[k]) && text[k] != '/' && text[k] != '>') {
        if (!isAlnum(text[k]) && text[k] != '-') return false;
        ++k;
    }
    t.name.assign(text.substr(from, k - from));
    for (char& c : t.name) c = toLower(c);
    t.tag = tagTable().find(t.name);
    if (t.tag == T::Unsupported) return false;
    for (;;) {
        while (k < n && isSpace(text[k])) ++k;
        if (k >= n) return false;
        if (text[k] == '>') break;
        if (text[k] == '/') {
            if (k + 1 >= n || text[k + 1] != '>') return false;
            if (end) return false;  // "</br/>"
            t.selfClosing = true;
            ++k;
            break;
        }
        if (end) return false;  // attributes on an end tag
        // An attribute name.
        const size_t nameStart = k;
        while (k < n && !isSpace(text[k]) && text[k] != '/' && text[k] != '>' && text[k] != '=') {
            const char c = text[k++];
            if (c == '"' || c == '\'' || c == '<' || static_cast<unsigned char>(c) >= 0x80) return false;
        }
        if (k == nameStart) return false;  // "=" first
        std::string name(text.substr(nameStart, k - nameStart));
        for (char& c : name) c = toLower(c);
        while (k < n && isSpace(text[k])) ++k;
        std::string value;
        if (k < n && text[k] == '=') {
            ++k;
            while (k < n && isSpace(text[k])) ++k;
            if (k >= n) return false;
            const char q = text[k];
            if (q == '"' || q == '\'') {
                const size_t close = text.find(q, k + 1);
                if (close == std::string_view::npos || close + 1 >= n) return false;
                const char after = text[close + 1];
                if (!isSpace(after) && after != '/' && after != '>') return false;
                if (!DecodeText(text, k + 1, close, value, false)) return false;
                k = close + 1;
            } else {
                const size_t start = k;
                while (k < n && !isSpace(text[k]) && text[k] != '>') ++k;
                if (k == start || k >= n) return false;
                if (!DecodeText(text, start, k, value, false)) return false;
            }
        }
        // A name given twice is left to the full parser: what it builds of the attributes after
        // a repeated one is its own (a repeated name may run into the next one's).
        for (const auto& a : t.attributes)
            if (a.first == name) return false;
        t.attributes.emplace_back(std::move(name), std::move(value));
    }
    next = k + 1;
    return true;
}

bool LowerEquals(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t k = 0; k < s.size(); ++k)
        if (toLower(s[k]) != lower[k]) return false;
    return true;
}

}  // namespace kestrova::quicktree
