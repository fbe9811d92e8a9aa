#pragma once

namespace kestrova {

// This release of the program: its version as major.minor.revision, and its build stamp
// (yyyymmddNN: a date and a two-digit serial). A release on the vendor's version page is newer
// when its stamp compares greater, as text, than this one.
inline constexpr const char* kProgramVersion = "1.3.2";
inline constexpr const char* kBuildStamp = "2016052701";

}  // namespace kestrova
