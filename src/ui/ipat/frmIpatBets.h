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

// What the per-bet question shows: its text, the pass's bets (one line each), the receipt number
// known so far, the bet count IPAT's receipt stated (-1: none) and the ticks to start from (empty:
// none ticked).
struct BetQuestion {
    std::string text;
    std::vector<std::string> bets;
    std::string receipt;
    int counted = -1;
    std::vector<bool> ticked;
};

// "IPAT投票の確認": the question, the pass's bets each with a tick, the count line ("受付 K件 /
// 送信 N件", how many are ticked) and the receipt number.
class frmIpatBets : public QDialog {
    Q_OBJECT
public:
    explicit frmIpatBets(const BetQuestion& question, QWidget* parent = nullptr);
    BetChoice choice() const;

    QListWidget* list() const { return lstBets; }
    QLineEdit* receiptBox() const { return txtUkeNo; }
    QLabel* countLine() const { return lblCount; }

    // The count line: "受付 K件 / 送信 N件　チェック M件" (without a stated count "送信 N件　チェック M件").
    static std::string CountText(int counted, int sent, int ticked);

private:
    void showCount();

    int m_counted;
    QLabel* lblCount = nullptr;
    QLabel* lblMSG = nullptr;
    QListWidget* lstBets = nullptr;
    QLineEdit* txtUkeNo = nullptr;
};

// Asks which bets of the pass were bought: the dialog, or the answerer a test installed.
using BetChooser = std::function<BetChoice(const BetQuestion& question)>;
BetChoice ChooseBoughtBets(const BetQuestion& question);
// Installs an answerer in place of the dialog; an empty one restores the dialog.
void SetBetChooser(BetChooser chooser);

}  // namespace kestrova
