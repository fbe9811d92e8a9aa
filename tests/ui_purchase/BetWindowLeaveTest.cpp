// Leaving 中山11R with unvoted rows: the save question dismissed (Esc, its close box) keeps the
// saved list and the window on its race, whichever way the race was being left; and the figures
// of a race left behind do not colour the next race's.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <functional>

#include "core/Encoding.h"
#include "racefiles/PurchaseRecord.h"
#include "support/WhenBoxShows.h"
#include "ui/common/QtMessageBoxService.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kRace12 = "2026032206020812";
constexpr const char* kSaveQuestionStart = "未投票の買い目があります。";

class BetWindowLeaveTest : public PurchaseWindowTest {
protected:
    // 中山11R's saved unvoted list: two 馬連 rows, as a leave answered with はい wrote it.
    std::string writeSavedList() {
        const std::string bytes =
            Utf8ToCp932(UnvotedListLine(kRace11, "06－07", "1") + UnvotedListLine(kRace11, "06－09", "2"));
        std::filesystem::create_directories(path("appdata/CombiLst"));
        writeFile(combiFile(), bytes);
        return bytes;
    }
    std::string combiFile() const { return path(std::string("appdata/CombiLst/") + kRace11 + ".lst"); }
    int openBetWindows() {
        int n = 0;
        for (QWidget* w : registry.windows()) n += w->objectName() == QStringLiteral("frmKaime") ? 1 : 0;
        return n;
    }
};

// Every way of leaving the race, with the program's own message box dismissed by Esc and by its
// close box: the saved list keeps its bytes, the window stays on 中山11R with its rows, and no
// other bet window opens. Only then the キャンセル button deletes the list.
TEST_F(BetWindowLeaveTest, TheSaveQuestionDismissedKeepsTheListAndTheRace) {
    const struct {
        const char* how;
        std::function<void(frmKaime*)> leave;
    } routes[] = {
        {"▶", [](frmKaime* w) { w->ToBar1_ButtonClick(QStringLiteral("NextRace")); }},
        {"the R menu",
         [](frmKaime* w) {
             const QList<QAction*> items = w->raceMenu()->actions();
             ASSERT_EQ(items.size(), 12);
             items[11]->trigger();
         }},
        {"the window's close", [](frmKaime* w) { EXPECT_FALSE(w->close()); }},
        {"the calendar",
         [](frmKaime*) {
             openFromCalendar(kRace12);
             flush();
             EXPECT_TRUE(FormLdChk("frmKaisai", 0));  // it came back
         }},
        {"the side panel", [](frmKaime*) { openFromSidePanel(kRace12); }},
    };
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> dismiss;
    } dismissals[] = {
        {"Esc",
         [](QMessageBox& box) {
             QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
         }},
        {"the close box", [](QMessageBox& box) { box.close(); }},
    };
    QtMessageBoxService realBoxes;
    for (const auto& route : routes) {
        for (const auto& dismissal : dismissals) {
            SCOPED_TRACE(std::string(route.how) + ", " + dismissal.how);
            const std::string saved = writeSavedList();
            frmKaime* w = open(kRace11);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(column(w->purchaseGrid(), kKumi), (std::vector<std::string>{"06－07", "06－09"}));

            QString asked;
            WhenBoxShows([&](QMessageBox& box) {
                asked = box.text();
                dismissal.dismiss(box);
            });
            SetMessageBoxService(&realBoxes);
            route.leave(w);
            flush();
            SetMessageBoxService(&boxes);
            EXPECT_TRUE(asked.startsWith(QString::fromUtf8(kSaveQuestionStart))) << asked.toStdString();
            EXPECT_EQ(readFile(combiFile()), saved);
            ASSERT_EQ(KaimeForm, w);
            EXPECT_EQ(openBetWindows(), 1);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_EQ(w->raceKey(), kRace11);
            EXPECT_EQ(CurRaceKey, kRace11);
            EXPECT_EQ(column(w->purchaseGrid(), kKumi), (std::vector<std::string>{"06－07", "06－09"}));

            boxes.clear();
            boxes.setNextAnswer(mb::kResultCancel);
            w->close();
            flush();
            EXPECT_EQ(KaimeForm, nullptr);
            EXPECT_FALSE(std::filesystem::exists(combiFile()));
        }
    }
}

// 中山11R showed its 回収期待値 in red; the next race opens with an empty list, and its 0 is black.
TEST_F(BetWindowLeaveTest, TheNextRacesZeroExpectedReturnIsBlack) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    auto* label = control<QLabel>(w, "lblKAIKITAI");
    ASSERT_NE(label, nullptr);
    putRows(w, {{"3", "馬連", "01－02", "2.0"}, {"3", "馬連", "01－03", "2.0"}});
    QApplication::processEvents();
    ASSERT_EQ(label->text().toStdString(), "回収期待値(％)：100 ");
    ASSERT_EQ(inkOf(label), "red");

    boxes.setNextAnswer(mb::kResultYes);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    flush();
    ASSERT_NE(w->raceKey(), kRace11);
    ASSERT_TRUE(w->purchaseGrid().text(1, 0).empty());
    QApplication::processEvents();
    EXPECT_EQ(label->text().toStdString(), "回収期待値(％)：0 ");
    EXPECT_EQ(inkOf(label), "black");
}

}  // namespace
}  // namespace kestrova::test
