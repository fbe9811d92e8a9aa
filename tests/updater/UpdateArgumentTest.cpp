#include <gtest/gtest.h>

#include "updater/UpdateArgument.h"

namespace kestrova {
namespace {

using S = UpdateArgument::Status;

TEST(UpdateArgumentTest, SplitsTrimsAndChecksTheFields) {
    struct Case {
        const char* text;
        S status;
        const char* url;  // the download address when Ok
    };
    const Case cases[] = {
        {"http://h/dl/,K.new,Kestrova", S::Ok, "http://h/dl/K.new"},
        {"http://h/dl,K.new,Kestrova", S::Ok, "http://h/dl/K.new"},  // exactly one "/" added
        {"  https://h/dl/ , K.new ,  Kestrova  ", S::Ok, "https://h/dl/K.new"},
        {"http://h/dl/,K.new,Kestrova,extra,more", S::Ok,
         "http://h/dl/K.new"},  // fields after the third ignored
        {"", S::Empty, ""},
        {"http://h/dl/", S::TooFewFields, ""},
        {"http://h/dl/,K.new", S::TooFewFields, ""},
        {" , , ", S::Invalid, ""},
        {"http://h/dl/,,Kestrova", S::Invalid, ""},
        {"http://h/dl/,K.new, ", S::Invalid, ""},
        // The program's name with ".exe" in any letter case names the installed program.
        {"http://h/dl/,K.new,Kestrova.exe", S::Ok, "http://h/dl/K.new"},
        {"http://h/dl/,K.new,Kestrova.EXE", S::Ok, "http://h/dl/K.new"},
        {"http://h/dl/,K.new,Kestrova.exe.exe", S::Invalid, ""},
        {"http://h/dl/,K.new,Kestrova.ex", S::Invalid, ""},
        {"http://h/dl/,K.new,kestrova.exe", S::Invalid, ""},
        // Only the program's own executable, as a bare name, may be replaced.
        {"http://h/dl/,K.new,kestrova", S::Invalid, ""},
        {"http://h/dl/,K.new,VtUpdater", S::Invalid, ""},
        {"http://h/dl/,K.new,../Kestrova", S::Invalid, ""},
        {"http://h/dl/,K.new,/usr/bin/Kestrova", S::Invalid, ""},
        {"http://h/dl/,K.new,sub/Kestrova", S::Invalid, ""},
        {"http://h/dl/,K.new,..", S::Invalid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = UpdateArgument::Parse(c.text, "Kestrova");
        EXPECT_EQ(a.status, c.status);
        if (c.status == S::Ok) {
            EXPECT_EQ(a.downloadUrl(), c.url);
            EXPECT_EQ(a.UpdateExeName, "Kestrova");
        }
    }
}

TEST(UpdateArgumentTest, BareFileNames) {
    EXPECT_TRUE(IsBareFileName("Kestrova"));
    EXPECT_TRUE(IsBareFileName("Kestrova.exe"));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb"}) EXPECT_FALSE(IsBareFileName(bad)) << bad;
}

}  // namespace
}  // namespace kestrova
