#include "ui/main/frmPnl.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowCloseGuard.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/LabelPainter.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

frmPnl* PnlForm = nullptr;

namespace {

constexpr int kClientWidth = 4230;   // twips
constexpr int kClientHeight = 9630;  // twips
constexpr int kToolbarHeight = 40;   // pixels

// The tops of the balance labels by index: the pairs (2, 3), (6, 7), (0, 1), (4, 5), (8, 9),
// (10, 11) from the top.
// The widest balance value the panel makes room for: tens of millions of yen.
constexpr const char* kWidestBalance = "99,999,999円";

constexpr std::array<int, 6> kZandakaTop = {3360, 2640, 3720, 3000, 4080, 4440};  // by index / 2

QPixmap LogoPicture() {
    QPixmap picture(122, 34);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(LabelPainter::toQColor(label_color::kPatGreen));
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("IPAT"));
    return picture;
}

}  // namespace

frmPnl::frmPnl(QtWindowRegistry& windows) : QWidget(nullptr), m_model(CalendarClock()) {
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseGuard::install(this);
    windows.add(this, QStringLiteral("frmPnl"));
    setWindowTitle(QStringLiteral("メニューパネル"));
    BuildControls();
    Form_Load();
}

frmPnl::~frmPnl() {
    if (PnlForm == this) PnlForm = nullptr;
    if (!m_unloaded) PnlTop = PnlLeft = PnlWidth = PnlHeight = 0;
}

void frmPnl::BuildControls() {
    // A plain size, not a fixed one: a fixed size would hold the main window's area open.
    resize(sizeHint());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(palette);

    m_toBar1 = new QToolBar(this);
    m_toBar1->setObjectName(QStringLiteral("ToBar1"));
    m_toBar1->setGeometry(0, 0, width(), kToolbarHeight);
    m_toBar1->setIconSize(QSize(24, 24));

    using namespace label_color;
    LabelPainter::Style box;
    box.border = true;
    for (int i = 0; i < 2; ++i) {
        QLabel* frame = LabelPainter::make(this, QStringLiteral("lblBox_%1").arg(i), 0, i == 0 ? 840 : 5280,
                                           4215, i == 0 ? 4335 : 4215, box);
        LabelPainter::setColors(frame, kWhite, kBlack);
        frame->show();
    }
    QLabel* strip = LabelPainter::make(this, QStringLiteral("lblIPAT"), 120, 1200, 3975, 735, {});
    LabelPainter::setColors(strip, kWhite, kBlack);
    strip->show();
    QLabel* logo = LabelPainter::make(this, QStringLiteral("Image1"), 1200, 1160, 1830, 510, {});
    LabelPainter::setColors(logo, kWhite, kBlack);
    logo->setPixmap(LogoPicture());
    logo->setAlignment(Qt::AlignCenter);
    logo->show();

    LabelPainter::Style centred12;
    centred12.bold = true;
    centred12.pointSize = 12;
    centred12.alignment = Qt::AlignCenter;
    m_lblPATInfo = LabelPainter::make(this, QStringLiteral("lblPATInfo"), 120, 1920, 3975, 375, centred12);
    m_lblNowStat[0] =
        LabelPainter::make(this, QStringLiteral("lblNowStat_0"), 120, 2280, 3975, 375, centred12);
    LabelPainter::Style limit;
    limit.bold = true;
    limit.alignment = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 1; i <= 2; ++i)
        m_lblNowStat[i] = LabelPainter::make(this, QStringLiteral("lblNowStat_%1").arg(i), 720,
                                             i == 1 ? 7800 : 8040, 3975, 255, limit);
    LabelPainter::Style name = limit;
    name.pointSize = 12;
    for (int k = 0; k < 12; ++k) {
        const int top = kZandakaTop[k / 2];
        m_lblZandaka[k] = k % 2 == 0 ? LabelPainter::make(this, QStringLiteral("lblZandaka_%1").arg(k), 120,
                                                          top, 2535, 375, name)
                                     : LabelPainter::make(this, QStringLiteral("lblZandaka_%1").arg(k), 2640,
                                                          top, 1455, 375, limit);
    }
    const char* const kSlotNames[] = {"lblKaisaiA", "lblKaisaiB", "lblKaisaiC"};
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 3; ++i) {
            LabelPainter::Style style;
            style.bold = true;
            style.alignment = Qt::AlignCenter;
            style.pointSize = i == 2 ? 14.25 : 11.25;
            QLabel* label = LabelPainter::make(this, QStringLiteral("%1_%2").arg(kSlotNames[s]).arg(i), 120,
                                               5520 + 1320 * s + 360 * i, 3975, 375, style);
            label->installEventFilter(this);
            m_lblKaisai[s][i] = label;
        }
    }
    FitBalanceLabels();
    // The limit lines lie over slot B; they stay above it when both are shown.
    m_lblNowStat[1]->raise();
    m_lblNowStat[2]->raise();
    Draw();
}

