#include "core/KumiText.h"

#include <exception>
#include <stdexcept>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova {

namespace {

constexpr std::string_view kDash = "－";  // U+FF0D
constexpr std::string_view kArrow = "→";  // U+2192

// Removes every occurrence of `part` (the text is valid UTF-8 or `part` is a whole character, so a
// match never splits a character).
void removeAll(std::string& text, std::string_view part) {
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p))
        text.erase(p, part.size());
}

// A code "reads as a number" when it is one or more ASCII digits: the packed codes are digit
// strings, and texts with "－" or "→" must not count. Signs, blanks and decimal points, which a
// general number reading would accept, never occur in a code and are not taken as numbers.
bool isDigitCode(std::string_view code) {
    if (code.empty()) return false;
    for (const char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

// The KumiText of a code, with "→" when `ordered`.
std::string kumiText(bool ordered, std::string_view code) {
    if (!isDigitCode(code)) return std::string(code);
    const std::string_view sep = ordered ? kArrow : kDash;
    std::string out;
    switch (code.size()) {  // all ASCII: bytes are characters
        case 2:
            if (ordered) return {};
            out.append(code.substr(0, 1)).append(sep).append(code.substr(1, 1));
            break;
        case 4:
            out.append(code.substr(0, 2)).append(sep).append(code.substr(2, 2));
            break;
        case 6:
            out.append(code.substr(0, 2))
                .append(sep)
                .append(code.substr(2, 2))
                .append(sep)
                .append(code.substr(4, 2));
            break;
        default:
            return {};
    }
    return out;
}

}  // namespace

std::string CutHA(std::string_view text) {
    try {
        std::string out(TrimView(text));
        removeAll(out, kArrow);
        removeAll(out, kDash);
        return out;
    } catch (const std::exception& e) {
        LogProcError("CutHA", e.what());
        return {};
    }
}

std::string mKumiW(std::string_view code) {
    try {
        return kumiText(false, code);
    } catch (const std::exception& e) {
        LogProcError("mKumiW", e.what());
        return {};
    }
}

std::string mKumi(int16_t sikiCd, std::string_view code) {
    try {
        return kumiText(sikiCd == 5 || sikiCd == 7, code);
    } catch (const std::exception& e) {
        LogProcError("mKumi", e.what());
        return {};
    }
}

std::string CrUB(std::string_view text) {
    try {
        if (Utf8ToUtf16(text).size() != 1) return std::string(text);
        const auto n = ParseWholeNumber(text, INT16_MIN, INT16_MAX);
        if (!n) throw std::invalid_argument("not a horse number: \"" + std::string(text) + "\"");
        const std::string s = std::to_string(*n + 100);
        return s.substr(s.size() - 2);
    } catch (const std::exception& e) {
        LogProcError("CrUB", e.what());
        return {};
    }
}

std::string CutJYN(std::string_view text) {
    try {
        std::string out(TrimView(text));
        removeAll(out, "(馬番順)");
        removeAll(out, "(人気順)");
        removeAll(out, "(枠番順)");
        return out;
    } catch (const std::exception& e) {
        LogProcError("CutJYN", e.what());
        return {};
    }
}

}  // namespace kestrova
