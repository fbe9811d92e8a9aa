/*
 * Creates the fixed set of folders below an install folder by walking one table in order and
 * stopping at the first failure. Folders that already exist are skipped, so a later call continues
 * where an earlier one stopped.
 */
#include "core/InstallFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/FileIO.h"
#include "core/Paths.h"

namespace kestrova {

// A parent must stand before its children, as "appdata" does. The size is repeated in the header;
// fewer names than 11 would leave null entries for the loop to use.
const char* const kInstallSubfolders[11] = {"logs",
                                            "temp",
                                            "backup",
                                            "icons",
                                            "appdata",
                                            "appdata/DividendLst",
                                            "appdata/IpatLst",
                                            "appdata/CombiLst",
                                            "appdata/UserLst",
                                            "appdata/CchkLst",
                                            "ZaREroz"};

bool MakeInstallFolders(const std::string& home, std::string& error) {
    namespace fs = std::filesystem;
    for (const char* folder : kInstallSubfolders) {
        const std::string path = JoinPath(home, folder);
        std::error_code ec;
        if (fs::is_directory(path, ec)) continue;
        // One level: the folder above is made before, or is missing for a reason to report.
        const std::string parent = fs::path(path).parent_path().string();
        // A missing `home` is therefore reported at the first folder, not created.
        if (!fs::is_directory(parent, ec)) {
            error = "cannot create folder " + path + ": " + std::strerror(ENOENT);
            return false;
        }
        if (!MakeFolders(path, FolderFlush::Now, &error)) return false;
    }
    return true;
}

}  // namespace kestrova