void frmPnl::FitBalanceLabels() {
    // The values keep their unit whole at the program's font: a value label wider than designed
    // takes the room from the item name beside it, whose text is right-aligned against it.
    constexpr int kGap = 3;  // pixels between a text and its label's right edge
    const QFontMetrics metrics(m_lblZandaka[1]->font());
    const QString widest = QString::fromUtf8(kWidestBalance);
    const int need =
        std::max(metrics.horizontalAdvance(widest), metrics.boundingRect(widest).right() + 1) + 2 * kGap;
    for (int k = 0; k < 12; k += 2) {
        QLabel* name = m_lblZandaka[k];
        QLabel* value = m_lblZandaka[k + 1];
        QRect v = value->geometry();
        if (v.width() < need) v.setLeft(v.right() + 1 - need);
        value->setGeometry(v);
        value->setContentsMargins(0, 0, kGap, 0);
        QRect n = name->geometry();
        n.setRight(std::min(n.right(), v.left() - 1));
        name->setGeometry(n);
        name->setContentsMargins(0, 0, kGap, 0);
    }
}

void frmPnl::BuildToolbar() {
    m_toBar1->clear();
    auto add = [this](const QString& key, QStyle::StandardPixmap image, const QString& tip) {
        QAction* action = m_toBar1->addAction(style()->standardIcon(image), QString());
        action->setObjectName(key);
        action->setToolTip(tip);
        action->setStatusTip(tip);  // the button's description
        connect(action, &QAction::triggered, this, [this, key] { ToBar1_ButtonClick(key); });
    };
    add(QStringLiteral("Close"), QStyle::SP_DialogCloseButton, QStringLiteral("閉じる"));
    m_toBar1->addSeparator();
    add(QStringLiteral("InfoUpDt"), QStyle::SP_BrowserReload, QStringLiteral("情報の更新"));
    const bool enabled = !m_refreshing;
    for (QAction* a : m_toBar1->actions()) a->setEnabled(enabled);
}

QAction* frmPnl::button(const QString& key) const {
    for (QAction* a : m_toBar1->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

void frmPnl::Form_Load() {
    AppLog.TraceLog("frmPnl:Form_Load");
    try {
        InitF();
    } catch (const std::exception& e) {
        LogProcError("frmPnl:Form_Load", e.what());
    }
}

void frmPnl::InitF() {
    AppLog.TraceLog("frmPnl:InitF");
    try {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(0, 0);
        else
            move(0, 0);
        setWindowTitle(QString());
        PublishRect();
        if (!DispPatInfo()) return;
        BuildToolbar();
    } catch (const std::exception& e) {
        LogProcError("frmPnl:InitF", e.what());
    }
}

void frmPnl::PublishRect() {
    const QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const QRect r = outer->frameGeometry();
    PnlTop = r.top() * 15;
    PnlLeft = r.left() * 15;
    PnlWidth = r.width() * 15;
    PnlHeight = r.height() * 15;
}

void frmPnl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Inside the main window the panel's frame is the child window around it: it goes to the
    // top-left corner, and its rectangle is what the others place themselves by.
    if (m_unloaded) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->adjustSize();
        sub->move(0, 0);
    }
    PublishRect();
}

void frmPnl::Draw() {
    const SidePanelModel::State& s = m_model.state();
    LabelPainter::paint(m_lblPATInfo, s.lblPATInfo);
    for (int i = 0; i < 3; ++i) LabelPainter::paint(m_lblNowStat[i], s.lblNowStat[i]);
    for (int k = 0; k < 12; ++k) LabelPainter::paint(m_lblZandaka[k], s.lblZandaka[k]);
    for (int slot = 0; slot < 3; ++slot)
        for (int i = 0; i < 3; ++i) LabelPainter::paint(m_lblKaisai[slot][i], s.lblKaisai[slot][i]);
}

