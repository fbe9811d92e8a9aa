/*
 * Shows the progress of the analysis data download and announces its end. The dialog owns the
 * download logic, which reports back through two handlers: one copies each state into the label,
 * bar and timer, the other closes the dialog. The timer's ticks go back into the logic, which is
 * also given a callback that processes pending events.
 */
#include "ui/data/frmPreDataGet.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

QPointer<frmPreDataGet> PreDataGetForm;

namespace {
constexpr int kTwipsPerPixel = 15;
}

frmPreDataGet::frmPreDataGet(frmDG& store, QWidget* mainForm)
    : QDialog(nullptr), m_logic(store, [] { QCoreApplication::processEvents(); }) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(PreDataDownload::kWidth / kTwipsPerPixel, PreDataDownload::kHeight / kTwipsPerPixel);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    m_lblMSG = new QLabel(frame);
    m_lblMSG->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    m_progBar1 = new QProgressBar(frame);
    m_progBar1->setTextVisible(false);
    inner->addWidget(m_lblMSG);
    inner->addWidget(m_progBar1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(frame);
    m_tim1 = new QTimer(this);
    connect(m_tim1, &QTimer::timeout, this, [this] { m_logic.Tim1_Timer(); });

    // The handlers are set after the widgets and timer exist, because showState uses them
    // unchecked, and before Form_Load, so that a state reported there is shown.
    m_logic.setChangeHandler([this](const ProgressState& state) { showState(state); });
    m_logic.setCloseHandler([this] { close(); });
    // The logic works in units of 15 to a pixel: a main window 600 pixels high is passed as 9000,
    // and a returned top of 3000 becomes 200 pixels.
    const int mainHeight = mainForm ? mainForm->frameGeometry().height() * kTwipsPerPixel : 0;
    const int mainWidth = mainForm ? mainForm->frameGeometry().width() * kTwipsPerPixel : 0;
    const PreDataDownload::Placement place = m_logic.Form_Load(mainHeight, mainWidth);
    move(place.left / kTwipsPerPixel, place.top / kTwipsPerPixel);
}

void frmPreDataGet::PreData_Load() {
    m_logic.PreData_Load();
    emit PreDataLoaded().loaded();
}

PreDataEvents& PreDataLoaded() {
    static PreDataEvents events;
    return events;
}

void frmPreDataGet::showState(const ProgressState& state) {
    m_lblMSG->setText(QString::fromStdString(state.message));
    m_progBar1->setRange(state.minimum, state.maximum);
    m_progBar1->setValue(state.value);
    if (state.timerInterval > 0) {
        // Starting a running timer begins its interval anew, so frequent states with an unchanged
        // interval would otherwise keep postponing the tick.
        if (!m_tim1->isActive() || m_tim1->interval() != state.timerInterval)
            m_tim1->start(state.timerInterval);
    } else {
        m_tim1->stop();
    }
}

}  // namespace kestrova
