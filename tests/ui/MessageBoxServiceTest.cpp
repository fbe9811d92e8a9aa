/*
 * Shows real Qt message boxes through QtMessageBoxService and checks how a style number becomes an
 * icon and buttons, and how the user's action becomes a result code. Since show() returns only
 * after the box is answered, a callback is registered with WhenBoxShows beforehand; it inspects
 * the box and then answers it. The callback copies what it sees into local variables, which are
 * compared after show() has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "core/UserInterface.h"
#include "support/WhenBoxShows.h"
#include "ui/common/QtMessageBoxService.h"

namespace kestrova {
namespace {

using test::WhenBoxShows;

// Compares the start of the caption because a button text may go on with a shortcut mark such as
// "(&Y)". Returns null when no button fits.
QAbstractButton* buttonWithText(QMessageBox& box, const QString& prefix) {
    for (QAbstractButton* b : box.buttons())
        if (b->text().startsWith(prefix)) return b;
    return nullptr;
}

TEST(QtMessageBoxServiceTest, IconsButtonsAndAnswers) {
    // The style is an icon value combined with a button value. Rows with a null press leave the
    // box without a button: the answer is then No for Yes/No, Cancel where that button exists, and
    // OK where OK is the sole button.
    const struct {
        int style;
        QMessageBox::Icon icon;
        int buttonCount;
        const char* press;  // button caption prefix; nullptr: close with Escape
        int result;
    } cases[] = {
        {mb::kIconInformation | mb::kOk, QMessageBox::Information, 1, "OK", mb::kResultOk},
        {mb::kIconInformation | mb::kOkCancel, QMessageBox::Information, 2, "キャンセル", mb::kResultCancel},
        {mb::kIconQuestion | mb::kYesNo, QMessageBox::Question, 2, "はい", mb::kResultYes},
        {mb::kIconQuestion | mb::kYesNo, QMessageBox::Question, 2, "いいえ", mb::kResultNo},
        {mb::kIconQuestion | mb::kYesNo, QMessageBox::Question, 2, nullptr, mb::kResultNo},
        {mb::kIconQuestion | mb::kYesNoCancel, QMessageBox::Question, 3, nullptr, mb::kResultCancel},
        {mb::kIconStop | mb::kOk, QMessageBox::Critical, 1, nullptr, mb::kResultOk},
        {mb::kIconExclamation | mb::kOk, QMessageBox::Warning, 1, "OK", mb::kResultOk},
    };
    QtMessageBoxService service;
    for (const auto& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Has to stand before show(), which would otherwise wait for an answer that nobody gives.
        // The captured variables outlive the box, so capturing by reference works.
        WhenBoxShows([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = static_cast<int>(box.buttons().size());
            if (c.press) {
                QAbstractButton* b = buttonWithText(box, QString::fromUtf8(c.press));
                // A failing ASSERT leaves just this lambda, not the test, and needs a function
                // that returns void.
                ASSERT_NE(b, nullptr) << c.press;
                b->click();
            } else {
                // Ends the dialog without a button being clicked, so the service has to work out
                // the answer from the style.
                box.reject();
            }
        });
        const int got = service.show("一行目\r\n二行目", "Kestrova", c.style);
        EXPECT_EQ(got, c.result) << c.style << " " << (c.press ? c.press : "escape");
        EXPECT_EQ(icon, c.icon) << c.style;
        EXPECT_EQ(buttons, c.buttonCount) << c.style;
        EXPECT_EQ(title, QStringLiteral("Kestrova"));
        // The line break given as CR LF must arrive in the box as a single LF.
        EXPECT_EQ(text, QStringLiteral("一行目\n二行目"));
    }
}

// A question whose Cancel destroys something: Esc and the close box are reported as a dismissal,
// not as Cancel; the buttons answer as always. A plain question takes Esc as Cancel.
TEST(QtMessageBoxServiceTest, DismissalIsReportedOnlyWhenAsked) {
    // The same two ways of leaving, Esc and the close box, appear with and without
    // kReportDismissal. With the flag they give kResultDismissed, without it kResultCancel, while
    // the buttons keep their own results.
    const struct {
        const char* how;
        int style;
        std::function<void(QMessageBox&)> act;
        int result;
    } cases[] = {
        {"Esc", mb::kYesNoCancel | mb::kReportDismissal,
         [](QMessageBox& box) {
             // A key press goes to the widget with the focus, as from a keyboard. The box itself
             // is the fallback, because focusWidget() can be null.
             QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
         },
         mb::kResultDismissed},
        {"the close box", mb::kYesNoCancel | mb::kReportDismissal, [](QMessageBox& box) { box.close(); },
         mb::kResultDismissed},
        {"キャンセル", mb::kYesNoCancel | mb::kReportDismissal,
         [](QMessageBox& box) { buttonWithText(box, QStringLiteral("キャンセル"))->click(); },
         mb::kResultCancel},
        {"はい", mb::kYesNoCancel | mb::kReportDismissal,
         [](QMessageBox& box) { buttonWithText(box, QStringLiteral("はい"))->click(); }, mb::kResultYes},
        {"Esc on a plain question", mb::kYesNoCancel,
         [](QMessageBox& box) {
             QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
         },
         mb::kResultCancel},
        {"the close box of a plain question", mb::kYesNoCancel, [](QMessageBox& box) { box.close(); },
         mb::kResultCancel},
    };
    QtMessageBoxService service;
    for (const auto& c : cases) {
        int buttons = 0;
        WhenBoxShows([&](QMessageBox& box) {
            buttons = static_cast<int>(box.buttons().size());
            c.act(box);
        });
        EXPECT_EQ(service.show("未投票の買い目があります。", "Kestrova", mb::kIconQuestion | c.style),
                  c.result)
            << c.how;
        // Three buttons in all rows: asking for dismissals must not add a button or remove one.
        EXPECT_EQ(buttons, 3) << c.how;
    }
}

TEST(QtMessageBoxServiceTest, HelpersGoThroughTheInstalledService) {
    QtMessageBoxService service;
    // The service is a local object, so the pointer is reset at the end of the test before the
    // object goes away.
    SetMessageBoxService(&service);
    QString title;
    WhenBoxShows([&](QMessageBox& box) {
        title = box.windowTitle();
        buttonWithText(box, QStringLiteral("はい"))->click();
    });
    // MsgQuestion is given the text alone; the title and the Yes and No buttons come from the
    // helper.
    EXPECT_EQ(MsgQuestion("終了してよろしいですか？"), mb::kResultYes);
    EXPECT_EQ(title, QStringLiteral("Kestrova"));
    SetMessageBoxService(nullptr);
}

}  // namespace
}  // namespace kestrova
