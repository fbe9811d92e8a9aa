#include "ui/purchase/KaimeListPort.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Options.h"
#include "core/UserInterface.h"
#include "purchase/RaceSummary.h"
#include "tfjv/ContestEntry.h"
#include "ui/common/GridView.h"
#include "ui/common/WindowCloseGuard.h"
#include "ui/purchase/ListClicks.h"
#include "ui/purchase/ListColumnsFit.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova {

namespace {
template <class W>
W* child(QWidget* window, std::initializer_list<const char*> names) {
    if (!window) return nullptr;
    for (const char* n : names) {
        if (!n || !*n) continue;  // an empty name would match any child
        if (auto* w = window->findChild<W*>(n)) return w;
    }
    return nullptr;
}
}  // namespace

KaimeListPort::KaimeListPort(BetWindowHost& host, OddsGridSource& odds, TextMeasurer& measurer,
                             IpatVoteRunner* runner)
    : m_host(host), m_runner(runner) {
    m_area = std::make_unique<PurchaseArea>(*this, host.purchaseGrid(), odds, measurer);
    m_window = dynamic_cast<QWidget*>(&host);
    ensureConnected();
}

void KaimeListPort::ensureConnected() {
    // The window may make its port before its controls; they are connected once they exist.
    if (m_connected || !m_window || !child<GridView>(m_window, {"GridKaimeLst"})) return;
    m_connected = true;
    connectControls(m_window);
    run([] {});
}

KaimeListPort::~KaimeListPort() = default;

void KaimeListPort::onClick(const char* name, std::function<void()> action) {
    if (auto* b = child<QPushButton>(m_window, {name}))
        connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { run(action); });
}

void KaimeListPort::connectControls(QWidget* w) {
    if (!w) return;
    // The close held while an action runs (the vote among them) is held by the guard once the
    // filter below has said that a vote runs.
    WindowCloseGuard::install(w);
    w->installEventFilter(this);  // the window's close during a vote: said, then held
    m_txtKIN = child<QLineEdit>(w, {"txtKIN"});
    m_txtSOUKIN = child<QLineEdit>(w, {"txtSOUKIN"});
    m_optKIN1 = child<QRadioButton>(w, {"OptKIN_1", "OptKIN1", "OptKIN(1)"});
    m_cmdKIN = child<QPushButton>(w, {"cmdKIN"});
    for (QLineEdit* box : {m_txtKIN.data(), m_txtSOUKIN.data()})
        if (box) box->installEventFilter(this);
    PurchaseArea& a = *m_area;
    onClick("cmdKIN", [&a] { a.cmdKIN_Click(); });
    onClick("cmdSOUKIN", [&a] { a.cmdSOUKIN_Click(); });
    onClick("cmdOZF", [&a] { a.cmdOZF_Click(); });
    onClick("cmdOZFSKBT", [&a] { a.cmdOZFSKBT_Click(); });
    onClick("cmdDEL", [&a] { a.cmdDEL_Click(); });
    onClick("cmdAllCls", [&a] { a.cmdAllCls_Click(); });
    onClick("cmdCombiSave", [&a] { a.cmdCombiSave_Click(); });
    onClick("cmdCombiDisp", [&a] { a.cmdCombiDisp_Click(); });
    onClick("cmdBUYINS", [&a] { a.cmdBUYINS_Click(); });
    onClick("cmdBUYCLS", [&a] { a.cmdBUYCLS_Click(); });
    onClick("cmdIpatSim", [&a] { a.cmdIpatSim_Click(); });
    onClick("cmdIpatGo", [this] {
        if (m_runner) m_area->cmdIpatGo_Click(*m_runner);
    });
    for (int i = 0; i < 3; ++i) {
        const std::string a1 = "cmdCalc_" + std::to_string(i), a2 = "cmdCalc" + std::to_string(i);
        if (auto* b = child<QPushButton>(w, {a1.c_str(), a2.c_str()}))
            connect(b, &QPushButton::clicked, this,
                    [this, i] { run([this, i] { m_area->cmdCalc_Click(i); }); });
    }
    if (auto* view = child<GridView>(w, {"GridKaimeLst"})) {
        // Drawn in the font its column widths are measured in.
        view->setFont(QFont(QString::fromStdString(m_host.purchaseGrid().fontName()),
                            m_host.purchaseGrid().fontSize()));
        ConnectListClicks(view, this, *m_area, [this](const std::function<void()>& action) { run(action); });
        KeepColumnsInView(view);
    }
    for (const char* name : {"lblGOSEIO", "lblKONYUKEI"})
        if (auto* l = child<QLabel>(w, {name})) l->installEventFilter(this);
    // The race header's summaries and the horse names' comments.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "lblRaceInfo_" + std::to_string(i);
        if (auto* l = child<QLabel>(w, {name.c_str()})) l->installEventFilter(this);
    }
    if (auto* sbh = child<GridView>(w, {"GridSBH"})) {
        connect(sbh, &GridView::cellHovered, this, [this, sbh](int row, int col) {
            sbh->setToolTipText(QString::fromStdString(HorseTooltip(m_host.horseTable(), row, col)));
        });
    }
}