bool frmPnl::DispPatInfo() {
    AppLog.TraceLog("frmPnl:DispPatInfo");
    if (m_refreshing) {
        AppLog.WarnLog("frmPnl:DispPatInfo: refused while a refresh of the panel is running");
        return true;
    }
    QPointer<frmPnl> self(this);
    // The wait for IPAT lets events run: a close meanwhile is held until the refresh has ended.
    WindowCloseGuard::Busy busy(this);
    // The IPAT pages come and go meanwhile; the window in use stays in front.
    MainWindows::KeepInFront work;
    m_refreshing = true;
    for (QAction* a : m_toBar1->actions()) a->setEnabled(false);
    try {
        if (m_model.BeginRefresh()) {
            Draw();
            IpatSilent = -1;
            try {
                if (!DataForm) throw std::runtime_error("Object variable or With block variable not set");
                DataForm->GetGridData(grid_id::IPATInfo);
            } catch (...) {
                IpatSilent = 0;
                throw;
            }
            IpatSilent = 0;
            // The IPAT log-in lets window events run: the panel may have been closed meanwhile.
            if (!self) return false;
            if (m_unloaded) {
                m_refreshing = false;
                return false;
            }
            Grid* info = nullptr;
            Grid* days = nullptr;
            if (!DataForm) throw std::runtime_error("Object variable or With block variable not set");
            DataForm->SetGridData(grid_id::IPATInfo, info);
            DataForm->SetGridData(grid_id::KaisaiDay, days);
            m_model.ApplyIpatInfo(info, days);
        }
        Draw();
        DoEvents();
        if (!self) return false;
    } catch (const std::exception& e) {
        LogProcError("frmPnl:DispPatInfo", e.what());
        IpatSilent = 0;
        if (!self) return false;
        Draw();
    }
    m_refreshing = false;
    for (QAction* a : m_toBar1->actions()) a->setEnabled(true);
    return !m_unloaded;
}

void frmPnl::lblKaisai_Enabled(bool enabled) {
    for (auto& slot : m_lblKaisai)
        for (QLabel* label : slot) label->setEnabled(enabled);
}

void frmPnl::Kaime_Loads() {
    AppLog.TraceLog("frmPnl:Kaime_Loads");
    QPointer<frmPnl> self(this);
    try {
        if (CurRaceKey.empty() || MainWindows::RefuseKaimeForm()) return;
        lblKaisai_Enabled(false);
        FormLdChk("frmKaime", 1);
        // An open bet window the user keeps on its race (its save question dismissed) stays.
        const bool kept = FormLdChk("frmKaime", 0);
        if (!kept) MainWindows::OpenKaimeForm();
        if (!self) return;
        lblKaisai_Enabled(true);
        if (!kept) DispPatInfo();
    } catch (const std::exception& e) {
        if (self) lblKaisai_Enabled(true);
        LogProcError("frmPnl:Kaime_Loads", e.what());
    }
}

void frmPnl::lblKaisai_DblClick(int slot, int index, const char* logName) {
    AppLog.TraceLog(logName);
    WindowCloseGuard::Busy busy(this);  // the bet window's opening lets events run
    try {
        if (slot < 0 || slot > 2 || index < 0 || index > 2) return;
        if (!m_model.state().lblKaisai[slot][2].visible) return;
        CurRaceKey = m_model.state().lblKaisai[slot][index].tag;
        Kaime_Loads();
    } catch (const std::exception& e) {
        LogProcError(logName, e.what());
    }
}

void frmPnl::ToBar1_ButtonClick(const QString& key) {
    AppLog.TraceLog("frmPnl:ToBar1_ButtonClick");
    try {
        if (key == QStringLiteral("Close"))
            close();
        else if (key == QStringLiteral("InfoUpDt"))
            DispPatInfo();
    } catch (const std::exception& e) {
        LogProcError("frmPnl:ToBar1_ButtonClick", e.what());
    }
}

void frmPnl::kill() {
    AppLog.InfoLog("frmPnl:kill");
    try {
        close();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmPnl:kill", e.what());
    }
}

void frmPnl::Form_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    AppLog.TraceLog("frmPnl:Form_Unload");
    // A panel closed late (its close held by a refresh) leaves the newer panel's place alone.
    if (!PnlForm || PnlForm == this) PnlTop = PnlLeft = PnlWidth = PnlHeight = 0;
}

void frmPnl::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

QSize frmPnl::sizeHint() const {
    return QSize(LabelPainter::px(kClientWidth), LabelPainter::px(kClientHeight));
}

bool frmPnl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 3; ++i)
                if (watched == m_lblKaisai[s][i]) {
                    if (s == 0) lblKaisaiA_DblClick(i);
                    if (s == 1) lblKaisaiB_DblClick(i);
                    if (s == 2) lblKaisaiC_DblClick(i);
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
