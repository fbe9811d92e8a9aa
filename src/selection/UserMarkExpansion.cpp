/*
 * Turns the marks a user has put in the horse table into ticks of a formation on the selection
 * panel. cmdUSER_Click fetches the rows from the host, checks that the needed marks exist,
 * switches the panel to the bet type and to formation, and then ticks one panel row per mark
 * column. The host must be attached with setHost before that. OptUSER_Click just keeps the multi
 * box in step with the chosen option.
 */
#include "selection/UserMarkExpansion.h"

#include <stdexcept>

#include "core/Currency.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "selection/UserMarkHost.h"

namespace kestrova {

namespace {
bool marked(const std::string& cell) {
    return !Trim(cell).empty();
}

// The bet type of each user-mark option: 馬連, 馬単, ３連複, ３連単, ワイド.
constexpr int16_t kOptionSiki[5] = {siki::kUmaren, siki::kUmatan, siki::kSanrenpuku, siki::kSanrentan,
                                    siki::kWide};
}  // namespace

UserMarkExpansion::UserMarkExpansion(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

void UserMarkExpansion::OptUSER_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    if (index == 1) {
        p.setChkUtMltEnabled(true);
    } else {
        p.setChkUtMltEnabled(false);
        // Disabling alone would leave an earlier tick standing.
        p.setChkUtMlt(0);
    }
}

void UserMarkExpansion::cmdUSER_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure("cmdUSER_Click", [&] {
        if (!m_host) throw std::logic_error("no horse table attached");
        // Runs before the marks are checked, so the table is compacted even when the command then
        // stops for missing marks.
        if (index == 1) m_host->compactHorseTable();
        const std::vector<UserMarkRow> rows = m_host->userMarkRows();
        int countA = 0, countB = 0, countC = 0;
        for (const UserMarkRow& r : rows) {
            if (marked(r.mark1)) ++countA;
            if (marked(r.mark2)) ++countB;
            if (marked(r.mark3)) ++countC;
        }
        const int option = p.optUser().selectedIndex();
        if (option < 0) return;
        const int16_t siki = kOptionSiki[option];
        const bool threeHorses = siki == siki::kSanrenpuku || siki == siki::kSanrentan;
        // Each formation row in use needs at least one mark; the third column matters just for the
        // three-horse types.
        if (countA == 0 || countB == 0 || (threeHorses && countC == 0)) {
            MsgInfo("ユーザー印が未設定です。");
            return;
        }
        p.selectOptSiki(siki);
        // Passing through box makes the choice of formation a change even if formation was already
        // selected.
        p.selectOptHos(hos::kBox);
        p.selectOptHos(hos::kFormation);

        const int selected = p.optSiki().selectedIndex();
        if (selected >= siki::kUmaren && selected <= siki::kSanrentan) {
            const bool rowThree = selected == siki::kSanrenpuku || selected == siki::kSanrentan;
            for (size_t r = 0; r < rows.size(); ++r) {
                const UserMarkRow& row = rows[r];
                const bool anyMark =
                    marked(row.mark1) || marked(row.mark2) || (rowThree && marked(row.mark3));
                m_host->walkHorseTable(static_cast<int>(r) + 1, anyMark);
                // A marked row whose number is not numeric is skipped silently, while a number
                // outside 1 to kRowLines is logged; the rows after it are still processed.
                if (!anyMark || !IsNumeric(row.horseNumber)) continue;
                const auto number = ParseWholeNumber(row.horseNumber, 1, kRowLines);
                if (!number) {
                    AppLog.ErrorLog("frmKaime:cmdUSER_Click<<horse number out of range: " + row.horseNumber +
                                    ">>");
                    continue;
                }
                const int line = static_cast<int>(*number) - 1;
                if (marked(row.mark1)) p.setChk(1, line, 1);
                if (marked(row.mark2)) p.setChk(2, line, 1);
                if (rowThree && marked(row.mark3)) p.setChk(3, line, 1);
            }
        }
        if (index == 1) m_host->cmdFIX_Click();
    });
}

}  // namespace kestrova
