#include "ui/purchase/frmCalc.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

frmCalc::frmCalc(QWidget* mainWindow, QWidget* parent) : QDialog(parent) {
    setObjectName("frmCalc");
    setWindowTitle("テンキー");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    txtNum = new QLineEdit(this);
    txtNum->setObjectName("txtNum");
    txtNum->setReadOnly(true);
    txtNum->setAlignment(Qt::AlignRight);
    lblYEN = new QLabel(this);
    top->addWidget(txtNum);
    top->addWidget(lblYEN);
    layout->addLayout(top);
    auto* keys = new QGridLayout;
    for (int d = 0; d <= 9; ++d) {
        cmdNum[d] = new QPushButton(QString::number(d), this);
        cmdNum[d]->setObjectName(QString("cmdNum_%1").arg(d));
        cmdNum[d]->setAutoDefault(false);
        const int pos = d == 0 ? 9 : d - 1;
        keys->addWidget(cmdNum[d], 2 - pos / 3 + (d == 0 ? 3 : 0), pos % 3);
        connect(cmdNum[d], &QPushButton::clicked, this, [this, d] {
            m_pad.digit(d);
            showDisplay();
        });
    }
    cmdCLS = new QPushButton("クリア", this);
    CmdOK = new QPushButton("確定", this);
    CmdCan = new QPushButton("取消", this);
    cmdCLS->setObjectName("cmdCLS");
    CmdOK->setObjectName("CmdOK");
    CmdCan->setObjectName("CmdCan");
    for (QPushButton* b : {cmdCLS, CmdOK, CmdCan}) b->setAutoDefault(false);
    keys->addWidget(cmdCLS, 3, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CmdOK);
    bottom->addWidget(CmdCan);
    layout->addLayout(keys);
    layout->addLayout(bottom);
    connect(cmdCLS, &QPushButton::clicked, this, [this] {
        m_pad.clear();
        showDisplay();
    });
    connect(CmdOK, &QPushButton::clicked, this, &frmCalc::CmdOK_Click);
    connect(CmdCan, &QPushButton::clicked, this, &frmCalc::reject);

    m_pad.load();
    txtNum->setMaxLength(m_pad.limit());
    lblYEN->setText(QString::fromStdString(m_pad.unit()));
    showDisplay();
    adjustSize();
    // Placement: a slot that has been used before centres the keypad on the main window's height
    // and puts it right of the main window's middle.
    const size_t slot = CalcPosIndex >= 0 && CalcPosIndex <= 2 ? static_cast<size_t>(CalcPosIndex) : 0;
    if (mainWindow) {
        int px = x(), py = y();
        if (CalcTop[slot] > 0) py = (mainWindow->height() - height()) / 2;
        if (CalcLeft[slot] > 0) px = (mainWindow->width() - width()) / 2 + 5000 / 15;
        move(px, py);
    }
}

void frmCalc::showDisplay() {
    txtNum->setText(QString::fromStdString(m_pad.display()));
}

void frmCalc::CmdOK_Click() {
    if (m_pad.confirm(topTwips(), leftTwips()) != CalcPad::Outcome::Confirmed) return;
    m_done = true;
    accept();
}

void frmCalc::reject() {
    if (!m_done) m_pad.cancel(topTwips(), leftTwips());
    m_done = true;
    QDialog::reject();
}

void frmCalc::closeEvent(QCloseEvent* event) {
    if (!m_done) m_pad.cancel(topTwips(), leftTwips());
    m_done = true;
    QDialog::closeEvent(event);
}

}  // namespace kestrova
