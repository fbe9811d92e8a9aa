/*
 * Covers the contest handle from text to stored setting: conversion of the typed name, reading of
 * the server's result pages, and the dialog that registers a handle or looks up an existing one.
 * The dialog tests queue box answers, press a button and compare the boxes with the globals, the
 * ini file and the requests received. An id and a name reach the globals and the ini file only
 * after a good answer from the server, and from then on the dialog is locked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ContestFixture.h"
#include "core/WebPageOpener.h"
#include "tfjv/ContestHandle.h"
#include "tfjv/ContestServer.h"

namespace kestrova::test {
namespace {

// MojiChk edits its argument in place and returns whether the name is usable. A refusal must leave
// the text untouched, so that the user sees what was typed and not a half-converted form.
TEST(MojiChkTest, ConvertsToFullWidthOrRefusesLeavingTheTextAlone) {
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    };
    // Half-width kana followed by a voicing mark merges into one character, and both widths of
    // space are removed. An empty text passes, so a caller has to test for a missing name itself.
    const std::vector<Case> cases = {
        {"abc 12", true, "ａｂｃ１２"},
        {"ｶﾞﾝﾊﾞﾚ", true, "ガンバレ"},
        {"た ろ　う", true, "たろう"},
        {"", true, ""},
        {"taro!", false, "taro!"},
        {"＠たろう", false, "＠たろう"},
        {"たろう＂", false, "たろう＂"},
        {"Ⅳ世", false, "Ⅳ世"},
        {"①", false, "①"},
        {"😀", false, "😀"},
        {"taro'", false, "taro'"},  // ' becomes ＇, which the server refuses as ’
        {"a~", false, "a~"},
        {"a\\", false, "a\\"},
        {"ａ￥", false, "ａ￥"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(MojiChk(text), c.ok) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ContestPagesTest, TheLastTableCountsAndOnlyAWholeNumberIsACode) {
    // Blanks around the number are ignored, and the 9 in the first table is passed over.
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<table><tr><td>9</td></tr></table>"
                                                    "<table><tr><td> -2 </td></tr></table>")),
              -2);
    // Without a readable number the result is -1, the same value a server may send itself, so both
    // end in the communication error. 99999999999 is a whole number but exceeds the 32-bit maximum
    // of 2147483647, and counts as unreadable too.
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<p>no table</p>")), -1);
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<table><tr><td>abc</td></tr></table>")), -1);
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<table><tr><td></td></tr></table>")), -1);
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<table></table>")), -1);
    EXPECT_EQ(ContestResultCode(LastTableFirstCells("<table><tr><td>99999999999</td></tr></table>")), -1);
    // The plus sign must be encoded as %2B, because a bare one in a query is commonly read as a
    // space; likewise an unencoded & would split the address into two parameters.
    EXPECT_EQ(HandleCreatePath("taro+kv@example.jp", "たろう"),
              "/webdb/secure/zelvo/kestro_hdname_create.jsp?mailaddr=taro%2Bkv%40example.jp"
              "&hdname=%E3%81%9F%E3%82%8D%E3%81%86");
    EXPECT_EQ(HandleGetPath("a&b@x.jp"), "/webdb/secure/zelvo/kestro_hdname_get.jsp?mailaddr=a%26b%40x.jp");
}

// Takes the place of the real opener and notes the addresses, so no browser starts. It reports
// success each time.
class RecordingOpener : public WebPageOpener {
public:
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

class HandleDialogTest : public ContestTest {
protected:
    // Registration asks twice because the name cannot be changed later, so two Yes answers are
    // queued before the click.
    void register_(const std::string& name) {
        m_boxes.setNextAnswer(mb::kResultYes);
        m_boxes.setNextAnswer(mb::kResultYes);
        form.text = name;
        form.cmd_HDREG_Click();
    }
    // Looking up asks just one question, unlike registration.
    void lookUp() {
        m_boxes.setNextAnswer(mb::kResultYes);
        form.cmd_HDSET_Click();
    }
    ContestHandleForm form;
};

TEST_F(HandleDialogTest, RegistrationStoresTheIdAndNameAndLocksTheDialog) {
    ASSERT_NO_FATAL_FAILURE(startMember());
    form.Form_Load();
    EXPECT_FALSE(form.locked);
    std::vector<bool> busy;
    // Records each change of the busy state; the expected pair is true and then false, so the
    // dialog is released again after the request.
    form.onBusy = [&](bool b) { busy.push_back(b); };
    register_("taro 12");
    const std::string head =
        "ｔａｒｏ１２　　でハンドルネームを登録します。\r\n\r\n一度、登録したハンドルネームは変更できません。"
        "\r\n\r\n";
    EXPECT_EQ(texts(), (std::vector<std::string>{head + "登録してよろしいですか？",
                                                 head + "本当に登録してよろしいですか？",
                                                 "ハンドルネームを登録しました。"}));
    EXPECT_EQ(m_boxes.shown()[0].style, mb::kIconQuestion | mb::kYesNo);
    EXPECT_EQ(m_boxes.shown()[0].title, "Kestrova");
    EXPECT_EQ(CORVANEHDID, 57);
    EXPECT_EQ(CORVANEHDNM, "ｔａｒｏ１２");
    EXPECT_EQ(ini("CORVANEHDID"), "57");
    EXPECT_EQ(ini("CORVANEHDNM"), "ｔａｒｏ１２");
    EXPECT_TRUE(form.locked);
    EXPECT_TRUE(form.noticeVisible);
    EXPECT_EQ(form.text, "ｔａｒｏ１２");
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    // The mail and the name arrived as they are, though they hold "+" and "@".
    const auto received = sites::ContestMember().received("kestro_hdname_create.jsp");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].params.at("mailaddr"), "taro+kv@example.jp");
    EXPECT_EQ(received[0].params.at("hdname"), "ｔａｒｏ１２");

    // Reopened, the dialog is locked and sends nothing.
    ContestHandleForm again;
    // The second form has shared nothing with the first but the globals and the settings, so its
    // lock shows that the stored handle alone decides it.
    again.Form_Load();
    EXPECT_TRUE(again.locked);
    EXPECT_EQ(again.text, "ｔａｒｏ１２");
    EXPECT_STREQ(ContestHandleForm::kRegisteredNotice, "ハンドルネームは登録済です。");
    m_boxes.clear();
    again.cmd_HDREG_Click();
    again.cmd_HDSET_Click();
    EXPECT_TRUE(m_boxes.shown().empty());
    // Still the one request from before: the click on the locked form added none.
    EXPECT_EQ(sites::ContestMember().received("kestro_hdname_create.jsp").size(), 1u);
}

TEST_F(HandleDialogTest, InputProblemsAreToldAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(startMember());
    form.Form_Load();
    struct Case {
        std::string text;
        std::string message;
        std::string boxAfter;
    };
    // An empty boxAfter means the text is not compared. Full-width spaces count as no input, just
    // as ordinary ones do.
    const std::vector<Case> cases = {
        {"   ", "ハンドルネームが未入力です。", ""},
        {"　　", "ハンドルネームが未入力です。", ""},
        {"taro!", "ハンドルネームに使用できない文字が含まれています。", "taro!"},
        {std::string(21, 'a'), "ハンドルネームが２０文字を超えています。", ""},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        form.text = c.text;
        // Cleared first, so that true afterwards proves that this click moved the focus back to
        // the box.
        form.focusBox = false;
        form.cmd_HDREG_Click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_TRUE(form.focusBox);
        if (!c.boxAfter.empty()) {
            EXPECT_EQ(form.text, c.boxAfter);
        }
    }
    // The limit counts characters after conversion, not bytes: 21 letters are refused although 20
    // full-width ones, at three bytes each in UTF-8, pass.
    EXPECT_EQ(form.text, "ａａａａａａａａａａａａａａａａａａａａａ");  // converted, then refused
    // Exactly 20 reaches the questions; No ends there.
    m_boxes.clear();
    form.text = std::string(20, 'a');
    m_boxes.setNextAnswer(mb::kResultNo);
    form.cmd_HDREG_Click();
    EXPECT_EQ(m_boxes.shown().size(), 1u);
    m_boxes.clear();
    m_boxes.setNextAnswer(mb::kResultYes);
    m_boxes.setNextAnswer(mb::kResultNo);
    // The box still holds the name from the click before, so the same text goes through the check
    // again, this time as far as the second question.
    form.cmd_HDREG_Click();
    EXPECT_EQ(m_boxes.shown().size(), 2u);
    EXPECT_TRUE(sites::ContestMember().received("kestro_hdname_create.jsp").empty());
    EXPECT_EQ(ini("CORVANEHDID"), "<none>");
}

TEST_F(HandleDialogTest, RegistrationAnswersOtherThanAnIdStoreNothing) {
    struct Case {
        std::map<std::string, std::string> switches;
        std::string message;
    };
    const std::string taken =
        "指定したハンドルネームは既に使用されています。別のハンドルネームを指定して下さい。";
    const std::string failed =
        "ハンドルネーム登録処理で通信エラー等が発生しました。再度、登録処理を行って下さい。";
    // Only a positive number is an id. Code -2 means that the name is taken; 0, other negative
    // codes, text and a page without a table all lead to the communication error.
    const std::vector<Case> cases = {
        {{{"member_code:create", "-2"}}, taken},   {{{"member_code:create", "-1"}}, failed},
        {{{"member_code:create", "0"}}, failed},   {{{"member_code:create", "-3"}}, failed},
        {{{"member_code:create", "abc"}}, failed}, {{{"member_notable:create", "1"}}, failed},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(startMember(c.switches));
        m_boxes.clear();
        ContestHandleForm f;
        f.Form_Load();
        m_boxes.setNextAnswer(mb::kResultYes);
        m_boxes.setNextAnswer(mb::kResultYes);
        f.text = "はなこ";
        f.cmd_HDREG_Click();
        // Two questions and then the outcome, so the message under test is at index 2.
        ASSERT_EQ(m_boxes.shown().size(), 3u);
        EXPECT_EQ(m_boxes.shown()[2].text, c.message) << c.switches.begin()->first;
        EXPECT_FALSE(f.locked);
        EXPECT_EQ(CORVANEHDID, 0);
        EXPECT_EQ(ini("CORVANEHDID"), "<none>");
    }
    // A name another member holds.
    ASSERT_NO_FATAL_FAILURE(startMember());
    // Handles are kept by mail address, so the same name under another address makes the server
    // refuse it as taken.
    sites::ContestMember().handles["other@example.jp"] = {12, "はなこ"};
    m_boxes.clear();
    register_("はなこ");
    EXPECT_EQ(m_boxes.shown().back().text, taken);
    // The server's own page with a decoy table first: the last table counts.
    ASSERT_NO_FATAL_FAILURE(startMember({{"member_twotables:create", "1"}}));
    m_boxes.clear();
    register_("じろう");
    EXPECT_EQ(m_boxes.shown().back().text, "ハンドルネームを登録しました。");
    EXPECT_EQ(CORVANEHDID, 57);
}

TEST_F(HandleDialogTest, NoServerIsAWarningAndTheCommunicationMessage) {
    ASSERT_NO_FATAL_FAILURE(startMember({{"member_status:create", "500"}}));
    form.Form_Load();
    register_("たろう");
    // The failed request adds its own warning between the second question and the dialog's closing
    // message, which makes four boxes.
    ASSERT_EQ(m_boxes.shown().size(), 4u);
    EXPECT_EQ(m_boxes.shown()[2].text, "hdname_create<<The server answered with status 500>>");
    EXPECT_EQ(m_boxes.shown()[2].style & 0xF0, mb::kIconExclamation);
    EXPECT_EQ(m_boxes.shown()[3].text,
              "ハンドルネーム登録処理で通信エラー等が発生しました。再度、登録処理を行って下さい。");
    // The busy state has to end on the failure path too, or the dialog would stay blocked.
    EXPECT_FALSE(form.busy);
}

TEST_F(HandleDialogTest, LookUpAnswersAndTheirMessages) {
    const std::string question = "このパソコンにCorvaneに投票できるようにハンドルネームを設定しますか？";
    const std::string failed =
        "ハンドルネーム設定処理で通信エラー等が発生しました。再度、設定処理を行って下さい。";
    struct Case {
        std::map<std::string, std::string> switches;
        bool registered;
        std::string message;
    };
    // Code 1 is success only when an id and a name come with it; alone it is treated like a
    // communication error. The first case has no switches and no handle, so the server's ordinary
    // answer for an unknown member is tested.
    const std::vector<Case> cases = {
        {{}, false, "ハンドルネームが未登録です。確認して下さい。"},
        {{{"member_code:get", "-2"}}, true, "認証エラーが発生しました。《ハンドルネーム設定処理》"},
        {{{"member_code:get", "-1"}}, true, failed},
        {{{"member_code:get", "1"}}, true, failed},  // 1 without id and name
        {{{"member_code:get", "2"}}, true, failed},
        {{{"member_notable:get", "1"}}, true, failed},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(startMember(c.switches));
        if (c.registered) sites::ContestMember().handles[MemberMail] = {57, "たろう"};
        m_boxes.clear();
        ContestHandleForm f;
        f.Form_Load();
        m_boxes.setNextAnswer(mb::kResultYes);
        f.cmd_HDSET_Click();
        EXPECT_EQ(texts(), (std::vector<std::string>{question, c.message}));
        EXPECT_FALSE(f.locked);
        EXPECT_EQ(CORVANEHDID, 0);
        EXPECT_EQ(ini("CORVANEHDNM"), "<none>");
    }
    ASSERT_NO_FATAL_FAILURE(startMember());
    // The stored handle belongs to the mail address of this member, which is what the lookup
    // sends.
    sites::ContestMember().handles[MemberMail] = {57, "たろう"};
    m_boxes.clear();
    form.Form_Load();
    lookUp();
    EXPECT_EQ(texts(), (std::vector<std::string>{question, "ハンドルネームを設定しました。"}));
    EXPECT_EQ(CORVANEHDID, 57);
    EXPECT_EQ(CORVANEHDNM, "たろう");
    EXPECT_EQ(ini("CORVANEHDID"), "57");
    EXPECT_EQ(ini("CORVANEHDNM"), "たろう");
    EXPECT_TRUE(form.locked);
    EXPECT_EQ(form.text, "たろう");
    EXPECT_EQ(sites::ContestMember().received("kestro_hdname_get.jsp").back().params.at("mailaddr"),
              MemberMail);
}

// Both pages are asked by the member mail address: without one nothing is sent and the box names
// what is missing instead of a communication error.
TEST_F(HandleDialogTest, WithoutAMemberMailNothingIsSentAndTheBoxSaysWhatIsMissing) {
    // The server runs although nothing should reach it; otherwise the empty request lists at the
    // end would prove nothing.
    ASSERT_NO_FATAL_FAILURE(startMember());
    const std::string where = "\r\n設定ファイル Kestrova.Ini の [USE_ENV] UD に会員メールアドレスを設定して下さい。";
    for (const char* mail : {"", "  "}) {
        MemberMail = mail;
        form.Form_Load();
        m_boxes.clear();
        register_("たろう");
        lookUp();
        // One message per button and no question before it, so the address is checked before the
        // user is asked anything.
        EXPECT_EQ(texts(),
                  (std::vector<std::string>{"会員メールアドレスが設定されていない為、ハンドルネームを登録できません。" + where,
                                            "会員メールアドレスが設定されていない為、ハンドルネームを設定できません。" + where}))
            << "[" << mail << "]";
        EXPECT_FALSE(form.locked);
    }
    EXPECT_TRUE(sites::ContestMember().received("kestro_hdname_create.jsp").empty());
    EXPECT_TRUE(sites::ContestMember().received("kestro_hdname_get.jsp").empty());
    EXPECT_EQ(CORVANEHDID, 0);
}

TEST_F(HandleDialogTest, LinkButtonsOpenTheContestPages) {
    RecordingOpener opener;
    // The program keeps a pointer to this local object, so it is reset before the test ends.
    SetWebPageOpener(&opener);
    WriteIniSetting(IniFilePath(), "SYS_HOST", "CONTEST", "http://127.0.0.1:9");
    // Indexes -1 and 3 lie outside the three links and must open nothing, which is why five clicks
    // give three addresses.
    for (int i = -1; i <= 3; ++i) form.cmdLnk_Click(i);
    SetWebPageOpener(nullptr);
    EXPECT_EQ(opener.urls, (std::vector<std::string>{"http://127.0.0.1:9/archives/27429340.html",
                                                     "http://127.0.0.1:9/privacy.html",
                                                     "http://127.0.0.1:9/handle_hyoji.html"}));
}

}  // namespace
}  // namespace kestrova::test
