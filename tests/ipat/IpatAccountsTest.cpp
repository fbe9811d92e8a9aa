// The IPAT account settings: what the dialog loads, its input checks, the checks of OK and what
// it stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "ipat/IpatAccounts.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace acct = ipat_account;

class IpatAccountsTest : public Sandbox {
protected:
    std::string ini() const { return IniFilePath(); }
    // The default is empty, so a missing key and an empty value look the same to the caller.
    std::string stored(const std::string& key) const {
        std::string v;
        GetIniSetting(ini(), "IPAT_ENV", key, "", v);
        return v;
    }
};

// Follows one set of accounts from Save to the settings file, back through Load and on to the
// program's globals. The name is trimmed and kept readable, while the numbers are stored in
// converted form and must not appear anywhere in the file's text.
TEST_F(IpatAccountsTest, RoundTripThroughTheSettingsScrambledAndOwnerOnly) {
    acct::Accounts a;
    // Accounts count from 0 here but the setting names count from 1, so boxes[1] is stored under
    // the keys ending in 2.
    a.chosen = 1;
    a.boxes[1] = {" メイン ", "QZ7K4W2M", "58204716", "7391", "8642"};
    // A half-filled account is saved too; completeness is a matter for CheckForOk alone.
    a.boxes[2] = {"", "AB12CD34", "", "", ""};
    ASSERT_TRUE(acct::Save(a));

    EXPECT_EQ(stored("UseIpat"), "1");
    EXPECT_EQ(stored("IpatInetName2"), "メイン");
    EXPECT_EQ(stored("IpatInetID2"), ConvHexStr("QZ7K4W2M", 0));
    EXPECT_EQ(stored("IpatAnNo2"), ConvHexStr("7391", 0));
    const std::string text = readFile(ini());
    for (const char* secret : {"QZ7K4W2M", "58204716", "7391", "8642", "AB12CD34"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    struct stat st {};
    ASSERT_EQ(stat(ini().c_str(), &st), 0);
    // The mask keeps the permission bits: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    const acct::Accounts back = acct::Load();
    EXPECT_EQ(back.chosen, 1);
    EXPECT_EQ(back.boxes[1], (std::array<std::string, 5>{"メイン", "QZ7K4W2M", "58204716", "7391", "8642"}));
    EXPECT_EQ(back.boxes[2][acct::InetId], "AB12CD34");
    EXPECT_EQ(back.boxes[0], (std::array<std::string, 5>{}));

    // Takes the chosen account from the stored settings, not from the objects above, and publishes
    // it in the globals.
    SetIPATInfo();
    EXPECT_EQ(IpatAcctNo, "1");
    EXPECT_EQ(IpatAcctName, "メイン");
    EXPECT_EQ(IpatKanyuNo, "58204716");
}

// Each slot's member tag is made on first use and kept; pointing the slot at another member (its
// INET-ID or subscriber number) gives it a new one, a new PIN or name does not, and no tag holds
// anything of the member's numbers.
TEST_F(IpatAccountsTest, AMemberTagIsKeptUntilTheSlotNamesAnotherMember) {
    acct::Accounts a;
    a.boxes[1] = {"メイン", "QZ7K4W2M", "58204716", "7391", "8642"};
    ASSERT_TRUE(acct::Save(a));
    const std::string first = acct::MemberTag("1");
    ASSERT_EQ(first.size(), 16u);
    // Asking again must return the same tag, since it is stored and not made anew at each call.
    EXPECT_EQ(acct::MemberTag("1"), first);
    EXPECT_NE(acct::MemberTag("0"), first);
    // Slots are named "0" to "2"; a slot outside them, or no slot, has an empty tag.
    EXPECT_EQ(acct::MemberTag("3"), "");
    EXPECT_EQ(acct::MemberTag(""), "");
    struct Change {
        const char* what;
        int field;
        const char* value;
        bool renewed;
    } changes[] = {
        {"the PIN", acct::AnNo, "1234", false},
        {"the name", acct::Name, "サブ", false},
        {"the P-ARS number", acct::ParsNo, "1111", false},
        {"the INET-ID", acct::InetId, "AB12CD34", true},
        {"the subscriber number", acct::KanyuNo, "11112222", true},
    };
    std::string tag = first;
    // Changes pile up in the same account, so each tag is compared with the one before it and not
    // with the first. Only the last two rows may alter it.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        a.boxes[1][c.field] = c.value;
        ASSERT_TRUE(acct::Save(a));
        const std::string now = acct::MemberTag("1");
        EXPECT_EQ(now != tag, c.renewed);
        tag = now;
    }
    for (const std::string& t : {first, tag})
        for (const char* number : {"QZ7K4W2M", "58204716", "AB12CD34", "11112222"})
            EXPECT_EQ(t.find(number), std::string::npos);
}

// Load and SetIPATInfo treat a bad choice differently: the dialog falls back to account 0 so that
// it has something to show, but the program gets no account at all, so nothing is used that the
// user did not choose.
TEST_F(IpatAccountsTest, AChoiceOutsideTheThreeAccountsIsNoChoice) {
    for (const char* use : {"5", "-1", "x", ""}) {
        SCOPED_TRACE(use);
        WriteIniSetting(ini(), "IPAT_ENV", "UseIpat", use);
        WriteIniSetting(ini(), "IPAT_ENV", "IpatInetID1", ConvHexStr("QZ7K4W2M", 0));
        // One value that cannot be decoded must not stop the other accounts from loading.
        WriteIniSetting(ini(), "IPAT_ENV", "IpatInetID3", "not hex");
        const acct::Accounts a = acct::Load();
        EXPECT_EQ(a.chosen, 0) << "account A is chosen";
        EXPECT_EQ(a.boxes[0][acct::InetId], "QZ7K4W2M") << "and the boxes are filled";
        EXPECT_EQ(a.boxes[2][acct::InetId], "") << "a value that cannot be decoded stays empty";
        SetIPATInfo();
        EXPECT_EQ(IpatAcctNo, "") << "no account for the program";
        EXPECT_EQ(IpatInetId, "");
    }
}

// Empty or blank text passes, and outer blanks are not counted. The INET-ID is checked for length
// only, so eight characters with a dash and a point pass. The other numbers need half-width digits
// throughout: "1e+05000" has eight characters and reads as a number, yet is refused.
TEST_F(IpatAccountsTest, InputChecks) {
    struct Case {
        acct::Field field;
        const char* text;
        const char* message;  // "" passes
    } cases[] = {
        {acct::InetId, "", ""},
        {acct::InetId, "   ", ""},
        {acct::InetId, "ABCD123", "INET-IDは８桁(半角)で設定して下さい！"},
        {acct::InetId, "AB-D12.4", ""},
        {acct::InetId, " QZ7K4W2M ", ""},
        {acct::KanyuNo, "58204716", ""},
        {acct::KanyuNo, "5820471", "加入者番号は８桁の数字(半角)で設定して下さい！"},
        {acct::KanyuNo, "1e+05000", "加入者番号は８桁の数字(半角)で設定して下さい！"},
        {acct::KanyuNo, "１２３４５６７８", "加入者番号は８桁の数字(半角)で設定して下さい！"},
        {acct::AnNo, "7391", ""},
        {acct::AnNo, "12.5", "暗証番号は４桁の数字(半角)で設定して下さい！"},
        {acct::AnNo, "1,23", "暗証番号は４桁の数字(半角)で設定して下さい！"},
        {acct::ParsNo, "8642", ""},
        {acct::ParsNo, "864", "P-ARS番号は４桁の数字(半角)で設定して下さい！"},
        {acct::Name, "何でも", ""},
    };
    // Indexed by field; the name comes first and has no title because it has no check to fail.
    const char* titles[] = {"", "INET-ID設定", "加入者番号設定", "暗証番号設定", "P-ARS番号設定"};
    for (const auto& c : cases) {
        const auto notice = acct::Validate(c.field, c.text);
        if (std::string(c.message).empty()) {
            EXPECT_FALSE(notice) << c.text;
        } else {
            ASSERT_TRUE(notice) << c.text;
            EXPECT_EQ(notice->text, c.message);
            EXPECT_EQ(notice->title, titles[c.field]);
        }
    }
}

TEST_F(IpatAccountsTest, OkNeedsAChosenCompleteAccount) {
    acct::Accounts a;
    // -1 means that no account is chosen, which is reported before any box is looked at.
    a.chosen = -1;
    ASSERT_TRUE(acct::CheckForOk(a));
    EXPECT_EQ(acct::CheckForOk(a)->text, "IPAT口座が未選択です！");
    EXPECT_EQ(acct::CheckForOk(a)->title, "暗証番号設定");
    const char* texts[] = {"選択した口座Ａは未設定項目があります！", "選択した口座Ｂは未設定項目があります！",
                           "選択した口座Ｃは未設定項目があります！"};
    for (int k = 0; k < 3; ++k) {
        a.chosen = k;
        // The blank PIN counts as not set. The empty name does not matter: once the PIN is filled
        // in, the same account passes.
        a.boxes[k] = {"", "QZ7K4W2M", "58204716", " ", "8642"};
        ASSERT_TRUE(acct::CheckForOk(a));
        EXPECT_EQ(acct::CheckForOk(a)->text, texts[k]);
        a.boxes[k][acct::AnNo] = "7391";
        EXPECT_FALSE(acct::CheckForOk(a)) << "the other accounts are not checked";
        // Emptied again so that in each round the two other accounts are blank, which shows that
        // only the chosen one is examined.
        a.boxes[k] = {};
    }
}

}  // namespace
}  // namespace kestrova::test
