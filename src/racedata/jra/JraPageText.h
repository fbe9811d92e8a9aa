#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/HtmlElement.h"

namespace kestrova {

class Grid;

// Small readers shared by the JRA page parsers. They read a page's elements as they stand on the
// site today; none throws.

// True when the element's class attribute holds `token` as one of its blank-separated names.
bool HasClassToken(const HtmlElement& element, std::string_view token);
// The first descendant (document order) whose class holds `token`; null when none.
HtmlElement* FindByClass(const HtmlElement& root, std::string_view token);
// Up to `limit` descendants (document order) whose class holds `token`.
std::vector<HtmlElement*> FindAllByClass(const HtmlElement& root, std::string_view token, size_t limit = SIZE_MAX);
// The first descendant with this tag; null when none.
HtmlElement* FindByTag(const HtmlElement& root, std::string_view tag);
// The element's rendered text with half-width blanks trimmed; "" for null.
std::string CellText(const HtmlElement* element);
// The digit of the first bracket image text ("枠1白" … "枠8桃") found in the markup, tested in
// bracket order; "" when none.
std::string BracketFromMarkup(std::string_view markup);
// Splits a JRA date heading "2026年3月22日（日曜） 2回中山8日": the part up to and including the first
// "）" and, of the rest, the part up to and including its first "日" (both trimmed). Without "）"
// the date part is empty and the rest is the whole text.
void SplitDateHeading(std::string_view heading, std::string& datePart, std::string& meetingPart);

// Runs one step of a page parser: a failure is logged as "label<<description>>" and the step
// reports false, so that the caller skips what the step guards.
template <typename F>
bool ParserStep(std::string_view label, F&& step) noexcept;

// Appends `count` empty rows in one go (a grid grows row by row otherwise).
void AppendRows(Grid& grid, int count);

}  // namespace kestrova

#include "racedata/jra/JraPageText.inl"
