#pragma once

// The pieces of markup the quick tree builder reads (HtmlQuickTree.cpp): the elements it tells
// apart, its tags and its text. Internal to that builder.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::quicktree {

// The elements the builder tells apart; every other name it knows builds an ordinary element
// (Other). A name it does not know at all (Unsupported) makes it decline.
enum class T : uint8_t {
    Other,
    SvgChild,
    Unsupported,
    Html,
    Head,
    Body,
    Title,
    Meta,
    Link,
    Base,
    Basefont,
    Bgsound,
    Script,
    Style,
    Noframes,
    Address,
    Article,
    Aside,
    Blockquote,
    Center,
    Div,
    Dl,
    Fieldset,
    Figcaption,
    Figure,
    Footer,
    Header,
    Nav,
    Ol,
    Ul,
    Section,
    P,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Form,
    Li,
    Dd,
    Dt,
    Button,
    A,
    B,
    Big,
    Code,
    Em,
    Font,
    I,
    S,
    Small,
    Strike,
    Strong,
    Tt,
    U,
    Table,
    Caption,
    Tbody,
    Thead,
    Tfoot,
    Tr,
    Td,
    Th,
    Area,
    Br,
    Embed,
    Img,
    Keygen,
    Wbr,
    Input,
    Param,
    Source,
    Track,
    Hr,
    Svg,
    Count
};

constexpr bool in(T t, T first, T last) {
    return t >= first && t <= last;
}
constexpr bool isBlock(T t) {
    return in(t, T::Address, T::Section);
}  // closes an open p
constexpr bool isHeading(T t) {
    return in(t, T::H1, T::H6);
}
constexpr bool isFormatting(T t) {
    return in(t, T::A, T::U);
}
constexpr bool isSection(T t) {
    return in(t, T::Tbody, T::Tfoot);
}
constexpr bool isHeadVoid(T t) {
    return in(t, T::Meta, T::Bgsound);
}
// Elements that hold only text up to their own end tag.
constexpr bool isRawText(T t) {
    return t == T::Title || in(t, T::Script, T::Noframes);
}
constexpr bool isBodyVoid(T t) {
    return in(t, T::Area, T::Hr);
}
// Elements whose end the HTML rules imply ("generate implied end tags"); the others of that set
// (option, optgroup, rb, rp, rt, rtc) are not built here.
constexpr bool isImpliedEnd(T t) {
    return t == T::P || in(t, T::Li, T::Dt);
}
// The "special" elements that can be open here.
constexpr bool isSpecial(T t) {
    return in(t, T::Html, T::Body) || in(t, T::Address, T::Button) || in(t, T::Table, T::Th);
}

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
}
constexpr bool isAlpha(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAlnum(char c) {
    return isAlpha(c) || isDigit(c);
}
constexpr char toLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

inline bool allSpace(std::string_view s) {
    for (const char c : s)
        if (!isSpace(c)) return false;
    return true;
}

inline size_t leadingSpace(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && isSpace(s[k])) ++k;
    return k;
}

// A start or end tag: lower-case name, attributes in order (no name twice: such a tag is not read).
struct Token {
    T tag = T::Other;
    bool end = false;
    bool selfClosing = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// True when the text is valid UTF-8 of plain code points only (no NUL, no controls, no
// noncharacters: the parser would replace them).
bool IsPlainText(std::string_view text);

// Appends text[from, to) to out with CR LF and CR made LF and, unless `raw`, character references
// decoded. False when a reference is one to leave to the full parser.
bool DecodeText(std::string_view text, size_t from, size_t to, std::string& out, bool raw);

// Reads the tag whose name starts at text[from] (after "<" or "</") into `token`; `next` is the
// position after its '>'. False for a tag the quick builder does not read (an unknown element,
// odd attribute syntax, an attribute name given twice, a cut tag, ...).
bool ReadTag(std::string_view text, size_t from, bool end, Token& token, size_t& next);

// Whether s equals `lower` but for ASCII case.
bool LowerEquals(std::string_view s, std::string_view lower);

}  // namespace kestrova::quicktree
