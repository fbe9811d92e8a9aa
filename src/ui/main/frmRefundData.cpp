#include "ui/main/frmRefundData.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/jra/cJRA.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowCloseGuard.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {

frmRefundData* RefundDataForm = nullptr;

namespace {

// The toolbar images by key, as the window's image list holds them.
QIcon toolbarImage(const QWidget& w, const char* key) {
    const QString k = QString::fromLatin1(key);
    if (k == QLatin1String("I_CLOSE")) return w.style()->standardIcon(QStyle::SP_DialogCloseButton);
    if (k == QLatin1String("I_DL")) return w.style()->standardIcon(QStyle::SP_ArrowDown);
    return {};
}

}  // namespace

frmRefundData::frmRefundData(QtWindowRegistry& windows, JraClientFactory jraFactory, QWidget* parent)
    : QWidget(parent),
      m_fetch(std::make_shared<RefundFetch>(jraFactory ? std::move(jraFactory) : cJRA::Factory())) {
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseGuard::install(this)->setHeldAction([this] { closeHeld(); });
    windows.add(this, QStringLiteral("frmRefundData"));
    Form_Load();
}

frmRefundData::~frmRefundData() {
    // The view watches the fetch's grid, which may go with this window: the view goes first.
    delete m_grid;
    m_grid = nullptr;
    m_fetch->detachSink();
    if (RefundDataForm == this) RefundDataForm = nullptr;
}

void frmRefundData::Form_Load() {
    AppLog.InfoLog("frmRefundData:Form_Load");
    try {
        setWindowTitle(QStringLiteral("払戻データ取得"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_toolbar = new QToolBar(this);
        m_toolbar->setObjectName(QStringLiteral("ToBar1"));
        layout->addWidget(m_toolbar);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("LstRefund"));
        layout->addWidget(m_list);
        m_grid = new GridView(m_fetch->GridRaceRestAuto, this);
        m_grid->setObjectName(QStringLiteral("GridRaceRestAuto"));
        layout->addWidget(m_grid);
        resize(360, 420);
        InitF();
    } catch (const std::exception& e) {
        LogProcError("frmRefundData:Form_Load", e.what());
    }
}

void frmRefundData::InitF() {
    AppLog.TraceLog("frmRefundData:InitF");
    Place();
    m_grid->setVisible(false);
    ToBar1_SET();
}

void frmRefundData::Place() {
    // Twips, 15 per pixel.
    frameWidget()->move((PnlLeft + PnlWidth) / 15, PnlTop / 15);
}

void frmRefundData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is made before it is put into the main window's area, which would otherwise
    // place its frame where it likes.
    if (!m_placedInArea && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        m_placedInArea = true;
        Place();
    }
}

void frmRefundData::ToBar1_SET() {
    AppLog.TraceLog("frmRefundData:ToBar1_SET");
    m_toolbar->clear();
    auto add = [this](const char* key, const char* image, const QString& tip) {
        QAction* action = m_toolbar->addAction(toolbarImage(*this, image), QString());
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
        action->setStatusTip(tip);
        action->setWhatsThis(tip);
        const QString k = QString::fromLatin1(key);
        connect(action, &QAction::triggered, this, [this, k] { ToBar1_ButtonClick(k); });
    };
    add("Close", "I_CLOSE", QStringLiteral("閉じる"));
    m_toolbar->addSeparator();
    add("GetData", "I_DL", QStringLiteral("取得開始"));
}

void frmRefundData::ToBar1_ButtonClick(const QString& key) {
    AppLog.TraceLog("frmRefundData:ToBar1_ButtonClick");
    if (key == QLatin1String("Close")) {
        close();
    } else if (key == QLatin1String("GetData")) {
        // The fetch lets window events run: a close meanwhile stops it after the race being
        // fetched (the window goes from the screen at once) and is done once it has ended.
        const std::shared_ptr<RefundFetch> fetch = m_fetch;
        WindowCloseGuard::Busy busy(this);
        fetch->GetData(*this);
    }
}

void frmRefundData::closeHeld() {
    m_fetch->requestStop();
    frameWidget()->hide();
}

QWidget* frmRefundData::frameWidget() {
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

void frmRefundData::ClearLines() {
    m_list->clear();
}

void frmRefundData::AddLine(const std::string& line) {
    m_list->addItem(QString::fromStdString(line));
}

}  // namespace kestrova
