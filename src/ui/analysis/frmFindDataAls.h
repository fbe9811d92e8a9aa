#pragma once

#include <QWidget>
#include <array>
#include <string>

class QComboBox;
class QLabel;
class QToolButton;

namespace kestrova {

class QtWindowRegistry;
class frmDG;

// The analysis data search window "分析データ検索": a meeting day picked from the toolbar and six
// conditions of an item, a comparison and a mark. The search and the save of its result are not
// built (their buttons do nothing) and no window opens it yet. Deletes itself when closed.
class frmFindDataAls : public QWidget {
    Q_OBJECT
public:
    frmFindDataAls(QtWindowRegistry& windows, frmDG& store);

    QToolButton* Kaisai() const { return m_kaisai; }
    QLabel* lblKISAIBI() const { return m_lblKisaibi; }
    QComboBox* cmbDATA(int i) const { return m_cmbData[i]; }
    QComboBox* cmbCOND(int i) const { return m_cmbCond[i]; }
    QComboBox* cmbSGN(int i) const { return m_cmbSgn[i]; }
    const std::string& chosenDate() const { return m_date; }

    void ToBar1_ButtonMenuClick(const QString& key, const QString& text);
    void cmdCLS_Click(int index);
    void cmdAllCls_Click();

private:
    void InitF(frmDG& store);
    void clearGroup(int index);

    QToolButton* m_kaisai = nullptr;
    QLabel* m_lblKisaibi = nullptr;
    std::array<QComboBox*, 6> m_cmbData{};
    std::array<QComboBox*, 6> m_cmbCond{};
    std::array<QComboBox*, 6> m_cmbSgn{};
    std::string m_date;
};

}  // namespace kestrova
