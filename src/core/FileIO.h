#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Files the program keeps are never left half-written.

// Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it to disk
// and renames it over the old one. On failure the old file is untouched, the temporary file is
// removed and false is returned (with the reason in `error` when given). `ownerOnly` creates the
// file readable and writable by its owner only.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly = false,
                     std::string* error = nullptr);

// Appends complete lines with one write; the file is created when missing. A short write is cut
// back to the old length, so a failed append leaves the file as it was.
bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nothing when it cannot be read (missing included).
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

}  // namespace kestrova
