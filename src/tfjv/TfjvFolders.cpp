/*
 * Resolves one path level at a time: a lookup scans a folder for a name, and SubFolder adds the
 * check that the hit is a folder and, if allowed, the creation.
 */
#include "tfjv/TfjvFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/FileIO.h"

namespace kestrova {

namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    // The exact name wins over entries that differ only in case; among those, the first one the
    // directory iteration yields is taken, and its order is unspecified.
    if (fs::exists(exact, ec)) return exact.string();
    const std::string wanted = lower(name);
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (const fs::directory_entry& entry : it) {
        if (lower(entry.path().filename().string()) == wanted) return entry.path().string();
    }
    return std::nullopt;
}

std::optional<std::string> SubFolder(const std::string& folder, const std::string& name, bool create,
                                     std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const std::optional<std::string> found = FindEntryIgnoringCase(folder, name)) {
        // A plain file of that name is an error even with `create` set.
        if (fs::is_directory(*found, ec)) return found;
        if (error) *error = "Not a folder: " + *found;
        return std::nullopt;
    }
    const fs::path made = fs::path(folder) / name;
    if (!create) {
        if (error) *error = "Folder not found: " + made.string();
        return std::nullopt;
    }
    // Creation covers one level only, so a wrong parent path is reported here.
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "Folder not found: " + folder;
        return std::nullopt;
    }
    std::string why;
    if (!MakeFolders(made.string(), FolderFlush::Now, &why)) {
        if (error) *error = "Folder cannot be created: " + made.string() + " (" + why + ")";
        return std::nullopt;
    }
    return made.string();
}

}  // namespace kestrova
