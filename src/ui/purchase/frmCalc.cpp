#include "ui/purchase/frmCalc.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/GridView.h"
#include "ui/common/WindowPlacement.h"

namespace kestrova {

frmCalc::frmCalc(QWidget* field, QWidget* parent, const QRect& fieldPart) : QDialog(parent) {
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
    // The keys as on a numeric keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 and クリア.
    auto* keys = new QGridLayout;
    for (int d = 0; d <= 9; ++d) {
        cmdNum[d] = new QPushButton(QString::number(d), this);
        cmdNum[d]->setObjectName(QString("cmdNum_%1").arg(d));
        cmdNum[d]->setAutoDefault(false);
        if (d == 0)
            keys->addWidget(cmdNum[d], 3, 0);
        else
            keys->addWidget(cmdNum[d], 2 - (d - 1) / 3, (d - 1) % 3);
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
    // Beside the field it fills, on that field's screen; placed again once shown, when the size
    // of the window frame is known.
    if (field) {
        const QRect part = fieldPart.isEmpty() ? field->rect() : fieldPart;
        m_field = QRect(field->mapToGlobal(part.topLeft()), part.size());
        m_screen = WindowPlacement::screenOf(field);
        placeBesideField();
    }
}

void frmCalc::placeBesideField() {
    if (m_field.isNull()) return;
    const QPoint frameAt = WindowPlacement::beside(m_field, frameGeometry().size(), m_screen);
    move(frameAt);
}

void frmCalc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeBesideField();
}

bool frmCalc::event(QEvent* event) {
    const bool result = QDialog::event(event);
    // A window manager frames the keypad only after it is shown: its title bar can then push the
    // bottom past the screen. Placed again (a few times at most) with the frame it has now.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && !m_field.isNull() &&
        m_placedAgain < 3 && !m_screen.contains(frameGeometry())) {
        ++m_placedAgain;
        placeBesideField();
    }
    return result;
}

QWidget* frmCalc::fieldOf(QWidget* window, QRect& part) {
    part = QRect();
    if (!window) return nullptr;
    if (CalcMode == 2) {
        const QString name = CalcPosIndex == 1 ? QStringLiteral("lblOZF_1") : QStringLiteral("lblOZF_0");
        return window->findChild<QWidget*>(name);
    }
    if (CalcMode == 1) {
        // One row's stake: the list's current cell.
        auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("GridKaimeLst"));
        if (!list) return nullptr;
        if (auto* view = qobject_cast<GridView*>(list)) {
            const Grid& grid = view->grid();
            const QRect cell = list->visualRect(list->model()->index(grid.row(), grid.col()));
            if (!cell.isEmpty()) {
                part = cell;
                return list->viewport();
            }
        }
        return list;
    }
    return window->findChild<QWidget*>(QStringLiteral("txtKIN"));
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
