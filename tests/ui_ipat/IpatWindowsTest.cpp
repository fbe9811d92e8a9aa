// The IPAT account dialog and the vote history window, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <filesystem>
#include <fstream>

#include "core/Encoding.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/VoteHistFixture.h"
#include "racefiles/DividendList.h"
#include "support/Sandbox.h"
#include "support/UnreadableFile.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/ipat/frmIpatCfg.h"
#include "ui/ipat/frmVoteHist.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {
namespace {

class IpatWindowsTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        SetWindowRegistry(&registry);
        MainWindows::setContext(&registry, nullptr);
        MosFlag = 1;  // a new side panel closes again at once: the dialog's OK needs no data store
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flush();
        MainWindows::setContext(nullptr, nullptr);
        SetWindowRegistry(nullptr);
        MosFlag = 0;
        Sandbox::TearDown();
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    frmIpatCfg* openCfg() {
        ShowIpatCfg(registry);
        flush();
        return IpatCfgForm.data();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text + "|" + b.title);
        return r;
    }
    std::string stored(const std::string& key) const {
        std::string v;
        GetIniSetting(IniFilePath(), "IPAT_ENV", key, "", v);
        return v;
    }

    QtWindowRegistry registry;
    ScriptedMessageBox boxes;
};

TEST_F(IpatWindowsTest, AccountDialogOpensOnAAndStoresOnOk) {
    frmIpatCfg* form = openCfg();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("IPAT環境設定"));
    EXPECT_TRUE(form->OptKZ1[0]->isChecked());
    EXPECT_EQ(form->txtPass[0]->echoMode(), QLineEdit::Password);
    form->ChkPass->setChecked(true);
    EXPECT_EQ(form->txtPass[2]->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form->txtId[0]->maxLength(), 8);
    EXPECT_EQ(form->TxtPNO[1]->maxLength(), 4);

    // A second open brings it forward.
    ShowIpatCfg(registry);
    EXPECT_EQ(IpatCfgForm.data(), form);

    form->CmdOK_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"選択した口座Ａは未設定項目があります！|暗証番号設定"});
    form->OptKZ1[1]->setChecked(true);
    form->TxtName[1]->setText(QStringLiteral("メイン"));
    form->txtId[1]->setText(QStringLiteral("QZ7K4W2M"));
    form->TxtKNO[1]->setText(QStringLiteral("58204716"));
    form->txtPass[1]->setText(QStringLiteral("7391"));
    form->TxtPNO[1]->setText(QStringLiteral("8642"));
    form->txtId[0]->setText(QStringLiteral("AB12CD34"));  // an incomplete account is stored too
    QPointer<frmIpatCfg> alive(form);
    form->CmdOK_Click();
    flush();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(stored("UseIpat"), "1");
    EXPECT_EQ(stored("IpatInetName2"), "メイン");
    EXPECT_EQ(ConvHexStr(stored("IpatKanyuNo2"), 1), "58204716");
    EXPECT_EQ(ConvHexStr(stored("IpatInetID1"), 1), "AB12CD34");
    EXPECT_EQ(IpatAcctNo, "1");
    EXPECT_EQ(IpatAnNo, "7391");

    // Loaded again: the stored values, decoded.
    form = openCfg();
    EXPECT_TRUE(form->OptKZ1[1]->isChecked());
    EXPECT_EQ(form->TxtPNO[1]->text(), QStringLiteral("8642"));
    form->CmdCan_Click();
    flush();
    EXPECT_FALSE(FormLdChk("frmIpatCfg", 0));
}

TEST_F(IpatWindowsTest, AccountDialogChecksEachBoxAndKeepsCancelUntilMended) {
    frmIpatCfg* form = openCfg();
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* shown;
    } cases[] = {
        {form->txtId[0], "ABC", "INET-IDは８桁(半角)で設定して下さい！|INET-ID設定"},
        {form->TxtKNO[1], "1e+05000", "加入者番号は８桁の数字(半角)で設定して下さい！|加入者番号設定"},
        {form->txtPass[2], "12.5", "暗証番号は４桁の数字(半角)で設定して下さい！|暗証番号設定"},
        {form->TxtPNO[0], "86", "P-ARS番号は４桁の数字(半角)で設定して下さい！|P-ARS番号設定"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        c.box->setText(QString::fromUtf8(c.text));
        leave(c.box);
        EXPECT_EQ(texts(), std::vector<std::string>{c.shown});
        c.box->clear();
        leave(c.box);
    }
    boxes.clear();
    form->txtPass[0]->setText(QStringLiteral("12"));
    leave(form->txtPass[0]);
    QPointer<frmIpatCfg> alive(form);
    form->CmdCan_Click();
    flush();
    EXPECT_FALSE(alive.isNull()) << "Cancel waits until the box is mended";
    form->txtPass[0]->setText(QStringLiteral("1234"));
    form->CmdCan_Click();
    flush();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(stored("UseIpat"), "") << "Cancel stores nothing";
}

