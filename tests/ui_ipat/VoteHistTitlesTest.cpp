// The vote history's title row above every row the list is scrolled to.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Encoding.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/VoteHistFixture.h"
#include "support/Sandbox.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/ipat/frmVoteHist.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {
namespace {

class VoteHistTitlesTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        SetWindowRegistry(&registry);
        MainWindows::setContext(&registry, nullptr);
        UseVoteHistFixture(dir());
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flush();
        MainWindows::setContext(nullptr, nullptr);
        SetWindowRegistry(nullptr);
        Sandbox::TearDown();
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // One voted list of `count` 馬連 bets of a race.
    void writeList(const std::string& raceKey, int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            const std::string no = std::to_string(i);
            text += "\"" + raceKey.substr(0, 14) + "\",\"" + raceKey.substr(14, 2) +
                    "\",\"2\",\"3\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + no +
                    "\",\"済\",\"馬連\",\"01－" + (i % 17 < 9 ? "0" : "") + std::to_string(i % 17 + 1) +
                    "\",\"\",\"12.5\",\"3\",\"100\",\"1250\","
                    "\"\",\"\",\"\",\"0\",\"123456\",\"2024/06/09 10:00:00\"\r\n";
        }
        std::ofstream(dir() / "appdata/IpatLst" / (raceKey + ".lst"), std::ios::binary | std::ios::trunc)
            << Utf8ToCp932(text);
    }

    QtWindowRegistry registry;
    ScriptedMessageBox boxes;
};

// The titles of a list of 200 bets scrolled to its end are those of the list at its top, and the
// point where they show reaches a title, not a bet under it.
TEST_F(VoteHistTitlesTest, TheTitleRowStaysAboveTheLastBets) {
    writeList("2024060906030111", 200);
    ReopenVoteHist(registry);
    frmVoteHist* f = VoteHistForm.data();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->GridVoteHistLst.rows(), 200);
    f->resize(1100, 500);
    f->show();
    flush();
    auto* view = f->findChild<GridView*>();
    ASSERT_NE(view, nullptr);
    const QRect titles(view->viewport()->pos(), QSize(view->viewport()->width(), view->rowHeight(0)));
    ASSERT_GT(titles.height(), 0);
    const QImage atTop = view->grab(titles).toImage();
    view->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->value() > 0, 5000);
    ASSERT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->grab(titles).toImage(), atTop);
    const Grid& g = f->GridVoteHistLst;
    const QModelIndex lastBet = view->model()->index(g.rows() - 1, 18);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(lastBet)));
    for (int col = 12; col < g.cols(); ++col) {
        const QRect cell = view->visualRect(view->model()->index(0, col));
        const QModelIndex shown = view->indexAt(QPoint(cell.center().x(), titles.height() / 2));
        EXPECT_EQ(shown.row(), 0) << g.text(0, col);
        EXPECT_EQ(shown.column(), col) << g.text(0, col);
    }
}

}  // namespace
}  // namespace kestrova::test
