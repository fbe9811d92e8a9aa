#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kestrova {

// The user's answer about a pass of which only some bets may have been bought: a tick per bet
// (in the pass's order) and IPAT's receipt number; `answered` false when the user cancelled.
struct BetChoice {
    bool answered = false;
    std::vector<bool> bought;
    std::string receipt;
};

// "IPAT投票の確認": the question, the pass's bets each with a tick, and the receipt number.
class frmIpatBets : public QDialog {
    Q_OBJECT
public:
    frmIpatBets(const std::string& text, const std::vector<std::string>& bets, const std::string& receipt,
                QWidget* parent = nullptr);
    BetChoice choice() const;

    QListWidget* list() const { return lstBets; }
    QLineEdit* receiptBox() const { return txtUkeNo; }

private:
    QLabel* lblMSG = nullptr;
    QListWidget* lstBets = nullptr;
    QLineEdit* txtUkeNo = nullptr;
};

// Asks which bets of the pass were bought: the dialog, or the answerer a test installed.
using BetChooser = std::function<BetChoice(const std::string& text, const std::vector<std::string>& bets,
                                           const std::string& receipt)>;
BetChoice ChooseBoughtBets(const std::string& text, const std::vector<std::string>& bets, const std::string& receipt);
// Installs an answerer in place of the dialog; an empty one restores the dialog.
void SetBetChooser(BetChooser chooser);

}  // namespace kestrova