TEST_F(IpatWindowsTest, AFailedSettingsWriteKeepsTheDialogOpen) {
    frmIpatCfg* form = openCfg();
    form->txtId[0]->setText(QStringLiteral("QZ7K4W2M"));
    form->TxtKNO[0]->setText(QStringLiteral("58204716"));
    form->txtPass[0]->setText(QStringLiteral("7391"));
    form->TxtPNO[0]->setText(QStringLiteral("8642"));
    // The settings file's path is taken by a folder: no write can replace it.
    std::filesystem::create_directories(IniFilePath());
    QPointer<frmIpatCfg> alive(form);
    form->CmdOK_Click();
    flush();
    ASSERT_FALSE(alive.isNull());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "IPAT環境設定を保存できませんでした。設定ファイルを確認して下さい。");
    for (const char* secret : {"QZ7K4W2M", "58204716", "7391", "8642"})
        EXPECT_EQ(boxes.shown()[0].text.find(secret), std::string::npos);
}

class VoteHistWindowTest : public IpatWindowsTest {
protected:
    void SetUp() override {
        IpatWindowsTest::SetUp();
        UseVoteHistFixture(dir());
    }
    std::vector<std::string> totals(frmVoteHist* f) const {
        std::vector<std::string> r;
        for (QLabel* l : f->LblHist) r.push_back(l->text().toStdString());
        return r;
    }
    // Opens the window again inside `area`: its child window there, or null.
    QMdiSubWindow* reopenIn(QMdiArea& area) {
        MainWindows::setContext(&registry, &area);
        ReopenVoteHist(registry);
        flush();
        frmVoteHist* f = VoteHistForm.data();
        return f ? qobject_cast<QMdiSubWindow*>(f->parentWidget()) : nullptr;
    }
};

TEST_F(VoteHistWindowTest, OpensOnEverythingAndFilters) {
    ReopenVoteHist(registry);
    frmVoteHist* f = VoteHistForm.data();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("IPAT投票履歴"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(totals(f), (std::vector<std::string>{"3", "2,100", "2,053", "-47", "97.8"}));
    EXPECT_EQ(f->cmbDF->currentText(), QStringLiteral("2024/06/01"));
    EXPECT_EQ(f->cmbDT->currentText(), QStringLiteral("2024/06/09"));
    EXPECT_EQ(f->cmbJYO->count(), 11);
    EXPECT_EQ(f->cmbUKEBAN->currentText(), QStringLiteral("全て"));

    f->cmbDT->setCurrentText(QStringLiteral("2024/06/02"));
    f->cmdFil_Click();
    EXPECT_EQ(totals(f)[0], "2");
    f->cmbDT->setCurrentText(QStringLiteral("2024/06/01"));
    f->cmdFil_Click();
    EXPECT_EQ(totals(f), (std::vector<std::string>{"1", "1,000", "853", "-147", "85.3"}));

    // "情報の更新" repeats the applied filter, not the changed combo boxes.
    f->cmbDT->setCurrentText(QStringLiteral("2024/06/09"));
    f->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    EXPECT_EQ(totals(f)[4], "85.3");

    f->cmbDF->setCurrentText(QStringLiteral("2024/06/09"));
    f->cmbDT->setCurrentText(QStringLiteral("2024/06/01"));
    f->cmdFil_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "投票日の大小関係に矛盾があります。");
    EXPECT_EQ(totals(f)[4], "85.3");

    f->cmbDF->setCurrentText(QStringLiteral("2024/06/01"));
    f->cmbDT->setCurrentText(QStringLiteral("2024/06/09"));
    f->cmbUKEBAN->setCurrentText(QStringLiteral("確認投票"));
    f->cmdFil_Click();
    EXPECT_EQ(totals(f), (std::vector<std::string>{"1", "1,000", "1,200", "200", "120"}));
    EXPECT_EQ(f->storedFilter().voteKind, "0000");

    QPointer<frmVoteHist> alive(f);
    f->ToBar1_ButtonClick(QStringLiteral("Close"));
    flush();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(VoteHistWindowTest, AListThatCannotBeReadIsNamedAndTheOthersShown) {
    MakeFailingRead(dir() / "appdata/IpatLst/2024060305030501.lst");
    ReopenVoteHist(registry);
    frmVoteHist* f = VoteHistForm.data();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(totals(f), (std::vector<std::string>{"3", "2,100", "2,053", "-47", "97.8"}));
    EXPECT_EQ(f->GridVoteHistLst.rows(), 7);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "次のファイルを読み込めなかったため、その投票履歴は表示していません。\r\n" +
                  (dir() / "appdata/IpatLst/2024060305030501.lst").string());
    EXPECT_EQ(f->cmbDF->count(), 3);
}

