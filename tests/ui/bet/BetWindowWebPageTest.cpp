// The bet window's newspaper button without a browser to take the page: the same box as the main
// window's help buttons, with the address of the race's newspaper.
#include "core/Options.h"
#include "core/WebPageOpener.h"
#include "support/RecordingWebPageOpener.h"
#include "ui/bet/BetWindowFixture.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

TEST_F(BetWindowTest, NewspaperButtonWithoutABrowserSaysSoWithTheAddress) {
    test::RecordingWebPageOpener opener;
    opener.browserInstalled = false;
    SetWebPageOpener(&opener);
    const int16_t mode = WRPOpenMode;
    frmKaime* w = open("2026032206020811");
    ASSERT_NE(w, nullptr);
    boxes.clear();
    // The portrait and the landscape edition.
    for (int16_t landscape : {0, 1}) {
        WRPOpenMode = landscape;
        w->ToBar1_ButtonClick(QStringLiteral("WebRacingPaper"));
    }
    WRPOpenMode = mode;
    SetWebPageOpener(nullptr);
    ASSERT_EQ(opener.urls.size(), 2u);
    EXPECT_NE(opener.urls[0].find("/2026032206020811.pdf"), std::string::npos) << opener.urls[0];
    EXPECT_NE(opener.urls[1].find("/y2026032206020811.pdf"), std::string::npos) << opener.urls[1];
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes.shown()[i].text,
                  "Webブラウザが見つからないため、ページを開けませんでした。\r\n" + opener.urls[i]);
        EXPECT_EQ(boxes.shown()[i].title, "Kestrova");
    }
}

}  // namespace
}  // namespace kestrova
