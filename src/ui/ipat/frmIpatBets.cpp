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
BetChooser& chooser() {
    static BetChooser c;
    return c;
}
}  // namespace

frmIpatBets::frmIpatBets(const std::string& text, const std::vector<std::string>& bets, const std::string& receipt,
                         QWidget* parent)
    : QDialog(parent) {
    AppLog.InfoLog("frmIpatBets:Form_Load");
    setWindowTitle(QStringLiteral("IPAT投票の確認"));
    lblMSG = new QLabel(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblMSG->setWordWrap(true);
    lstBets = new QListWidget(this);
    for (const auto& b : bets) {
        auto* item = new QListWidgetItem(QString::fromStdString(b), lstBets);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    txtUkeNo = new QLineEdit(QString::fromStdString(receipt), this);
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
    layout->addLayout(receiptRow);
    layout->addWidget(buttons);
    resize(460, 520);
}

BetChoice frmIpatBets::choice() const {
    BetChoice c;
    c.answered = result() == QDialog::Accepted;
    for (int k = 0; k < lstBets->count(); ++k) c.bought.push_back(lstBets->item(k)->checkState() == Qt::Checked);
    c.receipt = txtUkeNo->text().trimmed().toStdString();
    return c;
}

BetChoice ChooseBoughtBets(const std::string& text, const std::vector<std::string>& bets, const std::string& receipt) {
    if (chooser()) return chooser()(text, bets, receipt);
    frmIpatBets dialog(text, bets, receipt);
    dialog.exec();
    return dialog.choice();
}

void SetBetChooser(BetChooser c) { chooser() = std::move(c); }

}  // namespace kestrova
