// The tests' power-cut disk (support/PowerCutDisk.h) says what Linux does after a failed flush:
// the bytes it could not write stay off the disk through every later flush of the file, and only a
// new file renamed over it carries them; a folder whose flush failed is written whole only by a
// flush that follows a new change in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileIO.h"
#include "support/FailingFlush.h"
#include "support/PowerCutDisk.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

class PowerCutDiskTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        SetFlushesSkipped(true);
        fs::create_directories(dir() / "d");
    }
    void TearDown() override {
        SetFlushesSkipped(false);
        ForgetUnconfirmedFlushes();
        Sandbox::TearDown();
    }
    std::string path(const char* name) const { return (dir() / "d" / name).string(); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(PowerCutDiskTest, AFlushAfterAFailedOneDoesNotWriteWhatTheFailedOneLost) {
    const std::string list = path("list");
    ASSERT_TRUE(AppendFileWhole(list, "1\r\n"));
    PowerCutDisk disk(dir() / "d");
    {
        RecordingFileOps recording(disk);
        {
            const FailingFlush fails(FailingFlush::Of(list));
            ASSERT_TRUE(AppendFileWhole(list, "2\r\n"));
        }
        ASSERT_TRUE(FlushFile(list));                 // succeeds, without the lost bytes
        ASSERT_TRUE(AppendFileWhole(list, "3\r\n"));  // flushed with the rest
    }
    EXPECT_EQ(read(list), "1\r\n2\r\n3\r\n");  // the program reads it all back
    disk.cut(disk.operations(), 0);
    EXPECT_EQ(read(list), std::string("1\r\n\0\0\0"
                                      "3\r\n",
                                      9));
}

TEST_F(PowerCutDiskTest, OnlyANewFileRenamedOverItCarriesTheLostBytes) {
    const std::string list = path("list");
    ASSERT_TRUE(AppendFileWhole(list, "1\r\n"));
    PowerCutDisk disk(dir() / "d");
    {
        RecordingFileOps recording(disk);
        {
            const FailingFlush fails(FailingFlush::Of(list));
            ASSERT_TRUE(AppendFileWhole(list, "2\r\n"));
        }
        ASSERT_TRUE(WriteFileAtomic(list, "1\r\n2\r\n"));
    }
    ASSERT_EQ(disk.outcomes(disk.operations()), 1u);
    disk.cut(disk.operations(), 0);
    EXPECT_EQ(read(list), "1\r\n2\r\n");
}

TEST_F(PowerCutDiskTest, AFolderWhoseFlushFailedIsWrittenWholeOnlyAfterANewChange) {
    PowerCutDisk disk(dir() / "d");
    {
        RecordingFileOps recording(disk);
        {
            const FailingFlush fails(FailingFlush::Of((dir() / "d").string()));
            ASSERT_TRUE(AppendFileWhole(path("made"), "m\r\n"));
        }
        ASSERT_TRUE(FlushFolder((dir() / "d").string()));
    }
    // The making of the file may or may not have survived: not flushed for sure.
    const size_t flushedAgain = disk.operations();
    EXPECT_EQ(disk.outcomes(flushedAgain), 2u);
    disk.cut(flushedAgain, 0);
    EXPECT_FALSE(fs::exists(path("made")));
    {
        RecordingFileOps recording(disk);
        ASSERT_TRUE(RenewFolders({path("made")}));
    }
    EXPECT_EQ(disk.outcomes(disk.operations()), 1u);
    disk.cut(disk.operations(), 0);
    EXPECT_EQ(read(path("made")), "m\r\n");
}

}  // namespace
}  // namespace kestrova::test
