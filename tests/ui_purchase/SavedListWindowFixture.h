#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "racefiles/PurchaseRecord.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {

// 中山11R's saved list in the bet window: the saved file, the rows the window offers unvoted, and
// the race opened again from the calendar and from the side panel.
class SavedListWindowTest : public PurchaseWindowTest {
protected:
    std::string combiFile() const { return path(std::string("appdata/CombiLst/") + kRace11 + ".lst"); }
    // The unvoted rows the window shows.
    static std::vector<std::string> unvoted(frmKaime* w) {
        std::vector<std::string> out;
        const Grid& g = w->purchaseGrid();
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, kaime::kVoteState) == "0" && !g.text(r, kaime::kKumi).empty())
                out.push_back(g.text(r, kaime::kKumi));
        return out;
    }
    static void click(frmKaime* w, const char* button) {
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        flush();
    }
    // The race's rows composed, given stakes and saved with はい as the window closes.
    void composeAndSave(const std::vector<std::string>& kumis) {
        frmKaime* w = open(kRace11);
        ASSERT_NE(w, nullptr);
        std::vector<ListRow> rows;
        for (const auto& k : kumis) rows.push_back({"3", "馬連", k, "12.5"});
        putRows(w, rows);
        w->findChild<QLineEdit*>("txtKIN")->setText("100");
        QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
        boxes.setNextAnswer(mb::kResultYes);
        w->close();
        flush();
        ASSERT_TRUE(std::filesystem::exists(combiFile()));
    }
    // The race opened again each way: no row it offers is unvoted.
    void nothingOfferedAgain() {
        for (const auto& [how, reopen] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"the calendar", [] { openFromCalendar(kRace11); }},
                 {"the side panel", [] { openFromSidePanel(kRace11); }}}) {
            SCOPED_TRACE(how);
            reopen();
            flush();
            ASSERT_NE(KaimeForm, nullptr);
            EXPECT_TRUE(unvoted(KaimeForm).empty());
            KaimeForm->close();
            flush();
        }
    }
};

}  // namespace kestrova::test
