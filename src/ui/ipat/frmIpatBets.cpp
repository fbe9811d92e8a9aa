/*
 * Puts the question about a partly bought pass to the user and returns the ticks and the receipt
 * number. ChooseBoughtBets is the way in: an installed answerer replies directly, otherwise the
 * dialog is built from the BetQuestion, run modally and read once it has closed. The ticks are
 * kept only in the list items, so the count line and the answer are both worked out from the list.
 */
#include "ui/ipat/frmIpatBets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/SsLogging.h"

namespace kestrova {

namespace {
// A local static is built on first use, so installing an answerer does not depend on the order in
// which globals are initialised. Empty means the dialog is used.
BetChooser& chooser() {
    static BetChooser c;
    return c;
}
}  // namespace

frmIpatBets::frmIpatBets(const BetQuestion& question, QWidget* parent) : QDialog(parent), m_counted(question.counted) {
    AppLog.InfoLog("frmIpatBets:Form_Load");
    setWindowTitle(QStringLiteral("IPAT投票の確認"));
    lblMSG = new QLabel(QString::fromStdString(question.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                        this);
    lblMSG->setWordWrap(true);
    lstBets = new QListWidget(this);
    for (size_t k = 0; k < question.bets.size(); ++k) {
        auto* item = new QListWidgetItem(QString::fromStdString(question.bets[k]), lstBets);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // `ticked` may be shorter than `bets` or empty; bets beyond its end start unticked.
        const bool ticked = k < question.ticked.size() && question.ticked[k];
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    lblCount = new QLabel(this);
    showCount();
    // Connected only now because setCheckState above already emits itemChanged, and showCount
    // would then use lblCount before it exists.
    connect(lstBets, &QListWidget::itemChanged, this, [this] { showCount(); });
    txtUkeNo = new QLineEdit(QString::fromStdString(question.receipt), this);
    txtUkeNo->setMaxLength(12);
    auto* receiptRow = new QHBoxLayout;
    receiptRow->addWidget(new QLabel(QStringLiteral("受付番号"), this));
    receiptRow->addWidget(txtUkeNo);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ｏ Ｋ"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMSG);
    layout->addWidget(lstBets, 1);
    layout->addWidget(lblCount);
    layout->addLayout(receiptRow);
    layout->addWidget(buttons);
    resize(460, 520);
}

std::string frmIpatBets::CountText(int counted, int sent, int ticked) {
    std::string text = "送信 " + std::to_string(sent) + "件";
    if (counted >= 0) text = "受付 " + std::to_string(counted) + "件 / " + text;
    return text + "　チェック " + std::to_string(ticked) + "件";
}

void frmIpatBets::showCount() {
    int ticked = 0;
    for (int k = 0; k < lstBets->count(); ++k) ticked += lstBets->item(k)->checkState() == Qt::Checked ? 1 : 0;
    lblCount->setText(QString::fromStdString(CountText(m_counted, lstBets->count(), ticked)));
}

// Ticks and receipt are filled in after a cancel too, so `answered` has to be looked at first. The
// receipt is trimmed but not checked for digits here.
BetChoice frmIpatBets::choice() const {
    BetChoice c;
    c.answered = result() == QDialog::Accepted;
    for (int k = 0; k < lstBets->count(); ++k) c.bought.push_back(lstBets->item(k)->checkState() == Qt::Checked);
    c.receipt = txtUkeNo->text().trimmed().toStdString();
    return c;
}

BetChoice ChooseBoughtBets(const BetQuestion& question) {
    if (chooser()) return chooser()(question);
    frmIpatBets dialog(question);
    dialog.exec();
    return dialog.choice();
}

void SetBetChooser(BetChooser c) { chooser() = std::move(c); }

}  // namespace kestrova
