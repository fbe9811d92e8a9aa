// Reading whole files: a failure is a result with its reason, never an exception.
#include <gtest/gtest.h>

#include "core/FileIO.h"
#include "support/Sandbox.h"
#include "support/UnreadableFile.h"

namespace kestrova::test {
namespace {

class FileIOTest : public Sandbox {};

TEST_F(FileIOTest, ReadFileBytesGivesTheBytesOrNothingWithTheReason) {
    writeFile(path("plain.bin"), std::string("a\r\n\0b", 5));
    MakeFailingRead(dir() / "eio.bin");
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"plain.bin", std::string("a\r\n\0b", 5), ""},
        {"missing.bin", std::nullopt, "cannot open"},
        {"eio.bin", std::nullopt, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<std::string> bytes;
        EXPECT_NO_THROW(bytes = ReadFileBytes(path(c.name), &error));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace kestrova::test
