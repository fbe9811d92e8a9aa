#include "ui/purchase/PurchasePanel.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tfjv/ContestEntry.h"
#include "ui/common/GridView.h"
#include "ui/purchase/ListClicks.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova {

namespace {
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}
}  // namespace

PurchasePanel::PurchasePanel(Grid& grid, OddsGridSource& odds, TextMeasurer& measurer, Callbacks callbacks,
                             QWidget* mainWindow, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_mainWindow(mainWindow) {
    setObjectName("PurchasePanel");
    m_area = std::make_unique<PurchaseArea>(*this, grid, odds, measurer);
    GridKaimeLst = new GridView(grid, this);
    GridKaimeLst->setObjectName("GridKaimeLst");
    // Drawn in the font its column widths are measured in.
    GridKaimeLst->setFont(QFont(QString::fromStdString(grid.fontName()), grid.fontSize()));
    ConnectListClicks(GridKaimeLst, this, *m_area,
                      [this](const std::function<void()>& action) { run(action); });

    lblGOSEIO = label(this, "lblGOSEIO");
    lblKAIKITAI = label(this, "lblKAIKITAI");
    lblKONYUSU = label(this, "lblKONYUSU");
    lblKONYUKEI = label(this, "lblKONYUKEI");
    lblHARAIKEI = label(this, "lblHARAIKEI");
    lblSYUSHI = label(this, "lblSYUSHI");
    lblFTENSU = label(this, "lblFTENSU");
    for (QLabel* l : {lblGOSEIO, lblKONYUKEI}) l->installEventFilter(this);
    auto* figures = new QHBoxLayout;
    for (QLabel* l : {lblGOSEIO, lblKAIKITAI, lblKONYUSU, lblKONYUKEI, lblHARAIKEI, lblSYUSHI})
        figures->addWidget(l);
    figures->addStretch();

    // Amounts.
    auto* amounts = new QGroupBox(this);
    auto* al = new QGridLayout(amounts);
    txtKIN = new QLineEdit(amounts);
    txtKIN->setObjectName("txtKIN");
    txtKIN->setMaxLength(4);
    txtKIN->installEventFilter(this);
    txtSOUKIN = new QLineEdit(amounts);
    txtSOUKIN->setObjectName("txtSOUKIN");
    txtSOUKIN->installEventFilter(this);
    OptKIN[0] = new QRadioButton("同一金額", amounts);
    OptKIN[0]->setToolTip("１点あたりの金額を設定");
    OptKIN[1] = new QRadioButton("払戻均等", amounts);
    OptKIN[1]->setToolTip("予算金額を設定");
    OptKIN[0]->setChecked(true);
    cmdKIN = button("cmdKIN", "買い目に  金額セット", [this] { m_area->cmdKIN_Click(); });
    cmdSOUKIN = button("cmdSOUKIN", "賭け金セット", [this] { m_area->cmdSOUKIN_Click(); });
    for (int i = 0; i < 3; ++i)
        cmdCalc[i] = button(i == 0   ? "cmdCalc_0"
                            : i == 1 ? "cmdCalc_1"
                                     : "cmdCalc_2",
                            "⌨", [this, i] { m_area->cmdCalc_Click(i); });
    al->addWidget(OptKIN[0], 0, 0);
    al->addWidget(OptKIN[1], 0, 1);
    al->addWidget(txtKIN, 1, 0);
    al->addWidget(new QLabel("00円", amounts), 1, 1);
    al->addWidget(cmdCalc[2], 1, 2);
    al->addWidget(cmdKIN, 1, 3);
    al->addWidget(new QLabel("IPAT残高(想定額)", amounts), 2, 0);
    al->addWidget(txtSOUKIN, 2, 1);
    al->addWidget(new QLabel("00円", amounts), 2, 2);
    al->addWidget(cmdSOUKIN, 2, 3);

    // Odds filter.
    auto* filter = new QGroupBox("オッズフィルター", this);
    auto* fl = new QHBoxLayout(filter);
    lblOZF[0] = label(filter, "lblOZF_0");
    lblOZF[1] = label(filter, "lblOZF_1");
    cmdOZF = button("cmdOZF", "実行", [this] { m_area->cmdOZF_Click(); });
    cmdOZF->setToolTip("買い目リストに対してオッズフィルターを実行します。");
    cmdOZFSKBT = button("cmdOZFSKBT", "式別毎", [this] { m_area->cmdOZFSKBT_Click(); });
    cmdOZFSKBT->setToolTip("環境設定画面で式別毎に設定したオッズフィルターを実行します。");
    fl->addWidget(lblOZF[0]);
    fl->addWidget(cmdCalc[0]);
    fl->addWidget(new QLabel("～", filter));
    fl->addWidget(lblOZF[1]);
    fl->addWidget(cmdCalc[1]);
    fl->addWidget(new QLabel("点数：", filter));
    fl->addWidget(lblFTENSU);
    fl->addWidget(cmdOZF);
    fl->addWidget(cmdOZFSKBT);

    auto* commands = new QHBoxLayout;
    cmdDEL = button("cmdDEL", "削除の実行", [this] { m_area->cmdDEL_Click(); });
    cmdAllCls = button("cmdAllCls", "買い目全削除", [this] { m_area->cmdAllCls_Click(); });
    cmdCombiSave = button("cmdCombiSave", "買い目の保存", [this] { m_area->cmdCombiSave_Click(); });
    cmdCombiDisp = button("cmdCombiDisp", "買い目の表示", [this] { m_area->cmdCombiDisp_Click(); });
    cmdBUYINS = button("cmdBUYINS", "投票済表示", [this] { m_area->cmdBUYINS_Click(); });
    cmdBUYCLS = button("cmdBUYCLS", "投票済クリア", [this] { m_area->cmdBUYCLS_Click(); });
    cmdIpatSim = button("cmdIpatSim", "シミュレーション投票", [this] { m_area->cmdIpatSim_Click(); });
    cmdIpatGo = button("cmdIpatGo", "IPAT投票", [this] {
        if (m_callbacks.voteRunner) m_area->cmdIpatGo_Click(*m_callbacks.voteRunner);
    });
    cmdIpatGo->setEnabled(m_callbacks.voteRunner != nullptr);
    for (QPushButton* b :
         {cmdDEL, cmdAllCls, cmdCombiSave, cmdCombiDisp, cmdBUYINS, cmdBUYCLS, cmdIpatSim, cmdIpatGo})
        commands->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GridKaimeLst, 1);
    layout->addLayout(figures);
    auto* lower = new QHBoxLayout;
    lower->addWidget(amounts);
    lower->addWidget(filter);
    layout->addLayout(lower);
    layout->addLayout(commands);
    refresh();
}

