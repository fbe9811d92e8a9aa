#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The updater's one command-line argument: three comma-separated fields, each trimmed of
// blanks, fields after the third ignored:
//   download folder URL, file name on the server, executable name in the install folder.
struct UpdateArgument {
    enum class Status {
        Ok,
        Empty,         // no field at all
        TooFewFields,  // one or two fields
        Invalid,       // an empty field, or an executable name that is not the program's own
    };

    Status status = Status::Empty;
    std::string UpdateBaseUrl;  // always ends with "/" when Ok
    std::string UpdateFileName;
    std::string UpdateExeName;  // when Ok: the installed executable's file name

    // `programExeName` is the only executable the updater may replace: the third field must name
    // it by the rule both programs share (InstalledExeName); UpdateExeName is then that name.
    static UpdateArgument Parse(std::string_view text, const std::string& programExeName);
    // The download address: the folder URL followed by the file name.
    std::string downloadUrl() const { return UpdateBaseUrl + UpdateFileName; }
};

// True for a plain file name: not empty, not "." or "..", without "/", "\" or control characters.
bool IsBareFileName(std::string_view name);

}  // namespace kestrova
