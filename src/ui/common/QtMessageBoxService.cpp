/*
 * Shows a modal message box and turns the way it was left into a result code. The low four bits of
 * the style choose the buttons and the next four the icon. Each button is recorded with its result
 * as it is added, and after exec() the clicked button is looked up in that list. A box left
 * without a button takes a separate path, through the flag its subclass sets.
 */
#include "ui/common/QtMessageBoxService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace kestrova {

namespace {
QMessageBox::Icon iconOf(int style) {
    // Only bits 4 to 7 count here: a style of 0x24 gives 0x20 for the icon and leaves 4 for the
    // buttons.
    switch (style & 0xF0) {
        case mb::kIconStop:
            return QMessageBox::Critical;
        case mb::kIconQuestion:
            return QMessageBox::Question;
        case mb::kIconExclamation:
            return QMessageBox::Warning;
        case mb::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
// A box that notes when it is dismissed without a button: Esc, its close box, or a reject.
class DismissableBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool dismissed() const { return m_dismissed; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel)) m_dismissed = true;
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        m_dismissed = true;
        QMessageBox::closeEvent(e);
    }
    void reject() override {
        m_dismissed = true;
        QMessageBox::reject();
    }

private:
    bool m_dismissed = false;
};
}  // namespace

int QtMessageBoxService::show(const std::string& text, const std::string& title, int style) {
    QString message = QString::fromStdString(text);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone CRs come second; replaced first, they would turn each CR LF into two line breaks.
    message.replace(QChar('\r'), QChar('\n'));

    DismissableBox box(iconOf(style), QString::fromStdString(title), message, QMessageBox::NoButton,
                       QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // Left to itself, Qt guesses the format and would draw a message that looks like HTML as
    // markup.
    box.setTextFormat(Qt::PlainText);

    struct Choice {
        QPushButton* button;
        int result;
    };
    std::vector<Choice> choices;
    auto add = [&](QMessageBox::StandardButton which, const QString& caption, int result) {
        QPushButton* b = box.addButton(which);
        b->setText(caption);
        choices.push_back({b, result});
        return b;
    };
    QPushButton* escape = nullptr;
    switch (style & 15) {
        case mb::kOkCancel:
            add(QMessageBox::Ok, QStringLiteral("OK"), mb::kResultOk);
            escape = add(QMessageBox::Cancel, QStringLiteral("キャンセル"), mb::kResultCancel);
            break;
        case mb::kYesNo:
            add(QMessageBox::Yes, QStringLiteral("はい(&Y)"), mb::kResultYes);
            escape = add(QMessageBox::No, QStringLiteral("いいえ(&N)"), mb::kResultNo);
            break;
        case mb::kYesNoCancel:
            add(QMessageBox::Yes, QStringLiteral("はい(&Y)"), mb::kResultYes);
            add(QMessageBox::No, QStringLiteral("いいえ(&N)"), mb::kResultNo);
            escape = add(QMessageBox::Cancel, QStringLiteral("キャンセル"), mb::kResultCancel);
            break;
        default:
            escape = add(QMessageBox::Ok, QStringLiteral("OK"), mb::kResultOk);
            break;
    }
    // Each case above adds at least one button, so front() is valid; OK or Yes, added first,
    // answers Enter.
    box.setDefaultButton(choices.front().button);
    box.setEscapeButton(escape);
    box.exec();

    // Tested before clickedButton(), because Qt reports the escape button as clicked after Esc,
    // which would look like a real press.
    if (box.dismissed()) return mb::DismissalResult(style);
    const auto* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (c.button == clicked) return c.result;
    // With no recorded button clicked, the escape button's result stands in.
    for (const Choice& c : choices)
        if (c.button == escape) return c.result;
    return mb::kResultOk;
}

}  // namespace kestrova
