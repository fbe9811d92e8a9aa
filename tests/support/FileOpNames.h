#pragma once

#include "core/FileIO.h"

namespace kestrova::test {

// A file operation's kind as a test names it: "rename", "flush folder"...
inline const char* FileOpName(FileOp::Kind kind) {
    static const char* const names[] = {
        "create", "write",       "append",       "truncate",           "flush", "flush folder", "rename",
        "remove", "make folder", "flush failed", "flush folder failed"};
    return names[static_cast<int>(kind)];
}

}  // namespace kestrova::test
