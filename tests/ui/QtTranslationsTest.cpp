// Qt's own dialogs (the folder picker, the input box) speak Japanese once Qt's Japanese texts are
// installed, as the program does at start.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/Sandbox.h"
#include "ui/common/QtDialogServices.h"
#include "ui/common/QtFolderPicker.h"
#include "ui/common/QtTranslations.h"

namespace kestrova {
namespace {

// Runs `act` on the first visible top-level widget of type W (polling), at most for 10 s.
template <typename W>
void whenShown(std::function<void(W&)> act) {
    // The timer has no parent, so the callback must release it on both ways out. deleteLater is
    // needed there: a plain delete would destroy the running lambda, and `act` with it.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // 2000 ticks of 5 ms make the 10 s. The count sits behind a shared pointer because the
    // lambda's own copies are const and could not be decremented.
    auto deadline = std::make_shared<int>(2000);
    QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
                // Stopped before `act` runs, so an action that spins the event loop cannot be
                // started a second time by the next tick.
                timer->stop();
                timer->deleteLater();
                act(*found);
                return;
            }
        }
        if (--*deadline == 0) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no " << W::staticMetaObject.className() << " was shown";
        }
    });
    timer->start();
}

// Reads only buttons that belong to a QDialogButtonBox, so tool buttons elsewhere in a dialog do
// not count.
QStringList buttonTexts(QWidget& dialog) {
    QStringList texts;
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) texts << b->text();
    return texts;
}

class QtTranslationsTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        m_translator = InstallQtJapanese(*QCoreApplication::instance());
        // A failed assertion here skips the test body but not TearDown, which therefore has to
        // cope with a null translator.
        ASSERT_NE(m_translator, nullptr) << "qtbase_ja.qm is not installed (Debian: qt6-translations-l10n)";
    }
    void TearDown() override {
        if (m_translator) {
            // The application outlives each test, so the translator is taken out again; otherwise
            // later tests in this process would see Japanese texts too.
            QCoreApplication::removeTranslator(m_translator);
            delete m_translator;
        }
        Sandbox::TearDown();
    }

private:
    QTranslator* m_translator = nullptr;
};

TEST_F(QtTranslationsTest, TheFolderPickersButtonsAreJapanese) {
    QtFolderPicker picker;
    QStringList texts;
    // Must be set up before pickFolder, which blocks until its dialog closes: the timer fires
    // inside the dialog's own event loop, and reject() is what lets the call return, with nullopt.
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        texts = buttonTexts(dialog);
        dialog.reject();
    });
    EXPECT_EQ(picker.pickFolder("軸馬ファイルのフォルダ", dir().string()), std::nullopt);
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル"))) << texts.join(u'|').toStdString();
    // Looks for leftover English on both buttons, since the check above would pass with only
    // Cancel translated.
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Choose")) || text.contains(QStringLiteral("Open")) ||
                     text.contains(QStringLiteral("Cancel")))
            << text.toStdString();
}

// The folder picker's list: a folder's type and date as a Japanese user reads them ("フォルダ",
// "2026/12/13 7:39"), not "Folder" and "13 Dec 2026 07:39:00" (this machine's locale is English).
TEST_F(QtTranslationsTest, TheFolderPickersListShowsJapaneseTypesAndDates) {
    std::filesystem::create_directories(path("軸馬"));
    QString type;
    QString date;
    QString expectedDate;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        // The list fills in the background: its cells are read once they are there.
        auto* poll = new QTimer(&dialog);
        // The poll is a child of the dialog, so it cannot fire once the dialog is gone.
        poll->setInterval(10);
        auto deadline = std::make_shared<QDeadlineTimer>(30000);
        // The strings are captured by reference, which holds because pickFolder keeps this test's
        // frame alive until the dialog is rejected.
        QObject::connect(poll, &QTimer::timeout, [&, poll, deadline] {
            // What the list shows: the dialog's file model, through its proxy when it has one.
            auto* files = dialog.findChild<QFileSystemModel*>();
            QAbstractProxyModel* proxy = dialog.proxyModel();
            QAbstractItemModel* list = proxy ? static_cast<QAbstractItemModel*>(proxy) : files;
            if (files) {
                // The index belongs to the file model; with a proxy it must be mapped before the
                // proxy's data() may be asked for it.
                const QModelIndex folder = files->index(QString::fromStdString(path("軸馬")));
                const QModelIndex shown = proxy ? proxy->mapFromSource(folder) : folder;
                // In QFileSystemModel column 2 is the type and column 3 the modification date.
                type = list->data(shown.siblingAtColumn(2)).toString();
                date = list->data(shown.siblingAtColumn(3)).toString();
                // Names the Japanese locale outright, so the expected text does not depend on the
                // machine, and reads the time in the same tick as the shown date.
                expectedDate = QLocale(QLocale::Japanese, QLocale::Japan)
                                   .toString(files->lastModified(folder), QLocale::ShortFormat);
            }
            // After 30 s the dialog is rejected even with empty cells, so a list that never fills
            // ends in failed expectations and not in a hang.
            if ((!type.isEmpty() && !date.isEmpty()) || deadline->hasExpired()) {
                poll->stop();
                dialog.reject();
            }
        });
        poll->start();
    });
    QtFolderPicker picker;
    EXPECT_EQ(picker.pickFolder("フォルダの選択", dir().string()), std::nullopt);
    EXPECT_EQ(type.toStdString(), "フォルダ");
    EXPECT_EQ(date.toStdString(), expectedDate.toStdString());
    // Fixes the shape as well as the value: "2026/12/13 7:39" matches with its one-digit hour,
    // while an empty date or a month name does not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$")).match(date).hasMatch())
        << date.toStdString();
}

TEST_F(QtTranslationsTest, TheInputBoxsCancelIsJapanese) {
    QtInputBoxService service;
    QStringList texts;
    // As with the folder picker, the action is queued first because ask() blocks; rejecting the
    // box must give nullopt and not an empty text.
    whenShown<QInputDialog>([&](QInputDialog& box) {
        texts = buttonTexts(box);
        box.reject();
    });
    EXPECT_EQ(service.ask("p", "t", "d"), std::nullopt);
    EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル"))) << texts.join(u'|').toStdString();
}

}  // namespace
}  // namespace kestrova
