/*
 * Starts real programs and plays real files through the Qt launcher and sound player. The launcher
 * must pass an argument on unchanged and report a program that cannot be started; the player must
 * put up with missing or unreadable files. The programs and sounds are small files written into
 * the test's sandbox.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <filesystem>

#include "support/Sandbox.h"
#include "ui/common/QtProgramLauncher.h"
#include "ui/common/QtSoundPlayer.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class ProgramLauncherTest : public test::Sandbox {};

TEST_F(ProgramLauncherTest, ArgumentsReachTheProgramAsGivenWithoutAShell) {
    const std::string script = path("VtUpdater");
    // Writes one line per argument received to a file named after the script. Using printf with %s
    // keeps backslashes and percent signs as they are.
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n");
    fs::permissions(script, fs::perms::owner_all);
    QtProgramLauncher launcher;
    std::string error;
    // One argument with spaces, commas, a semicolon and $(). Split at spaces, it would give
    // several lines; run by a shell, it would create the second file.
    const std::string tricky = "http://d/bin/,Kestrova,Kes trova;touch " + path("pwned") + " $(id)";
    ASSERT_TRUE(launcher.start(script, {tricky}, error)) << error;
    const std::string out = path("VtUpdater.args");
    // The program runs on its own; a loaded machine may take seconds to start it.
    QDeadlineTimer deadline(20000);
    while (readFile(out).empty() && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_EQ(readFile(out), tricky + "\n");
    EXPECT_FALSE(fs::exists(path("pwned")));
}

TEST_F(ProgramLauncherTest, MissingOrNotExecutableProgramIsRefused) {
    QtProgramLauncher launcher;
    std::string error;
    EXPECT_FALSE(launcher.start(path("VtUpdater"), {"a,b,c"}, error));
    EXPECT_NE(error.find("VtUpdater"), std::string::npos);
    writeFile(path("VtUpdater"), "#!/bin/sh\n");
    // The file now exists but lacks the execute permission, so the second refusal has a different
    // cause from the first.
    fs::permissions(path("VtUpdater"), fs::perms::owner_read | fs::perms::owner_write);
    error.clear();
    EXPECT_FALSE(launcher.start(path("VtUpdater"), {"a,b,c"}, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ProgramLauncherTest, SoundWithoutFileOrDeviceIsSilent) {
    QtSoundPlayer player;
    player.play(path("snd01.mp3"));  // missing: nothing happens
    // A short silent WAV plays (or not, without a device) and never takes the program down.
    std::string wav = "RIFF";
    // WAV numbers are stored lowest byte first: 36 + 800 = 836 becomes 44 03 00 00 in hex.
    const auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string samples(800, '\0');
    // Describes PCM, one channel, 8000 samples a second at 16 bits: 8000 * 2 = 16000 bytes a
    // second. The 800 data bytes last 0.05 seconds.
    wav += le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) +
           le16(2) + le16(16) + "data" + le32(samples.size()) + samples;
    writeFile(path("alarm.wav"), wav);
    player.play(path("alarm.wav"));
    writeFile(path("snd01.mp3"), "not really an mp3");
    player.play(path("snd01.mp3"));
    SUCCEED();
}

}  // namespace
}  // namespace kestrova
