/*
 * Turns response bytes into valid UTF-8 text, and text into its percent-encoded form. Both
 * functions log a std::exception and return an empty string. Since empty input also gives an empty
 * string, the result alone does not tell a caller that something failed.
 */
#include "core/UrlText.h"

#include <exception>

#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

std::string UTF8_to_UNICODE(std::string_view bytes) {
    try {
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return SanitizeUtf8(bytes);
    } catch (const std::exception& e) {
        LogProcError("UTF8_to_UNICODE", e.what());
        return {};
    }
}

std::string EncodeURL(std::string_view text) {
    AppLog.InfoLog("EncodeURL");
    try {
        // Checked first because the loop below works byte by byte and would encode a broken
        // sequence without noticing.
        if (!IsValidUtf8(text)) {
            SetMousePointer(1);
            LogProcError("EncodeURL", "The text is not valid UTF-8 (URI malformed).");
            return {};
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        // In the worst case each byte becomes three characters.
        out.reserve(text.size() * 3);
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '!' ||
                                    c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
            if (unreserved) {
                out += ch;
            } else {
                out += '%';
                // High four bits first: "あ" is E3 81 82 and becomes "%E3%81%82".
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            }
        }
        return out;
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("EncodeURL", e.what());
        return {};
    }
}

}  // namespace kestrova
