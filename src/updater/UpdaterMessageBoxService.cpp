/*
 * Builds a modal Qt message box from a packed style number and turns the button that closed it
 * into an mb:: result. Icon and buttons come from separate bit fields of the style, and exec()
 * blocks the caller until the box closes. It needs an existing QApplication and must run on the
 * GUI thread.
 */
#include "updater/UpdaterMessageBoxService.h"

#include <QMessageBox>

namespace kestrova {

int UpdaterMessageBoxService::show(const std::string& text, const std::string& title, int style) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    // Bits 4 to 6 select the icon and the low four bits the buttons: 0x24 gives 0x20 here and 4
    // below. An unlisted icon value leaves the box without one.
    switch (style & 0x70) {
        case mb::kIconStop:
            box.setIcon(QMessageBox::Critical);
            break;
        case mb::kIconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case mb::kIconExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case mb::kIconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    switch (style & 15) {
        case mb::kOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case mb::kYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case mb::kYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        // Unlisted button values get a lone OK button, so the box can still be dismissed.
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return mb::kResultOk;
        case QMessageBox::Cancel:
            return mb::kResultCancel;
        case QMessageBox::Yes:
            return mb::kResultYes;
        case QMessageBox::No:
            return mb::kResultNo;
        default:  // closed without a button
            return (style & 15) == mb::kOkCancel || (style & 15) == mb::kYesNoCancel ? mb::kResultCancel
                                                                                     : mb::kResultOk;
    }
}

}  // namespace kestrova
