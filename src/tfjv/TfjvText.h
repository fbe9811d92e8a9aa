#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Text written into TARGET frontier JV's files, which it reads line by line: a value never spans
// lines.

// Every run of control characters (CR, LF, TAB and the other C0 controls, DEL) as one blank: a
// line break rendered from a vendor cell's <br> becomes a blank, as in the program's own lists.
std::string OneLineText(std::string_view text);

// One record of a comment or CSV file: the UTF-8 text as one line, in CP932, ended by CR LF.
std::string TfjvRecordLine(std::string_view utf8);

}  // namespace kestrova
