/*
 * Checks the message helpers and the window lookup without a screen. A scripted box takes the
 * place of the real one, hands out the answers queued for it and records each style and title for
 * later comparison. The window tests register a list of names as the open windows and take it out
 * again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptedMessageBox.h"
#include "core/UserInterface.h"

namespace kestrova {
namespace {

TEST(MessageBoxes, StylesTitlesAndAnswers) {
    ScriptedMessageBox box;
    EXPECT_EQ(MsgInfo("info"), 1);
    box.setNextAnswer(mb::kResultCancel);
    EXPECT_EQ(MsgInfo("info", "", true), 2);
    box.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(MsgQuestion("q", "題"), 6);
    EXPECT_EQ(MsgQuestion("q", "", true), 2);  // closed with Esc
    MsgError("e");
    ASSERT_EQ(box.shown().size(), 5u);
    // Each style is an icon plus a button set: 65 is the information icon 64 plus OK/Cancel 1, 36
    // is the question icon 32 plus Yes/No 4, and 35 is 32 plus Yes/No/Cancel 3.
    const int styles[] = {64, 65, 36, 35, 16};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(box.shown()[i].style, styles[i]) << i;
    EXPECT_EQ(box.shown()[0].title, "Kestrova");
    EXPECT_EQ(box.shown()[2].title, "題");
}

// A scripted Esc answers as the real box: a dismissal where the question reports it, else the
// result of its Cancel (or No, or only) button.
TEST(MessageBoxes, ScriptedEscAnswersAsTheBoxDoes) {
    ScriptedMessageBox box;
    // Answers queue up, one for each of the four boxes that follow.
    for (int i = 0; i < 4; ++i) box.setNextAnswer(mb::kResultDismissed);
    EXPECT_EQ(MsgQuestionOrDismiss("未投票の買い目があります。"), mb::kResultDismissed);
    EXPECT_EQ(MsgQuestion("q", "", true), mb::kResultCancel);
    EXPECT_EQ(MsgQuestion("q"), mb::kResultNo);
    EXPECT_EQ(MsgInfo("i"), mb::kResultOk);
    EXPECT_EQ(box.shown()[0].style, mb::kIconQuestion | mb::kYesNoCancel | mb::kReportDismissal);
    EXPECT_EQ(box.shown()[0].title, "Kestrova");
    // Unanswered, it takes the Cancel button as before.
    EXPECT_EQ(MsgQuestionOrDismiss("q"), mb::kResultCancel);
}

TEST(MessageBoxes, ErrorDetails) {
    // Number 0 means no error, so its description and source are left out just as for a null
    // pointer.
    ErrorInfo none{0, "d", "s"};
    EXPECT_EQ(MsgErrorText("m", &none), "m");
    EXPECT_EQ(MsgErrorText("m", nullptr), "m");
    ErrorInfo err{13, "型が一致しません。", "Kestrova.basMain"};
    EXPECT_EQ(MsgErrorText("m", &err),
              "m\r\n\r\n  [内容] : 型が一致しません。\r\n  [場所] : Kestrova.basMain\r\n  [番号] : 13");
}

class FakeWindows : public WindowRegistry {
public:
    std::vector<std::string> names;
    // Returns the first match, or -1 when no window has exactly this name.
    int find(const std::string& name) override {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
    void unload(int index) override { names.erase(names.begin() + index); }
};

TEST(WindowHelpers, FormLdChkFindsExactNamesAndClosesTheFirst) {
    FakeWindows windows;
    windows.names = {"frmMain", "frmKaime", "frmKaime"};
    SetWindowRegistry(&windows);
    // The second argument 1 asks for the window to be closed, but the lower-case k matches
    // nothing, so all three names remain.
    EXPECT_FALSE(FormLdChk("frmkaime", 1));
    EXPECT_TRUE(FormLdChk("frmKaime", 0));
    EXPECT_EQ(windows.names.size(), 3u);
    EXPECT_TRUE(FormLdChk("frmKaime", 1));
    EXPECT_EQ(windows.names, (std::vector<std::string>{"frmMain", "frmKaime"}));
    // The registry pointer refers to a local object, so it is cleared before that object dies;
    // without a registry the lookup answers false.
    SetWindowRegistry(nullptr);
    EXPECT_FALSE(FormLdChk("frmMain", 0));
}

}  // namespace
}  // namespace kestrova
