#pragma once

#include <string>

namespace kestrova {

// The file operations of an update. Each one either completes or leaves the file it would have
// changed as it was; failures return false with the reason in `error`. Tests derive from this
// class to make single steps fail.
class UpdateFiles {
public:
    virtual ~UpdateFiles() = default;

    // Copies `from` to the new file `to`, keeping its permission bits. Never replaces a file:
    // fails when `to` already exists. A partial copy is removed.
    virtual bool copyToNewFile(const std::string& from, const std::string& to, std::string& error);

    // Replaces `target` with a copy of `source`: the bytes go to a temporary file in the target's
    // folder, which is made executable (the target's permissions, else the source's, with execute
    // rights added where read rights are), flushed and renamed over the target. On failure the
    // target is untouched and the temporary file removed.
    virtual bool replaceExecutable(const std::string& source, const std::string& target, std::string& error);

    // True when both files can be read and hold the same bytes.
    virtual bool sameContent(const std::string& a, const std::string& b);

    virtual bool exists(const std::string& path);
};

}  // namespace kestrova
