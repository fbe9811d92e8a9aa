#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// What Kestrova hands to VtUpdater and VtUpdater accepts: one rule for both programs.

// The installed executable that a version page's executable name stands for. The name of the
// program itself (`programName`, compared case-sensitively), or that name followed by ".exe" in
// any letter case (the name the vendor's pages give on the platform the release is built for),
// stands for `programName`; every other name is refused (nullopt).
std::optional<std::string> InstalledExeName(std::string_view name, std::string_view programName);

// Why a download address cannot be fetched, or "" when it can: the address must be "http://" or
// "https://", a host, "/" and a path, without blanks or control characters.
std::string DownloadAddressProblem(std::string_view url);

// The download address the updater builds from the version page's folder and file name: the
// folder, a "/" when it does not end with one, and the file name.
std::string DownloadAddress(std::string_view folderUrl, std::string_view fileName);

}  // namespace kestrova
