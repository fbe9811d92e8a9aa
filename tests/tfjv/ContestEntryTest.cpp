/*
 * Drives ContestOffer, which offers the bets collected in the global ContestVoteList to the
 * contest server and reports the outcome in message boxes. Each test fills the list, directly or
 * through a saved vote, queues the answer to the question, and then looks at the boxes, the
 * requests received and what is left of the list. The list is the state to watch: success and
 * refusals before sending empty it, while failures after sending keep it. Answers must be queued
 * before the call, because the boxes are answered inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ContestFixture.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "tfjv/ContestEntry.h"
#include "tfjv/ContestServer.h"

namespace kestrova::test {
namespace {

const std::string kQuestion = "続けてCorvaneに投票してよろしいですか？";
// Each entry is race key, row number, bet type code, combination and stake, joined by underscores
// and ended by a bar. Row 1 of saveVotes, with type 3, 05－08 and 1,000, becomes
// 2026032206020811_1_3_0508_1000.
const std::string kList = "2026032206020811_1_3_0508_1000|2026032206020811_2_5_0805_500|";

class ContestOfferTest : public ContestTest {
protected:
    // The handle is set after the base SetUp, which resets the id to 0 and the name to empty. The
    // list is a global that the base class does not save, so it is cleared here and again in
    // TearDown.
    void SetUp() override {
        ContestTest::SetUp();
        CORVANEHDID = 123;
        CORVANEHDNM = "たろう";
        ContestVoteList.clear();
    }
    void TearDown() override {
        ContestVoteList.clear();
        ContestTest::TearDown();
    }
    // Two voted rows saved as a vote saves them: the contest list comes from the save.
    void saveVotes() {
        std::filesystem::create_directories(path("appdata/IpatLst"));
        Grid g(3, kaime::kColumns, 1, 0);
        const std::vector<std::vector<std::string>> rows = {{"3", "馬連", "05－08", "1,000"},
                                                            {"5", "馬単", "08→05", "500"}};
        for (int r = 1; r <= 2; ++r) {
            const auto& v = rows[static_cast<size_t>(r - 1)];
            g.setText(r, kaime::kRaceKey1, "20260322060208");
            g.setText(r, kaime::kRaceKey2, "11");
            g.setText(r, kaime::kVoteState, "1");
            g.setText(r, kaime::kSikiCd, v[0]);
            g.setText(r, kaime::kNo, std::to_string(r));
            g.setText(r, kaime::kSikiName, v[1]);
            g.setText(r, kaime::kKumi, v[2]);
            g.setText(r, kaime::kStake, v[3]);
            g.setText(r, kaime::kVoteMark, "仮");
        }
        // Saving fills ContestVoteList as a side effect. The dash, the arrow and the thousands
        // comma are dropped on the way, which the comparison with kList pins down.
        ASSERT_TRUE(VoteGridToCsv("2026032206020811", g));
        ASSERT_EQ(ContestVoteList, kList);
    }
};

TEST_F(ContestOfferTest, YesSendsTheHandleAndTheListAndClearsItOnSuccess) {
    ASSERT_NO_FATAL_FAILURE(startMember());
    ASSERT_NO_FATAL_FAILURE(saveVotes());
    m_boxes.setNextAnswer(mb::kResultYes);
    ContestOffer();
    EXPECT_EQ(texts(), (std::vector<std::string>{kQuestion, "Corvaneの投票処理を完了しました。"}));
    EXPECT_EQ(m_boxes.shown()[0].style, mb::kIconQuestion | mb::kYesNo);
    EXPECT_EQ(m_boxes.shown()[0].title, "Kestrova");
    const auto received = sites::ContestMember().received("kestro_vtcont.jsp");
    ASSERT_EQ(received.size(), 1u);
    // The raw target shows the name percent-encoded as UTF-8, while the decoded parameter below
    // shows that the server reads the original name back.
    EXPECT_EQ(received[0].target,
              "/webdb/kestro_vtcont.jsp?&hdid=123&hdname=%E3%81%9F%E3%82%8D%E3%81%86&vtcont=" + kList);
    EXPECT_EQ(received[0].params.at("hdname"), "たろう");
    EXPECT_EQ(ContestVoteList, "");
}

TEST_F(ContestOfferTest, ResultCodesAndWhetherTheListIsKept) {
    const std::string failed = "Corvane投票処理で通信エラー等が発生し、投票できませんでした。";
    struct Case {
        std::map<std::string, std::string> switches;
        std::string message;
        bool kept;
    };
    // Codes -3 and -2 have messages of their own; -1, an unknown negative code, text that is no
    // number and a page without a table share the communication error. A positive code such as 7
    // is success. Even -3, where the vote was accepted, keeps the list.
    const std::vector<Case> cases = {
        {{{"member_code:vote", "-3"}},
         "Corvaneの投票は受付けましたが\r\n\r\n一時的にアクセスが集中した為\r\n\r\nCorvaneブログへの反映はで"
         "きませんでした。",
         true},
        {{{"member_code:vote", "-2"}}, "締切時間を過ぎている為、Corvaneに投票できませんでした。", true},
        {{{"member_code:vote", "-1"}}, failed, true},
        {{{"member_code:vote", "-4"}}, failed, true},
        {{{"member_code:vote", "x"}}, failed, true},
        {{{"member_notable:vote", "1"}}, failed, true},
        {{{"member_code:vote", "7"}}, "Corvaneの投票処理を完了しました。", false},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(startMember(c.switches));
        m_boxes.clear();
        // Refilled for each case, since a successful case empties it.
        ContestVoteList = kList;
        m_boxes.setNextAnswer(mb::kResultYes);
        ContestOffer();
        EXPECT_EQ(texts(), (std::vector<std::string>{kQuestion, c.message})) << c.switches.begin()->first;
        EXPECT_EQ(ContestVoteList, c.kept ? kList : "");
    }
    // A decoy table before the answer: the last table counts.
    ASSERT_NO_FATAL_FAILURE(startMember({{"member_twotables:vote", "1"}, {"member_code:vote", "-2"}}));
    m_boxes.clear();
    ContestVoteList = kList;
    m_boxes.setNextAnswer(mb::kResultYes);
    ContestOffer();
    ASSERT_EQ(m_boxes.shown().size(), 2u);
    EXPECT_EQ(m_boxes.shown().back().text, "締切時間を過ぎている為、Corvaneに投票できませんでした。");
}

// Three ways to stop before sending: not taking part drops the list without a box, a blank handle
// drops it with a message, and No drops it after the question. The name of three spaces shows that
// blanks count as no handle.
TEST_F(ContestOfferTest, NotTakingPartABlankHandleOrNoSendNothing) {
    ASSERT_NO_FATAL_FAILURE(startMember());
    CORVANE = 0;
    ContestVoteList = kList;
    ContestOffer();
    EXPECT_TRUE(m_boxes.shown().empty());
    EXPECT_EQ(ContestVoteList, "");

    CORVANE = 1;
    CORVANEHDNM = "   ";
    ContestVoteList = kList;
    ContestOffer();
    EXPECT_EQ(texts(),
              std::vector<std::string>{"ハンドルネームが未登録の為、Corvaneに投票できませんでした。"});
    EXPECT_EQ(ContestVoteList, "");

    CORVANEHDNM = "たろう";
    ContestVoteList = kList;
    m_boxes.clear();
    m_boxes.setNextAnswer(mb::kResultNo);
    ContestOffer();
    EXPECT_EQ(texts(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(ContestVoteList, "");

    m_boxes.clear();
    ContestOffer();  // an empty list asks nothing
    EXPECT_TRUE(m_boxes.shown().empty());
    // Checked once at the end, so it covers all four calls above.
    EXPECT_TRUE(sites::ContestMember().received("kestro_vtcont.jsp").empty());
}

TEST_F(ContestOfferTest, AnUnreachableServerIsAWarningAndTheListIsKept) {
    // Nothing listens on that port: the request fails with the warning box.
    WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_MEMBER", "http://127.0.0.1:9");
    ContestVoteList = kList;
    m_boxes.setNextAnswer(mb::kResultYes);
    ContestOffer();
    // The boxes are the question, the warning from the failed request and the closing failure
    // message.
    ASSERT_EQ(m_boxes.shown().size(), 3u);
    EXPECT_EQ(m_boxes.shown()[1].text.rfind("Send_Corvane<<", 0), 0u);
    // The style also carries the button bits, so the mask 0xF0 picks out the icon alone.
    EXPECT_EQ(m_boxes.shown()[1].style & 0xF0, mb::kIconExclamation);
    EXPECT_EQ(m_boxes.shown()[2].text, "Corvane投票処理で通信エラー等が発生し、投票できませんでした。");
    EXPECT_EQ(ContestVoteList, kList);
}

TEST_F(ContestOfferTest, AServerThatDoesNotAnswerInTimeIsACommunicationError) {
    ASSERT_NO_FATAL_FAILURE(startMember({{"member_delay_ms", "1500"}}));
    // The total limit of 300 ms is far below the server's delay of 1500 ms, so the request times
    // out although the connection succeeds.
    SetContestTimeouts(1000, 300);
    ContestVoteList = kList;
    m_boxes.setNextAnswer(mb::kResultYes);
    ContestOffer();
    // The limits outlive this test, so they are put back before the first ASSERT, which would
    // leave the function on failure.
    SetContestTimeouts(kContestConnectTimeoutMs, kContestTotalTimeoutMs);
    ASSERT_EQ(m_boxes.shown().size(), 3u);
    EXPECT_EQ(m_boxes.shown()[1].text.rfind("Send_Corvane<<", 0), 0u);
    EXPECT_EQ(m_boxes.shown()[2].text, "Corvane投票処理で通信エラー等が発生し、投票できませんでした。");
    EXPECT_EQ(ContestVoteList, kList);
}

}  // namespace
}  // namespace kestrova::test
