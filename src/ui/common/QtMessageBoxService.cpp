#include "ui/common/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kestrova {

namespace {
QMessageBox::Icon iconOf(int style) {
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
}  // namespace

int QtMessageBoxService::show(const std::string& text, const std::string& title, int style) {
    QString message = QString::fromStdString(text);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QChar('\r'), QChar('\n'));

    QMessageBox box(iconOf(style), QString::fromStdString(title), message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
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
    box.setDefaultButton(choices.front().button);
    box.setEscapeButton(escape);
    box.exec();

    const auto* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (c.button == clicked) return c.result;
    for (const Choice& c : choices)
        if (c.button == escape) return c.result;
    return mb::kResultOk;
}

}  // namespace kestrova
