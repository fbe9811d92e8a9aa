/*
 * Turns the updater's argument text into a checked UpdateArgument. Parsing stops at the first
 * failed check and records it in the status; the fields are ready for use only with Status::Ok.
 */
#include "updater/UpdateArgument.h"

#include <vector>

#include "core/TextHelpers.h"
#include "core/UpdateHandOver.h"

namespace kestrova {

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        // As a signed char, the bytes of a UTF-8 name would be negative and fail the control
        // character test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

UpdateArgument UpdateArgument::Parse(std::string_view text, const std::string& programExeName) {
    UpdateArgument a;
    if (text.empty()) {
        a.status = Status::Empty;
        return a;
    }
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        // Empty fields are kept: "u,f," gives three fields, the last one empty, and so ends as
        // Invalid, not TooFewFields.
        const size_t comma = text.find(',', start);
        fields.push_back(Trim(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 3) {
        a.status = Status::TooFewFields;
        return a;
    }
    a.UpdateBaseUrl = fields[0];
    a.UpdateFileName = fields[1];
    a.UpdateExeName = fields[2];
    if (a.UpdateBaseUrl.empty() || a.UpdateFileName.empty() || a.UpdateExeName.empty()) {
        a.status = Status::Invalid;
        return a;
    }
    const auto installed = InstalledExeName(a.UpdateExeName, programExeName);
    if (!installed) {
        a.status = Status::Invalid;
        return a;
    }
    a.UpdateExeName = *installed;
    // downloadUrl joins folder and file name without a separator, so the slash must be in place
    // here.
    if (a.UpdateBaseUrl.back() != '/') a.UpdateBaseUrl += '/';
    a.status = Status::Ok;
    return a;
}

}  // namespace kestrova
