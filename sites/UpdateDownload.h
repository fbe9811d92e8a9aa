#pragma once

#include <string>

namespace kestrova::sites {

// The update download of the stand-in vendor data server: the folder and file name that the
// version page hands to the updater, and the bytes served there.
inline constexpr const char* kUpdateFolderPath = "/kestrova/verchk/update/";
inline constexpr const char* kUpdateFileName = "Kestrova.new";

// The default release: a small shell program that prints one line.
std::string DefaultUpdateBody();

// Switches of SiteOptions for the download:
//   "update_body"   the bytes served instead of the default release
//   "update_status" the HTTP status (default 200)
//   "update_mode"   "partial": announces the whole length, sends half and drops the connection;
//                   "empty": an empty body; "chunked": no Content-Length (chunked encoding)

}  // namespace kestrova::sites