void KaimeListPort::lblRaceInfo_DblClick(int index) {
    Grid& horses = m_host.horseTable();
    if (index == 0) {
        if (IsAdminUser()) ClearUserTicks(horses);
        return;
    }
    const std::string title = child<QLabel>(m_window, {"lblRaceInfo_0"})
                                  ? child<QLabel>(m_window, {"lblRaceInfo_0"})->text().toStdString()
                                  : std::string();
    // The axis line lists the horses in horse-number order; the window's header sorts start over.
    if (index == 1) m_host.UbanSort();
    CopyRaceSummary(index, title, horses, m_host.purchaseGrid());
}

// Every call reads the window's amount boxes into the list first and writes them back after, so a
// value the window put in a box (the balance preset of a race) is never replaced by an older one.
// An action may let the event loop run (a box, the vote and its end): the window is not closed
// under it; a close asked for meanwhile is done once it has returned.
void KaimeListPort::run(const std::function<void()>& action) {
    WindowCloseGuard::Busy busy(m_window);
    if (m_txtKIN) m_area->txtKIN = m_txtKIN->text().toStdString();
    if (m_txtSOUKIN) m_area->txtSOUKIN = m_txtSOUKIN->text().toStdString();
    if (m_optKIN1) m_area->OptKIN = m_optKIN1->isChecked() ? 1 : 0;
    for (int i = 0; i < 2; ++i) m_area->lblOZF[static_cast<size_t>(i)] = m_host.oddsFilterBound(i);
    action();
    for (int i = 0; i < 2; ++i) {
        const std::string& bound = m_area->lblOZF[static_cast<size_t>(i)];
        if (bound != m_host.oddsFilterBound(i)) m_host.setOddsFilterBound(i, bound);
    }
    refresh();
}

void KaimeListPort::refresh() {
    const KaimeCaptions& c = m_area->captions();
    struct Caption {
        const char* name;
        const char* otherName;  // the bet window's name where it differs
        const std::string* text;
    };
    const Caption labels[] = {{"lblGOSEIO", "", &c.lblGOSEIO},
                              {"lblKAIKITAI", "", &c.lblKAIKITAI},
                              {"lblKONYUSU", "", &c.lblKONYUSU},
                              {"lblKONYUKEI", "", &c.lblKONYUKEI},
                              {"lblHARAI", "lblHARAIKEI", &c.lblHARAIKEI},
                              {"lblSYUSI", "lblSYUSHI", &c.lblSYUSHI},
                              {"lblFTENSU", "", &c.lblFTENSU}};
    for (const Caption& cap : labels)
        if (auto* l = child<QLabel>(m_window, {cap.name, cap.otherName}))
            l->setText(QString::fromStdString(*cap.text));
    if (auto* l = child<QLabel>(m_window, {"lblKAIKITAI"})) {
        // A style sheet set again, even the same, has the label's style worked out anew.
        const QString colour = c.kaikitaiRed ? QStringLiteral("color: rgb(255,0,0);") : QStringLiteral("color: rgb(0,0,0);");
        if (l->styleSheet() != colour) l->setStyleSheet(colour);
    }
    if (m_txtKIN) m_txtKIN->setText(QString::fromStdString(m_area->txtKIN));
    if (m_txtSOUKIN) m_txtSOUKIN->setText(QString::fromStdString(m_area->txtSOUKIN));
    if (m_optKIN1 && m_area->OptKIN == 1) m_optKIN1->setChecked(true);
    if (auto* view = child<GridView>(m_window, {"GridKaimeLst"})) {
        view->gridModel()->refresh();
        view->applySizes();
        FitColumnsIntoView(*view);
    }
}

