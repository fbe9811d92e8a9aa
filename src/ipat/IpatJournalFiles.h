#pragma once

// The journal's own files as its parts read them (not for other callers).
#include <filesystem>
#include <string>

#include "ipat/IpatJournal.h"

namespace kestrova::journal_files {

// The folder below the journal's that holds the retired passes.
inline constexpr const char* kArchive = "archive";

// The file name of a journal file without its folder and extension; "" for a file that is not
// a ".pass" file.
std::string passName(const std::filesystem::path& path);

// What a file named as a pass holds: a pass the journal wrote under that name, a file that is
// not whole, or a whole pass of another name.
enum class PassFile { Pass, Damaged, Foreign };
PassFile readPass(const std::filesystem::path& path, JournalPass& pass);

}  // namespace kestrova::journal_files
