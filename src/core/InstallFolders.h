#pragma once

#include <string>

namespace kestrova {

// The folders under the install folder, parents first.
extern const char* const kInstallSubfolders[11];

// Makes every missing folder of kInstallSubfolders under `home`, in order, one level each; each
// new folder is flushed in its parent before the next is made, so nothing kept in it later can
// outlive it on the disk. False at the first folder that cannot be made (`error` names it and
// why); the rest are not attempted.
bool MakeInstallFolders(const std::string& home, std::string& error);

}  // namespace kestrova
