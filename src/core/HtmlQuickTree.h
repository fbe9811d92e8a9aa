#pragma once

#include <cstddef>
#include <string_view>

#include "core/HtmlElementStore.h"

namespace kestrova {

// Builds the element tree of a decoded page (UTF-8) straight from its text, for the plain markup
// real pages use: implied html/head/body and tbody, the end tags the HTML rules imply (p, li,
// dt/dd, cells, rows, table sections), void and raw-text elements, character references, inline
// svg. Whenever the page holds anything whose tree it is not sure to build exactly as the full
// HTML5 tree construction does (misnested formatting elements, text to be moved out of a table,
// rare elements and entities, stray end tags, ...) it declines: it returns false and the caller
// parses the page the full way. It also declines past `maxDepth` open elements. Linear in the
// length of the text. `elements` must be empty; on true it holds the tree in document order, the
// root first; on false its content is to be thrown away.
bool BuildQuickTree(std::string_view text, HtmlElementStore& elements, size_t maxDepth);

}  // namespace kestrova
