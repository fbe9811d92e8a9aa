// Which names are the program's temporary files: only those its writers make, "<name>.tmp<pid>_<n>"
// and ".renew<pid>_<n>.tmp", with the pid and the counter spelt as they spell them (decimal digits,
// no sign, no leading zero, nothing empty). A left one of a process that ended goes at the start;
// a name spelt otherwise is the user's, whatever its digits read as, and stays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileIO.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

class TemporaryNamesTest : public Sandbox {};

TEST_F(TemporaryNamesTest, OnlyNamesTheWritersSpellAreTemporaries) {
    // A process that ended: whatever it left is no running copy's.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string pid = std::to_string(ended);
    const struct {
        std::string name;
        bool temporary;
    } cases[] = {
        // As the writers spell them.
        {"a.lst.tmp" + pid + "_0", true},
        {"a.lst.tmp" + pid + "_10", true},
        {"a.lst.tmp" + pid + "_4294967295", true},  // the counter's greatest value
        {".renew" + pid + "_0.tmp", true},
        {".renew" + pid + "_27.tmp", true},
        {"Kestrova.Ini.tmp" + pid + "_3", true},
        {"a.tmp.tmp" + pid + "_1", true},  // a file named so, written anew
        // A leading zero in the pid or the counter.
        {"notes.tmp2026_03", false},
        {"a.tmp1_01", false},
        {"a.lst.tmp0" + pid + "_3", false},
        {"a.lst.tmp" + pid + "_00", false},
        {".renew0" + pid + "_1.tmp", false},
        {".renew" + pid + "_01.tmp", false},
        {"a.tmp0_1", false},  // no process is 0
        // A sign.
        {"a.tmp+" + pid + "_1", false},
        {"a.tmp-" + pid + "_1", false},
        {"a.tmp" + pid + "_+1", false},
        {".renew+" + pid + "_1.tmp", false},
        // Empty parts.
        {"a.tmp_1", false},
        {"a.tmp" + pid + "_", false},
        {"a.tmp" + pid, false},
        {"a.tmp", false},
        {".renew_1.tmp", false},
        {".renew" + pid + "_.tmp", false},
        {".renew.tmp", false},
        {".tmp" + pid + "_1", false},
        // Anything else.
        {"a.tmp" + pid + "_1_2", false},
        {"a.tmp" + pid + "_4294967296", false},  // more than the counter holds
        {"a.tmp99999999999_1", false},
        {"a.tmp" + pid + "_1x", false},
        {"a.tmp" + pid + " _1", false},
        {"notes.tmp", false},
    };
    const fs::path folder = dir() / "lists";
    fs::create_directories(folder);
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
        std::ofstream(folder / c.name) << "x";
        if (c.temporary) expected.push_back((folder / c.name).string());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RemoveLeftTemporaries(folder.string()), expected);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.temporary) << c.name;
}

}  // namespace
}  // namespace kestrova::test
