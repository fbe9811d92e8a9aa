#include <gtest/gtest.h>

#include <optional>

#include "app/AppTestSupport.h"
#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "core/SoundPlayer.h"
#include "core/WebPageOpener.h"

namespace kestrova {
namespace {

class RecordingOpener : public WebPageOpener {
public:
    RecordingOpener() { SetWebPageOpener(this); }
    ~RecordingOpener() override { SetWebPageOpener(nullptr); }
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return accept;
    }
    bool accept = true;
    std::vector<std::string> opened;
};

class WebPageTest : public test::AppSandbox {
protected:
    void SetUp() override {
        AppSandbox::SetUp();
        WriteIniSetting(iniPath(), "SYS_HOST", "BLOG", "blog.example.jp");
        WriteIniSetting(iniPath(), "SYS_HOST", "VENDOR_DATA", "data.example.jp");
        WriteIniSetting(iniPath(), "SYS_HOST", "CONTEST", "https://contest.example.jp");
        NewspaperPathKey = "kn";
        Revniw = "9";  // plays no part: the scheme is fixed per page
    }
    RecordingOpener opener;
};

TEST_F(WebPageTest, OpensEachPageCodeAtItsAddress) {
    const struct {
        int16_t code;
        const char* url;
    } pages[] = {
        {1, "http://blog.example.jp/archives/10641879.html"},
        {8, "http://data.example.jp/kestrova/monitor/data_explain.pdf"},
        {11, "http://blog.example.jp/archives/cat_1264215.html"},
        {100, "https://contest.example.jp/archives/27429340.html"},  // the host's own scheme
        {101, "https://contest.example.jp/privacy.html"},
        {102, "https://contest.example.jp/handle_hyoji.html"},
    };
    for (const auto& p : pages) EXPECT_EQ(OpenWebPage(p.code, "ignored"), kWebPageOpened) << p.code;
    ASSERT_EQ(opener.opened.size(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) EXPECT_EQ(opener.opened[i], pages[i].url);
}

TEST_F(WebPageTest, NewspaperDocumentOfARaceAndWhatOpensNothing) {
    // The 11th race of the meeting at 阪神 (09), 5th kai, 4th day, on 9 December 2018.
    EXPECT_EQ(OpenWebPage(5, "2018120909050411"), kWebPageOpened);
    EXPECT_EQ(OpenWebPage(5, "y2018120909050411"), kWebPageOpened);
    EXPECT_EQ(OpenWebPage(5, ""), kWebPageNotOpened);
    EXPECT_EQ(OpenWebPage(12, "2018120909050411"), kWebPageNotOpened);
    EXPECT_EQ(OpenWebPage(0, ""), kWebPageNotOpened);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], "http://data.example.jp/kestrova/newspaper/20181209kn/2018120909050411.pdf");
    EXPECT_EQ(opener.opened[1], "http://data.example.jp/kestrova/newspaper/y2018120kn/y2018120909050411.pdf");

    opener.accept = false;
    EXPECT_EQ(OpenWebPage(1, ""), kWebPageNoBrowser);
}

TEST_F(WebPageTest, SiteWithoutHostOpensNothing) {
    WriteIniSetting(iniPath(), "SYS_HOST", "BLOG", "");
    EXPECT_EQ(OpenWebPage(1, ""), kWebPageNotOpened);
    EXPECT_TRUE(opener.opened.empty());
}

class ScriptedPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string& initialPath) override {
        seen.push_back(title + "|" + initialPath);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> seen;
};

TEST(BrowseFolderTest, CancelGivesTheInitialPathUnchanged) {
    ScriptedPicker picker;
    SetFolderPicker(&picker);
    EXPECT_EQ(BrowseFolder("フォルダ", "/opt/tfjv"), "/opt/tfjv");
    EXPECT_EQ(BrowseFolder("フォルダ", ""), "");
    picker.answer = "/srv/axis";
    EXPECT_EQ(BrowseFolder("フォルダ", "/opt/tfjv"), "/srv/axis");
    SetFolderPicker(nullptr);
    EXPECT_EQ(picker.seen.front(), "フォルダ|/opt/tfjv");
}

class RecordingPlayer : public SoundPlayer {
public:
    void play(const std::string& path) override { played.push_back(path); }
    std::vector<std::string> played;
};

TEST_F(WebPageTest, AlarmPlaysSnd01FromTheInstallFolder) {
    RecordingPlayer player;
    SetSoundPlayer(&player);
    PlaySnd();
    SetSoundPlayer(nullptr);
    PlaySnd();  // no player: nothing happens
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], path("snd01.mp3"));
}

}  // namespace
}  // namespace kestrova