PurchasePanel::~PurchasePanel() = default;

QPushButton* PurchasePanel::button(const char* name, const char* text, std::function<void()> action) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { run(action); });
    return b;
}

void PurchasePanel::run(const std::function<void()>& action) {
    m_area->txtKIN = txtKIN->text().toStdString();
    m_area->txtSOUKIN = txtSOUKIN->text().toStdString();
    m_area->OptKIN = OptKIN[1]->isChecked() ? 1 : 0;
    action();
    refresh();
}

void PurchasePanel::refresh() {
    const KaimeCaptions& c = m_area->captions();
    lblGOSEIO->setText(QString::fromStdString(c.lblGOSEIO));
    lblKAIKITAI->setText(QString::fromStdString(c.lblKAIKITAI));
    lblKAIKITAI->setStyleSheet(c.kaikitaiRed ? "color: rgb(255,0,0);" : "color: rgb(0,0,0);");
    lblKONYUSU->setText(QString::fromStdString(c.lblKONYUSU));
    lblKONYUKEI->setText(QString::fromStdString(c.lblKONYUKEI));
    lblHARAIKEI->setText(QString::fromStdString(c.lblHARAIKEI));
    lblSYUSHI->setText(QString::fromStdString(c.lblSYUSHI));
    lblFTENSU->setText(QString::fromStdString(c.lblFTENSU));
    for (size_t i = 0; i < 2; ++i) lblOZF[i]->setText(QString::fromStdString(m_area->lblOZF[i]));
    txtKIN->setText(QString::fromStdString(m_area->txtKIN));
    txtSOUKIN->setText(QString::fromStdString(m_area->txtSOUKIN));
    OptKIN[m_area->OptKIN == 1 ? 1 : 0]->setChecked(true);
    GridKaimeLst->gridModel()->refresh();
    GridKaimeLst->applySizes();
}

bool PurchasePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtKIN && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdKIN->setFocus();
            return true;  // the key is swallowed
        }
    }
    if (watched == txtKIN && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtKIN, "selectAll", Qt::QueuedConnection);
    if ((watched == txtKIN || watched == txtSOUKIN) && event->type() == QEvent::FocusOut) {
        m_area->txtKIN = txtKIN->text().toStdString();
        m_area->txtSOUKIN = txtSOUKIN->text().toStdString();
        if (watched == txtKIN)
            m_area->txtKIN_LostFocus();
        else
            m_area->txtSOUKIN_LostFocus();
        txtKIN->setText(QString::fromStdString(m_area->txtKIN));
        txtSOUKIN->setText(QString::fromStdString(m_area->txtSOUKIN));
    }
    if ((watched == lblGOSEIO || watched == lblKONYUKEI) && event->type() == QEvent::MouseButtonDblClick) {
        m_area->lblGOSEIO_DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

std::string PurchasePanel::raceKey() const {
    return m_callbacks.raceKey ? m_callbacks.raceKey() : std::string();
}

void PurchasePanel::compactHorseTable() {
    if (m_callbacks.compactHorseTable) m_callbacks.compactHorseTable();
}

void PurchasePanel::drawBuyInsButton(bool highlight) {
    cmdBUYINS->setStyleSheet(highlight ? "background-color: rgb(255,0,0); color: white; font-weight: bold;"
                                       : "");
}

void PurchasePanel::contestOffer() {
    ContestOffer();
}

void PurchasePanel::showKeypad() {
    QRect part;
    QWidget* field = frmCalc::fieldOf(this, part);
    frmCalc keypad(field, this, part);
    keypad.exec();
}

void PurchasePanel::focusAmountBox() {
    txtKIN->setFocus();
}
void PurchasePanel::focusAmountButton() {
    cmdKIN->setFocus();
}
void PurchasePanel::focusBalanceBox() {
    txtSOUKIN->setFocus();
}

}  // namespace kestrova
