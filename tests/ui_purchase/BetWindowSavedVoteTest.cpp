// 中山11R's saved list voted in the bet window: the rows voted leave the saved file, so the race
// opened again from the calendar or the side panel offers none of them; rows not voted stay saved;
// a simulated vote the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/Encoding.h"
#include "core/Options.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "support/RaceDayClock.h"
#include "ui_purchase/SavedListWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowSavedVoteTest : public SavedListWindowTest {
protected:
    void SetUp() override {
        SavedListWindowTest::SetUp();
        InstallKaimeListPort(&odds, &measurer, &runner);
        mode = IpatVoteMode;
        IpatVoteMode = 0;
    }
    void TearDown() override {
        IpatVoteMode = mode;
        InstallKaimeListPort(&odds, &measurer);
        SavedListWindowTest::TearDown();
    }
    std::string voteFile() const { return path(std::string("appdata/IpatLst/") + kRace11 + ".lst"); }
    void writeSavedList(const std::vector<std::string>& kumis) {
        std::string text;
        int no = 0;
        for (const auto& k : kumis) text += UnvotedListLine(kRace11, k, std::to_string(++no));
        std::filesystem::create_directories(path("appdata/CombiLst"));
        writeFile(combiFile(), Utf8ToCp932(text));
    }
    int voteFileRows() const {
        const std::string text = readFile(voteFile());
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    WaitingRunner runner;
    int16_t mode = 0;
    RaceDayClock raceDay{kRace11};  // a vote is made only of a race of Japan's today or tomorrow
};

// Saved with the leave question's はい, opened again from the calendar, voted whole: the window
// closes without a question and neither the calendar nor the side panel offers the rows again.
TEST_F(BetWindowSavedVoteTest, ASavedListVotedWholeIsNotOfferedAgain) {
    ASSERT_NO_FATAL_FAILURE(composeAndSave({"06－07", "06－09"}));
    openFromCalendar(kRace11);
    flush();
    frmKaime* w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w), (std::vector<std::string>{"06－07", "06－09"}));
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatGo");
    EXPECT_EQ(runner.raceKeys.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    boxes.clear();
    w->close();
    flush();
    EXPECT_TRUE(boxTexts().empty()) << ::testing::PrintToString(boxTexts());

    ASSERT_NO_FATAL_FAILURE(nothingOfferedAgain());
    EXPECT_EQ(voteFileRows(), 2);
}

// Of three saved rows two are voted (the third taken off the list first): the third alone comes
// back. Then a simulated vote of it: nothing comes back.
TEST_F(BetWindowSavedVoteTest, OnlyTheRowsNotVotedStaySaved) {
    writeSavedList({"06－07", "06－09", "07－09"});
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w), (std::vector<std::string>{"06－07", "06－09", "07－09"}));
    w->purchaseGrid().setRows(3);
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatGo");
    EXPECT_EQ(runner.raceKeys.size(), 2u);
    w->close();
    flush();

    openFromSidePanel(kRace11);
    flush();
    w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w), std::vector<std::string>{"07－09"});
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatSim");
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    w->close();
    flush();
    openFromCalendar(kRace11);
    flush();
    ASSERT_NE(KaimeForm, nullptr);
    EXPECT_TRUE(unvoted(KaimeForm).empty());
    EXPECT_EQ(voteFileRows(), 3);
}

// The purchase list replaced since the saved list's record was written (the record names other
// bytes): the saved lines of the bets it holds are held back as bought, and the window says so in
// one box, once: opened again after the list is saved, it shows the same lines without a word.
TEST_F(BetWindowSavedVoteTest, LinesHeldBackAsBoughtAreSaidOnce) {
    writeSavedList({"06－07", "06－09", "07－09"});
    std::string bought;
    for (const char* kumi : {"06－07", "06－09"}) {
        std::string line = UnvotedListLine(kRace11, kumi);
        auto f = ListFile::SplitRecord(line.substr(0, line.size() - 2));
        f[kVoteState] = "2";
        f[kVoteMark] = "仮";
        f[kAccount] = "0";
        f[kReceipt] = "9999";
        f[kVoteTime] = "2026/03/22 10:00:00";
        bought += PurchaseRecord::Line(f);
    }
    std::filesystem::create_directories(path("appdata/IpatLst"));
    writeFile(voteFile(), Utf8ToCp932(bought));
    writeFile(combiFile() + ".voted", "seen=10 0123456789abcdef\r\n");

    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(unvoted(w), std::vector<std::string>{"07－09"});
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), HeldBackMessage(2)), 1)
        << ::testing::PrintToString(texts);
    EXPECT_NE(HeldBackMessage(2).find("2点"), std::string::npos);
    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);  // saved as shown: the held lines stay in the file
    w->close();
    flush();

    for (const auto& reopen : std::vector<std::function<void()>>{[] { openFromCalendar(kRace11); },
                                                                 [] { openFromSidePanel(kRace11); }}) {
        boxes.clear();
        reopen();
        flush();
        ASSERT_NE(KaimeForm, nullptr);
        EXPECT_EQ(unvoted(KaimeForm), std::vector<std::string>{"07－09"});
        boxes.setNextAnswer(mb::kResultYes);
        click(KaimeForm, "cmdCombiDisp");  // shown again by its button
        EXPECT_EQ(unvoted(KaimeForm), std::vector<std::string>{"07－09"});
        EXPECT_FALSE(shownBox(HeldBackMessage(2)));
        boxes.setNextAnswer(mb::kResultYes);
        KaimeForm->close();
        flush();
    }
    const std::string saved = Cp932ToUtf8(readFile(combiFile()));
    for (const char* kumi : {"06－07", "06－09"}) EXPECT_NE(saved.find(kumi), std::string::npos) << kumi;
}

}  // namespace
}  // namespace kestrova::test
