#include "ui/ipat/frmVoteHist.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/GridView.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainImageList.h"

namespace kestrova {

QPointer<frmVoteHist> VoteHistForm;

namespace vh = vote_hist;

frmVoteHist::frmVoteHist(QtWindowRegistry& windows, QWidget* parent)
    : QWidget(parent), m_windows(windows), m_measurer(std::make_unique<QtTextMeasurer>()) {
    AppLog.InfoLog("frmVoteHist:Form_Load");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IPAT投票履歴"));
    auto* top = new QVBoxLayout(this);
    ToBar1 = new QToolBar(this);
    top->addWidget(ToBar1);

    auto* filters = new QHBoxLayout;
    cmbDF = new QComboBox(this);
    cmbDT = new QComboBox(this);
    cmbJYO = new QComboBox(this);
    cmbUKEBAN = new QComboBox(this);
    cmdFil = new QPushButton(QStringLiteral("フィルター実行"), this);
    filters->addWidget(new QLabel(QStringLiteral("投票日"), this));
    filters->addWidget(cmbDF);
    filters->addWidget(new QLabel(QStringLiteral("～"), this));
    filters->addWidget(cmbDT);
    filters->addWidget(new QLabel(QStringLiteral("場"), this));
    filters->addWidget(cmbJYO);
    filters->addWidget(new QLabel(QStringLiteral("受付番号"), this));
    filters->addWidget(cmbUKEBAN);
    filters->addWidget(cmdFil);
    filters->addStretch();
    top->addLayout(filters);

    auto* totals = new QGridLayout;
    const char* captions[] = {"投票レース数", "購入額", "払戻額", "収　支", "回収率（％）"};
    for (int i = 0; i < 5; ++i) {
        totals->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 0, i);
        LblHist[i] = new QLabel(QStringLiteral("0"), this);
        LblHist[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LblHist[i]->setFrameShape(QFrame::Panel);
        LblHist[i]->setFrameShadow(QFrame::Sunken);
        totals->addWidget(LblHist[i], 1, i);
    }
    top->addLayout(totals);

    m_view = new GridView(GridVoteHistLst, this);
    top->addWidget(m_view, 1);
    connect(cmdFil, &QPushButton::clicked, this, [this] { cmdFil_Click(); });

    m_windows.add(this, QStringLiteral("frmVoteHist"));
    resize(1100, 600);
    InitF();
}

frmVoteHist::~frmVoteHist() = default;

void frmVoteHist::InitF() {
    AppLog.InfoLog("frmVoteHist:InitF");
    Place();
    for (QLabel* l : LblHist) l->setText(QStringLiteral("0"));
    m_filter = vh::Filter{};
    mVoteHistLst();
    ToBar1_SET();
    for (const auto& j : vh::JyoChoices()) cmbJYO->addItem(QString::fromStdString(j));
    for (const auto& k : vh::KindChoices()) cmbUKEBAN->addItem(QString::fromStdString(k));
    const std::vector<std::string> dates = vh::Dates(GridVoteHistLst);
    if (dates.empty()) return;
    for (const auto& d : dates) {
        cmbDF->addItem(QString::fromStdString(d));
        cmbDT->addItem(QString::fromStdString(d));
    }
    cmbDF->setCurrentIndex(cmbDF->count() - 1);
    cmbDT->setCurrentIndex(0);
}

void frmVoteHist::Place() {
    // Twips, 15 per pixel.
    frameWidget()->move((PnlLeft + PnlWidth) / 15, PnlTop / 15);
}

void frmVoteHist::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is made before it is put into the main window's area, which would otherwise
    // place its frame where it likes.
    if (!m_placedInArea && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        m_placedInArea = true;
        Place();
        FitWidth();
    }
}

void frmVoteHist::FitWidth() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) return;
    // Every column of the list in view, with the room of its vertical scroll bar; no wider than
    // the area's visible part right of the window's place (the list then scrolls sideways).
    const int list = m_view->horizontalHeader()->length() + m_view->verticalHeader()->width() +
                     2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    const QMargins m = layout()->contentsMargins();
    const int margins = m.left() + m.right();
    int wanted = std::max(sub->width(), list + margins + (sub->width() - width()));
    if (QMdiArea* area = sub->mdiArea())
        wanted = std::min(wanted, area->viewport()->width() - std::max(0, sub->x()));
    if (wanted > sub->width()) sub->resize(wanted, sub->height());
}

QWidget* frmVoteHist::frameWidget() {
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

void frmVoteHist::ToBar1_SET() {
    ToBar1->clear();
    QAction* close = ToBar1->addAction(MainImageList::icon(QStringLiteral("I_CLOSE")), QStringLiteral("閉じる"));
    close->setToolTip(QStringLiteral("閉じる"));
    connect(close, &QAction::triggered, this, [this] { ToBar1_ButtonClick(QStringLiteral("Close")); });
    ToBar1->addSeparator();
    QAction* update = ToBar1->addAction(MainImageList::icon(QStringLiteral("I_UPDATE")), QStringLiteral("情報の更新"));
    update->setToolTip(QStringLiteral("情報の更新"));
    connect(update, &QAction::triggered, this, [this] { ToBar1_ButtonClick(QStringLiteral("InfoUpDt")); });
}

void frmVoteHist::ToBar1_ButtonClick(const QString& key) {
    if (key == QStringLiteral("Close")) {
        UnloadWindow(m_windows, this);
    } else if (key == QStringLiteral("InfoUpDt")) {
        mVoteHistLst();
    }
}

void frmVoteHist::cmdFil_Click() {
    std::string refusal;
    const auto filter = vh::FilterFromChoices(cmbDF->currentText().toStdString(), cmbDT->currentText().toStdString(),
                                              cmbJYO->currentText().toStdString(),
                                              cmbUKEBAN->currentText().toStdString(), m_filter, refusal);
    if (!filter) {
        MsgInfo(refusal);
        return;
    }
    SetMousePointer(0);
    m_filter = *filter;
    mVoteHistLst();
    SetMousePointer(1);
}

void frmVoteHist::mVoteHistLst() {
    // A listing that fails part-way must not leave the previous listing's totals standing.
    for (QLabel* l : LblHist) l->setText(QStringLiteral("0"));
    try {
        SetMousePointer(0);
        const vh::Listing listing = vh::List(GridVoteHistLst, m_filter, *m_measurer);
        SetMousePointer(1);
        for (size_t i = 0; i < LblHist.size(); ++i) LblHist[i]->setText(QString::fromStdString(listing.totals[i]));
        m_view->applySizes();
        if (!listing.message.empty()) MsgInfo(listing.message);
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmVoteHist:mVoteHistLst", e.what());
    }
}

}  // namespace kestrova
