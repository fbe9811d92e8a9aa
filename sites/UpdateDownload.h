#pragma once

#include <string>

namespace kestrova::sites {

// The update download of the stand-in vendor data server: the folder and file name that the
// version page hands to the updater, and the bytes served there.
inline constexpr const char* kUpdateFolderPath = "/kestrova/verchk/update/";
inline constexpr const char* kUpdateFileName = "Kestrova.new";

// The default release: a small shell program that prints one line.
std::string DefaultUpdateBody();

// The release as the stand-in serves a program file: each of the current release's version and
// build stamp (as the version page without an offer names them) that stands in `program` exactly
// once as a text of its own (between NUL bytes) is replaced by the offered release's (the page
// with the offer), so that the installed program is the release it was offered as and is not
// offered it again. Texts of other lengths, or found more than once, are left alone.
std::string AsOfferedRelease(const std::string& program, const std::string& currentPage, const std::string& offeredPage);

// Switches of SiteOptions for the download:
//   "update_file"   a file of this machine served as the release (as AsOfferedRelease makes it)
//   "update_body"   the bytes served instead of the default release
//   "update_status" the HTTP status (default 200)
//   "update_mode"   "partial": announces the whole length, sends half and drops the connection;
//                   "empty": an empty body; "chunked": no Content-Length (chunked encoding)
//   "update_slow"   milliseconds the whole download takes at least: the body (with its
//                   Content-Length) goes out in 20 pieces, a twentieth of that time apart
//   "update_hold"   a file of this machine: the body's last piece waits until the file exists
//                   (two minutes at the most), so that a test decides when the download ends

}  // namespace kestrova::sites
