/*
 * Turns UTF-8 text into one CP932 record, collapsing control characters first so that a value
 * cannot end its record early.
 */
#include "tfjv/TfjvText.h"

#include "core/Encoding.h"

namespace kestrova {

std::string OneLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 0x80 or above, so this never splits one.
        if (b < 0x20 || b == 0x7F) {
            if (!inRun) out += ' ';
            inRun = true;
            continue;
        }
        inRun = false;
        out += c;
    }
    return out;
}

std::string TfjvRecordLine(std::string_view utf8) {
    return Utf8ToCp932(OneLineText(utf8)) + "\r\n";
}

}  // namespace kestrova
