// The horse table's clicks: header sorts, ticks, horse checks and comments, the axis and My
// information, and the mark menu.
#include "bet/HorseTable.h"
#include "bet/HorseTableRules.h"
#include "core/DialogSeams.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/AxisHorseFile.h"
#include "racefiles/RedrawPause.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/GridView.h"

namespace kestrova {

void frmKaime::GridSBH_HeaderClick(int col) {
    if (busy()) return;
    try {
        if (HeaderSort(m_sbh, col, m_sortFlags)) m_gridSBH->scrollToTop();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmKaime:GridSBH_Click", e.what());
    }
}

void frmKaime::GridSBH_Click(int r, int c) {
    if (busy() || r < 1 || r >= m_sbh.rows()) return;
    WindowCloseGuard::Busy handler(this);  // its boxes let events run
    try {
        RedrawPause pause(m_sbh);
        if (c == sbh::kName) {
            if (Trim(m_sbh.text(r, sbh::kHorse)).empty()) return;
            if (!IsChecked(m_sbh, r)) {
                SetChecked(m_sbh, r, true);
                return;
            }
            const std::string comment = Trim(m_sbh.text(r, sbh::kComment));
            if (comment.empty()) {
                SetChecked(m_sbh, r, false);
            } else if (MsgQuestion(UncheckQuestion(comment), kProductName) == mb::kResultYes) {
                SetChecked(m_sbh, r, false);
                m_sbh.setText(r, sbh::kComment, "");
            }
        } else if (c == sbh::kAxis) {
            if (m_sbh.text(r, sbh::kAxis) != "軸" || !DataForm) return;
            Grid* axis = nullptr;
            DataForm->SetGridData(grid_id::TRQ, axis);
            if (!axis) return;
            const auto order = ParseWholeNumber(m_sbh.text(r, sbh::kOrder), 0, 99);
            if (!order) return;
            const std::string two = std::to_string(100 + *order).substr(1);
            const std::string key = m_sbh.text(r, sbh::kRaceKey1) + m_sbh.text(r, sbh::kRaceKey2) + two;
            std::vector<std::string> texts;  // copied first: a box lets events run
            for (int ar = 0; ar < axis->rows(); ++ar)
                if (axis->text(ar, 0) + axis->text(ar, 1) == key) texts.push_back(AxisInfoText(axis->text(ar, 2)));
            for (const std::string& t : texts) MsgInfo(t, "Tarsel情報");
        } else if (c == sbh::kMy) {
            if (m_sbh.text(r, sbh::kMy).empty()) return;
            const std::string& order = m_sbh.text(r, sbh::kOrder);
            const int64_t n = IsNumeric(order) ? ParseWholeNumber(order, INT32_MIN, INT32_MAX).value_or(0) : r;
            if (n < 1 || n > 18) {
                LogProcError("frmKaime:GridSBH_Click", "My horse number " + std::to_string(n) + " is outside 1 to 18");
                return;
            }
            MsgInfo(AxisInfoText(MyJCmt[static_cast<size_t>(n)]), "My軸情報");
        } else if (c >= sbh::kTick1 && c <= sbh::kTick3) {
            ToggleTick(m_sbh, r, c);
        }
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmKaime:GridSBH_Click", e.what());
    }
}

void frmKaime::GridSBH_MouseDown(int r, int c, QPoint) {
    m_forceSiki = 0;
    if (busy() || r < 1 || r >= m_sbh.rows()) return;
    WindowCloseGuard::Busy handler(this);  // the comment box and the mark menu let events run
    try {
        if (c == sbh::kName) {
            if (Trim(m_sbh.text(r, sbh::kHorse)).empty()) return;
            const std::string answer =
                InputBox(CommentPrompt(r, m_sbh.text(r, sbh::kName)), "馬チェックコメント入力",
                         Trim(m_sbh.text(r, sbh::kComment)));
            const std::string comment = CvZenSymbol(Trim(answer));
            m_sbh.setText(r, sbh::kComment, comment);
            if (!comment.empty()) SetChecked(m_sbh, r, true);
        } else if (c >= sbh::kTick1 && c <= sbh::kTick3) {
            if (!RowHasHorse(m_sbh, r)) {
                m_sbh.setText(r, c, "");
                return;
            }
            const int chosen = PopupMenu("印メニュー", {"全てクリア", "単勝買い目セット", "複勝買い目セット"});
            if (chosen == 0) {
                RedrawPause pause(m_sbh);
                for (int row = 1; row < m_sbh.rows(); ++row) m_sbh.setText(row, c, "");
            } else if (chosen == 1 || chosen == 2) {
                const std::string horse = MenuBetHorse(m_sbh, r);
                if (horse.empty()) return;
                m_forceSiki = static_cast<int16_t>(chosen);
                m_txtKumi2 = horse;
                cmdFIX_Click();
                m_txtKumi2.clear();
            }
        }
        m_gridSBH->setFocus();
        m_sbh.setRow(r);
        m_sbh.setCol(c);
    } catch (const std::exception& e) {
        m_txtKumi2.clear();
        SetMousePointer(1);
        LogProcError("frmKaime:GridSBH_MouseDown", e.what());
    }
}

}  // namespace kestrova
