#pragma once

#include <QDialog>

#include "tfjv/ContestHandle.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

class QtWindowRegistry;

// The contest handle-name dialog "Corvane 参加登録", modal, over ContestHandleForm. While a
// request runs its buttons are disabled and it cannot be closed.
class frmCorvane : public QDialog {
    Q_OBJECT
public:
    explicit frmCorvane(QtWindowRegistry* windows, QWidget* parent = nullptr);
    ~frmCorvane() override;

    ContestHandleForm& form() { return m_form; }

    QLineEdit* txtHDNM = nullptr;
    QPushButton* cmd_HDREG = nullptr;
    QPushButton* cmd_HDSET = nullptr;
    QPushButton* cmd_Close = nullptr;
    QPushButton* cmdLnk[3] = {};
    QLabel* lblHDMSG = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void showState();
    void run(void (ContestHandleForm::*step)());

    ContestHandleForm m_form;
};

// The dialog the main toolbar opened last; null again once it is gone.
extern frmCorvane* CorvaneForm;

// Creates the dialog into CorvaneForm and shows it modally.
void ShowCorvaneDialog(QWidget* parent);

}  // namespace kestrova
