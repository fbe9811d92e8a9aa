#pragma once

#include <optional>
#include <string>

namespace kestrova {

// TARGET frontier JV's folders were made on a file system that ignores case; on one that does
// not, "MY_DATA", "my_data" and "My_Data" must all be found.

// The entry of `folder` whose name equals `name` ignoring ASCII case (an exact match first), or
// nothing when there is none or the folder cannot be read.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, const std::string& name);

// The sub-folder `name` of `folder`, found ignoring case. When there is none and `create` is set,
// it is created with `name`'s own spelling (one level: `folder` must exist). Nothing when it is
// missing (and not to be created) or cannot be made; `error` then says why.
std::optional<std::string> SubFolder(const std::string& folder, const std::string& name, bool create,
                                     std::string* error = nullptr);

}  // namespace kestrova
