#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kestrova {

class SelectionEngine;

// The widgets of the selection panel over the bet window's SelectionEngine. A user's click is
// forwarded to the engine (clicked signals only, which programmatic changes do not emit), then
// every widget is redrawn from the engine's panel; nothing the engine changes comes back in as a
// click. The generated combinations are in the hidden TxtKUMI.
class SelectionPanelView : public QWidget {
    Q_OBJECT
public:
    SelectionPanelView(SelectionEngine& engine, QWidget* parent);

    // Redraws every widget from the engine's panel.
    void sync();
    // Marks the 式別 choice of bet type `siki` (0 単勝 to 7 ３連単) whose odds could not be
    // fetched: its text in the failure colour, with a tooltip; false takes the mark off.
    void markOddsFailed(int siki, bool failed);

    QRadioButton* optSiki(int i) const { return m_optSiki[i]; }
    QRadioButton* optHos(int i) const { return m_optHos[i]; }
    QRadioButton* optNagas(int code) const { return m_optNagas[code]; }
    QRadioButton* optUser(int i) const { return m_optUser[i]; }
    QCheckBox* chk(int row, int line) const { return m_chk[row - 1][line]; }
    QCheckBox* chkAll(int row) const { return m_chkAll[row - 1]; }
    QCheckBox* chkMlt() const { return m_chkMlt; }
    QCheckBox* chkUtMlt() const { return m_chkUtMlt; }
    QGroupBox* rowFrame(int row) const { return m_rowFrame[row - 1]; }
    QPushButton* cmdUser(int i) const { return m_cmdUser[i]; }
    QLabel* lblTensu() const { return m_lblTensu; }
    QPlainTextEdit* txtKumi() const { return m_txtKumi; }

    // Runs after each forwarded action, once the widgets are redrawn (the window counts engine calls).
    void setAfterAction(std::function<void()> after) { m_after = std::move(after); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A row without a title keeps the room of one, measured in the font and style it is drawn
    // in: the panel has one height whatever the rows' titles.
    void keepTitleRoom();
    void forward(const std::function<void()>& action);

    SelectionEngine& m_engine;
    std::array<QRadioButton*, 8> m_optSiki{};
    std::array<QRadioButton*, 4> m_optHos{};
    std::array<QRadioButton*, 8> m_optNagas{};
    std::array<QRadioButton*, 5> m_optUser{};
    std::array<std::array<QCheckBox*, 18>, 3> m_chk{};
    std::array<std::array<QLabel*, 18>, 3> m_lbl{};
    std::array<QCheckBox*, 3> m_chkAll{};
    std::array<QGroupBox*, 3> m_rowFrame{};
    std::array<QPushButton*, 2> m_cmdUser{};
    QCheckBox* m_chkMlt = nullptr;
    QCheckBox* m_chkUtMlt = nullptr;
    QLabel* m_lblTensu = nullptr;
    QPlainTextEdit* m_txtKumi = nullptr;
    std::function<void()> m_after;
};

}  // namespace kestrova