TEST_F(VoteHistWindowTest, AFailedListingNeverLeavesTheEarlierTotals) {
    ReopenVoteHist(registry);
    frmVoteHist* f = VoteHistForm.data();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(totals(f)[1], "2,100");
    // Payouts whose sum does not fit the money type (hand-edited): the listing fails.
    const std::string bet =
        "\"20240609060301\",\"01\",\"2\",\"3\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"1\",\"済\","
        "\"馬連\",\"03－04\",\"\",\"12.5\",\"3\",\"100\",\"12500\",\"\",\"900000000000000\",\"\","
        "\"0\",\"0000\",\"2024/06/01 10:00:00\"\r\n";
    std::ofstream(dir() / "appdata/IpatLst/2024060906030101.lst", std::ios::binary | std::ios::trunc)
        << Utf8ToCp932(bet + bet);
    f->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    EXPECT_EQ(totals(f), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
}

TEST_F(VoteHistWindowTest, OpensBesideTheSidePanelEachTime) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    PnlTop = 1500;
    PnlLeft = 300;
    PnlWidth = 4200;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        QMdiSubWindow* frame = reopenIn(area);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->pos(), QPoint(300, 100));
        EXPECT_EQ(area.subWindowList().size(), 1);
        frame->move(20, 30);  // moved by the user before the window is opened again
    }
    for (QWidget* w : registry.windows()) w->close();
    flush();
    MainWindows::setContext(&registry, nullptr);
    PnlTop = PnlLeft = PnlWidth = 0;
}

// The list's columns all show when the area has the room (no sideways scrolling), and a smaller
// area is filled to its right edge, not passed.
TEST_F(VoteHistWindowTest, OpensWideEnoughForAllItsColumnsAsFarAsTheAreaLets) {
    PnlTop = 0;
    PnlLeft = 0;
    PnlWidth = 4305;  // the side panel: 287 px
    for (const int areaWidth : {1600, 900}) {
        SCOPED_TRACE(areaWidth);
        QMdiArea area;
        area.resize(areaWidth, 900);
        area.show();
        QMdiSubWindow* frame = reopenIn(area);
        ASSERT_NE(frame, nullptr);
        auto* list = frame->findChild<QTableView*>();
        ASSERT_NE(list, nullptr);
        const int columns = list->horizontalHeader()->length();
        if (areaWidth == 1600) {
            EXPECT_LE(columns, list->viewport()->width());
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_EQ(frame->x() + frame->width(), area.viewport()->width());
        }
        EXPECT_EQ(frame->pos(), QPoint(287, 0));
        for (QWidget* w : registry.windows()) w->close();
        flush();
        MainWindows::setContext(&registry, nullptr);
    }
    PnlTop = PnlLeft = PnlWidth = 0;
}

TEST_F(VoteHistWindowTest, WithoutAnyListTheEmptyText) {
    std::filesystem::remove_all(dir() / "appdata/IpatLst");
    std::filesystem::create_directories(dir() / "appdata/IpatLst");
    ReopenVoteHist(registry);
    frmVoteHist* f = VoteHistForm.data();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "投票データはありません。");
    EXPECT_EQ(totals(f), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(f->cmbDF->count(), 0);
    EXPECT_EQ(f->GridVoteHistLst.rows(), 2);
}

}  // namespace
}  // namespace kestrova::test
