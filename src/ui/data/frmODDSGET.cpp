#include "ui/data/frmODDSGET.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

QPointer<frmODDSGET> OddsGetForm;

namespace {
constexpr int kTwipsPerPixel = 15;
}

frmODDSGET::frmODDSGET(frmDG& store, QWidget* parent) : QDialog(parent), m_logic(store) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // A box that only reports progress takes no keyboard: it stays with the window the user works
    // in, whose keys (Ctrl+F4 of the bet window among them) go on acting while the box is up. A
    // window manager would otherwise give the new window the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(6795 / kTwipsPerPixel, 1005 / kTwipsPerPixel);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    m_lblMSG = new QLabel(frame);
    m_progBar1 = new QProgressBar(frame);
    m_progBar1->setTextVisible(false);
    inner->addWidget(m_lblMSG);
    inner->addWidget(m_progBar1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(frame);

    m_logic.setChangeHandler([this](const ProgressState& state) { showState(state); });
    m_logic.setCloseHandler([this] { close(); });
    m_logic.Form_Load();
    move(0, 0);
}

void frmODDSGET::showState(const ProgressState& state) {
    m_lblMSG->setText(QString::fromStdString(state.message));
    // The bar paints itself at once when its value moves far enough; during an opening the
    // dialog decides below when it paints.
    const bool held = m_paintAtOnce && m_progBar1->updatesEnabled();
    if (held) m_progBar1->setUpdatesEnabled(false);
    m_progBar1->setRange(state.minimum, state.maximum);
    m_progBar1->setValue(state.value);
    if (held) m_progBar1->setUpdatesEnabled(true);
    if (!m_paintAtOnce || !isVisible()) return;
    // The empty bar at the opening's start is painted with the dialog's first paint, and at its
    // end the dialog closes.
    if (state.value == state.minimum) {
        update();
        return;
    }
    // Steps that come in together (grids already in when the wait begins) are painted once a
    // screen refresh; the last state waits for the next paint.
    if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= kStepPaintMs) {
        repaint();
        m_lastPaint.start();
    } else {
        update();
    }
}

bool frmODDSGET::RaceOpen_Load(const std::string& key, const std::function<void()>& setUp) {
    m_paintAtOnce = true;
    const bool opened = m_logic.RaceOpen_Load(key, setUp);
    m_paintAtOnce = false;
    return opened;
}

void ShowOddsGet(frmDG& store, QtWindowRegistry& windows) {
    FormLdChk("frmODDSGET", 1);
    auto* dialog = new frmODDSGET(store);
    windows.add(dialog, "frmODDSGET");
    OddsGetForm = dialog;
    dialog->show();
    dialog->ODDS_Load();
    dialog->kill();
}

}  // namespace kestrova

namespace kestrova {

namespace {
// The race openings' dialog between two openings: hidden, neither listed nor OddsGetForm.
QPointer<frmODDSGET> g_openingDialog;
}  // namespace

void frmODDSGET::keepWhenClosed() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A closed window lets its native window go; a hidden one keeps it.
    m_logic.setCloseHandler([this] { hide(); });
}

void frmODDSGET::reload() {
    m_logic.Form_Load();
    move(0, 0);
}

bool ShowRaceOpening(frmDG& store, const std::string& key, QtWindowRegistry& windows,
                     const std::function<void()>& setUp) {
    FormLdChk("frmODDSGET", 1);
    QPointer<frmODDSGET> dialog = g_openingDialog;
    if (dialog && dialog->readsInto(store) && !dialog->isVisible()) {
        dialog->reload();
    } else {
        if (dialog) dialog->deleteLater();
        dialog = new frmODDSGET(store);
        dialog->keepWhenClosed();
        g_openingDialog = dialog;
    }
    windows.add(dialog, "frmODDSGET");
    OddsGetForm = dialog;
    dialog->show();
    const bool opened = dialog->RaceOpen_Load(key, setUp);
    if (!dialog) return opened;  // unloaded meanwhile (a box of the set-up ran events)
    dialog->kill();
    // Unloaded as a dialog that deletes itself would be.
    windows.remove(dialog);
    if (OddsGetForm == dialog) OddsGetForm = nullptr;
    return opened;
}

}  // namespace kestrova
