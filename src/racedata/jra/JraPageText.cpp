/*
 * Helpers for reading parsed pages: element searches by class or tag, trimmed cell text, and the
 * cutting of headings. The searches share one walk, collect, which returns descendants in document
 * order, and they report a miss as null or an empty list.
 */
#include "racedata/jra/JraPageText.h"

#include <array>

#include "core/Grid.h"
#include "core/TextHelpers.h"

namespace kestrova {

namespace {

// The root itself is not tested. Children are pushed in reverse so that the first child is popped
// first, which keeps document order.
template <typename Pred>
void collect(const HtmlElement& root, Pred&& pred, std::vector<HtmlElement*>& out, size_t limit) {
    // Pre-order walk with an explicit stack: document order, early exit at the limit.
    std::vector<HtmlElement*> stack(root.children().rbegin(), root.children().rend());
    while (!stack.empty() && out.size() < limit) {
        HtmlElement* e = stack.back();
        stack.pop_back();
        if (pred(*e)) out.push_back(e);
        for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

// Compares whole tokens: "num" is found in "num first" but not in "number". The first class
// attribute decides.
bool HasClassToken(const HtmlElement& element, std::string_view token) {
    for (const auto& [name, value] : element.attributes()) {
        if (name != "class") continue;
        const std::string_view v(value);
        size_t p = 0;
        while (p < v.size()) {
            while (p < v.size() && (v[p] == ' ' || v[p] == '\t' || v[p] == '\n' || v[p] == '\r' || v[p] == '\f')) ++p;
            size_t q = p;
            while (q < v.size() && !(v[q] == ' ' || v[q] == '\t' || v[q] == '\n' || v[q] == '\r' || v[q] == '\f')) ++q;
            if (q > p && v.substr(p, q - p) == token) return true;
            p = q;
        }
        return false;
    }
    return false;
}

HtmlElement* FindByClass(const HtmlElement& root, std::string_view token) {
    const auto all = FindAllByClass(root, token, 1);
    return all.empty() ? nullptr : all.front();
}

std::vector<HtmlElement*> FindAllByClass(const HtmlElement& root, std::string_view token, size_t limit) {
    std::vector<HtmlElement*> out;
    collect(root, [token](const HtmlElement& e) { return HasClassToken(e, token); }, out, limit);
    return out;
}

HtmlElement* FindByTag(const HtmlElement& root, std::string_view tag) {
    std::vector<HtmlElement*> out;
    collect(root, [tag](const HtmlElement& e) { return e.localName() == tag; }, out, 1);
    return out.empty() ? nullptr : out.front();
}

// A null element gives empty text, so callers can pass the result of a failed lookup directly.
std::string CellText(const HtmlElement* element) { return element ? Trim(element->innerText()) : std::string(); }

// The lowest bracket number found wins, wherever it stands in the markup; "枠3赤" is at index 2 and
// gives "3".
std::string BracketFromMarkup(std::string_view markup) {
    static constexpr std::array<std::string_view, 8> kImages = {"枠1白", "枠2黒", "枠3赤", "枠4青",
                                                                "枠5黄", "枠6緑", "枠7橙", "枠8桃"};
    for (size_t i = 0; i < kImages.size(); ++i)
        if (markup.find(kImages[i]) != std::string_view::npos) return std::to_string(i + 1);
    return {};
}

// "5月5日（日）2回東京6日 11R" gives "5月5日（日）" and "2回東京6日". The date goes first because it holds "日" too,
// which would otherwise end the meeting part early. Without "）" the date is empty and the whole
// heading is searched.
void SplitDateHeading(std::string_view heading, std::string& datePart, std::string& meetingPart) {
    static constexpr std::string_view kClose = "）";
    static constexpr std::string_view kDay = "日";
    std::string_view rest = heading;
    const size_t close = heading.find(kClose);
    if (close == std::string_view::npos) {
        datePart.clear();
    } else {
        // Adding the size of the mark, several bytes in UTF-8, keeps the character whole.
        datePart = Trim(heading.substr(0, close + kClose.size()));
        rest = heading.substr(close + kClose.size());
    }
    const std::string trimmed = Trim(rest);
    const size_t day = trimmed.find(kDay);
    meetingPart = day == std::string::npos ? std::string() : Trim(std::string_view(trimmed).substr(0, day + kDay.size()));
}

void AppendRows(Grid& grid, int count) {
    // A count of zero or less leaves the grid untouched.
    if (count > 0) grid.setRows(grid.rows() + count);
}

}  // namespace kestrova