bool KaimeListPort::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && m_area->voteBusy()) {
        // The close waits for the vote, as the box says (the box does not hold the vote): the
        // vote's handler holds the window's close, which is carried out once the vote has ended
        // and its end box is answered.
        event->ignore();
        MsgInfo(kVoteRunningMessage);
        if (m_window && WindowCloseGuard::busy(m_window)) return false;
        return true;
    }
    if (watched == m_txtKIN && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_cmdKIN) {
            m_cmdKIN->setFocus();
            return true;
        }
    }
    if (watched == m_txtKIN && event->type() == QEvent::FocusIn) {
        // Queued: a click sets the cursor after the focus has arrived.
        QMetaObject::invokeMethod(m_txtKIN.data(), &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    if ((watched == m_txtKIN || watched == m_txtSOUKIN) && event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QLineEdit*>(watched);
        std::string text = box->text().toStdString();
        std::erase(text, ',');
        box->setText(QString::fromStdString(text));
    }
    // The labels' double-clicks may show a box: the window is not closed under it.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName().startsWith("lblRaceInfo_")) {
        WindowCloseGuard::Busy busy(m_window);
        lblRaceInfo_DblClick(watched->objectName().back().digitValue());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched->inherits("QLabel")) {
        WindowCloseGuard::Busy busy(m_window);
        m_area->lblGOSEIO_DblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void KaimeListPort::KaimeCls() {
    ensureConnected();
    run([this] { m_area->KaimeCls(); });
}

bool KaimeListPort::CombiDisp() {
    ensureConnected();
    int32_t found = 0;
    run([&] { m_area->CombiDisp(found); });
    return found != 0;
}

LeaveSave KaimeListPort::CombiSave() {
    ensureConnected();
    return m_area->CombiSave();
}

void KaimeListPort::cmdFIX_Click() {
    ensureConnected();
    // The host hands out a pending single-horse type once: a second take shows the panel's type.
    const int first = m_host.takeBetType();
    const int panelType = m_host.takeBetType();
    m_area->ForceSiki = first != panelType ? static_cast<int16_t>(first + 1) : 0;
    const bool multi = m_host.exactaBothWays();
    run([&] { m_area->cmdFIX_Click({m_host.combinationText(), panelType, multi ? 1 : -1, multi}); });
}

void KaimeListPort::CalcTotals() {
    ensureConnected();
    run([this] {
        m_area->CalcGOSEIO();
        m_area->CalcKONYUSU();
        m_area->CalcKONYUKEI();
        m_area->CalcHARASYUKEI();
    });
}

void KaimeListPort::cmdBUYINS_Click(bool silent) {
    ensureConnected();
    m_area->BuyInsSilent = silent ? 1 : 0;
    run([this] { m_area->cmdBUYINS_Click(); });
}

void KaimeListPort::GridKaimeLstAdj() {
    ensureConnected();
    run([this] { m_area->GridKaimeLstAdj(); });
}

void KaimeListPort::OzetcUpdate() {
    ensureConnected();
    run([this] { m_area->OzetcUpdate(); });
}

void KaimeListPort::SetRaceOZGrid(const std::vector<OddsKaimeRec>& picked) {
    ensureConnected();
    run([&] { m_area->SetRaceOZGrid(picked); });
}

void KaimeListPort::ResetSortModes(bool betTypeToo) {
    m_area->resetSortModes(betTypeToo);
}

void KaimeListPort::contestOffer() {
    ContestOffer();
}

void KaimeListPort::showKeypad() {
    QRect part;
    QWidget* field = frmCalc::fieldOf(m_window, part);
    frmCalc keypad(field, m_window, part);
    keypad.exec();
}

void KaimeListPort::focusAmountBox() {
    if (m_txtKIN) m_txtKIN->setFocus();
}
void KaimeListPort::focusAmountButton() {
    if (m_cmdKIN) m_cmdKIN->setFocus();
}
void KaimeListPort::focusBalanceBox() {
    if (m_txtSOUKIN) m_txtSOUKIN->setFocus();
}

void InstallKaimeListPort(OddsGridSource* odds, TextMeasurer* measurer, IpatVoteRunner* runner) {
    if (!odds || !measurer) {
        SetPurchaseListFactory({});
        return;
    }
    SetPurchaseListFactory(
        [odds, measurer, runner](BetWindowHost& host) -> std::unique_ptr<PurchaseListPort> {
            return std::make_unique<KaimeListPort>(host, *odds, *measurer, runner);
        });
}

}  // namespace kestrova
