/*
 * Carries out the amount commands of the purchase list: it checks the typed budget, spreads it
 * over the rows and refreshes the totals. A balance can first be turned into a budget, which only
 * fills the amount box; the rows change when the amount command runs. Equal payout uses the
 * synthetic odds left in m_captions.GOSEIO by CalcGOSEIO, so that figure must be up to date.
 * Keypad entries travel through the Calc globals, with CalcValue[2] doubling as the cancel signal.
 */
#include <exception>

#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "purchase/AmountRules.h"
#include "purchase/CalcPad.h"
#include "purchase/CommandTrap.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

using namespace kaime;

namespace {
// The same limit is applied to the box in cmdKIN_Click and to the computed budget in
// cmdSOUKIN_Click, so a budget put into the box is accepted there.
constexpr int64_t kMaxAmount = 9999;        // the amount box: hundreds of yen
constexpr int64_t kMaxBalance = 999999999;  // the balance box: hundreds of yen

const char* const kNoList = "有効な買い目がありません。";
const char* const kEnterAmount = "金額を入力して下さい。";
const char* const kDigitsOnly = "数字を入力して下さい。";

// Leaves all other characters as typed; judging them is left to ReadWholeInput when a command
// runs.
std::string withoutCommas(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    return out;
}
}  // namespace

void PurchaseArea::cmdKIN_Click() {
    AppLog.TraceLog("frmKaime:cmdKIN_Click");
    TrapCommand("cmdKIN_Click", [&] {
        if (isEmpty()) {
            MsgInfo(kNoList);
            return;
        }
        const WholeInput in = ReadWholeInput(txtKIN, 1, kMaxAmount);
        if (in.kind == WholeInput::Empty) {
            MsgInfo(kEnterAmount);
            m_host.focusAmountBox();
            return;
        }
        if (in.kind == WholeInput::NotNumber) {
            MsgInfo(kDigitsOnly);
            // Only text that is not a number is wiped; a number out of range stays in the box to
            // be corrected.
            txtKIN.clear();
            m_host.focusAmountBox();
            return;
        }
        if (in.kind == WholeInput::OutOfRange) {
            MsgInfo("金額が正しくありません。\r\n1～9999(00円)の範囲で入力して下さい。");
            m_host.focusAmountBox();
            return;
        }
        // Asked after the input checks and before the first change, so neither m_kinYen nor the
        // rows are touched while a vote runs.
        if (refuseWhileVoting()) return;
        // The box holds hundreds of yen and the rows hold yen: 12 becomes 1200.
        m_kinYen = Currency::fromInt(in.value * 100);
        Currency sum;
        if (OptKIN == 0)
            SetDouitsu();
        else
            sum = SetHaKinto();
        CalcKONYUKEI();
        // Stakes are rounded row by row, so their sum can miss the budget. Three rows at 3.0 have
        // synthetic odds of 1.0; a budget of 1000 gives 333 yen a row, rounded to 300, and a sum
        // of 900. The totals are refreshed first, so the message refers to the figure already set.
        if (OptKIN == 1 && m_kinYen != sum)
            MsgInfo(
                "入力した金額を払戻均等で計算した結果、購入額計と差異が発生しています。\r\n確認して下さい。");
    });
}

void PurchaseArea::SetDouitsu() {
    RedrawPause pause(m_grid);
    for (int r = 1; r < m_grid.rows(); ++r) {
        // Only rows in state "0" take a new stake; voted rows and the blank row of an empty list
        // are passed over.
        if (m_grid.text(r, kVoteState) != "0") continue;
        // Odds that are not a number count as 0, which makes the expected payout 0 while the stake
        // is still set.
        const Currency o = ParseCurrency(m_grid.text(r, kOdds)).value_or(Currency());
        m_grid.setText(r, kStake, FormatThousands(m_kinYen));
        m_grid.setText(r, kExpected, FormatThousands(StakeTimesOdds(m_kinYen, o)));
    }
    GridKaimeLstAdj();
}

Currency PurchaseArea::SetHaKinto() {
    // Taken once, since the loop changes stakes and not odds, and the synthetic odds depend on the
    // odds alone.
    const Currency s = m_captions.GOSEIO;
    Currency sum;
    RedrawPause pause(m_grid);
    for (int r = 1; r < m_grid.rows(); ++r) {
        if (m_grid.text(r, kVoteState) != "0") continue;
        // Without usable odds the value is 0, for which EqualPayoutStake returns the minimum of
        // 100 yen; such rows add to the sum although they have no share in the payout.
        const Currency o = CellOdds(m_grid.text(r, kOdds)).value_or(Currency());
        const Currency stake = EqualPayoutStake(m_kinYen, s, o);
        m_grid.setText(r, kStake, FormatThousands(stake));
        m_grid.setText(r, kExpected, FormatThousands(StakeTimesOdds(stake, o)));
        sum += stake;
    }
    GridKaimeLstAdj();
    return sum;
}

void PurchaseArea::cmdSOUKIN_Click() {
    AppLog.TraceLog("frmKaime:cmdSOUKIN_Click");
    TrapCommand("cmdSOUKIN_Click", [&] {
        const WholeInput in = ReadWholeInput(txtSOUKIN, 1, kMaxBalance);
        if (in.kind == WholeInput::Empty) {
            MsgInfo(kEnterAmount);
            m_host.focusBalanceBox();
            return;
        }
        if (in.kind == WholeInput::NotNumber) {
            MsgInfo(kDigitsOnly);
            txtSOUKIN.clear();
            m_host.focusBalanceBox();
            return;
        }
        if (in.kind == WholeInput::OutOfRange) {
            MsgInfo("IPAT残高(想定額)が正しくありません。\r\n1～999999999(00円)の範囲で入力して下さい。");
            m_host.focusBalanceBox();
            return;
        }
        const Currency s = m_captions.GOSEIO;
        // BudgetFromBalance divides by this figure, so zero has to be stopped here.
        if (s == Currency()) {
            MsgInfo("買い目あるいはオッズがない為、セットできません。");
            return;
        }
        // Switches cmdKIN_Click to equal payout, and stays set even if the budget is refused
        // below.
        OptKIN = 1;
        const Currency m = BudgetFromBalance(KMKEISU, Currency::fromInt(in.value), s);
        // The budget is rounded to whole hundreds, so anything under 50 yen arrives here as 0.
        if (m <= Currency()) {
            MsgInfo("予算が１００円未満になりました。\r\n確認して下さい。");
        } else if (m > Currency::fromInt(kMaxAmount)) {
            MsgInfo("予算が999,900円を超える為、セットできません。\r\n確認して下さい。");
        } else {
            txtKIN = std::to_string(m.wholePart());
        }
    });
}

void PurchaseArea::txtKIN_LostFocus() {
    txtKIN = withoutCommas(txtKIN);
}
void PurchaseArea::txtSOUKIN_LostFocus() {
    txtSOUKIN = withoutCommas(txtSOUKIN);
}

void PurchaseArea::cmdCalc_Click(int index) {
    AppLog.TraceLog("frmKaime:cmdCalc_Click");
    if (refuseWhileVoting()) return;
    TrapCommand("cmdCalc_Click", [&] {
        // Tells the keypad which position slot to write when it closes.
        CalcPosIndex = static_cast<int16_t>(index);
        if (index == 0 || index == 1) {
            CalcMode = 2;
            // The upper limit matches the six digits that the keypad takes in mode 2; a bound
            // outside the range, or not a whole number, starts at 1.
            const auto bound = ParseWholeNumber(lblOZF[static_cast<size_t>(index)], 1, 999999);
            CalcValue[2] = bound ? static_cast<int32_t>(*bound) : 1;
            // The result is read right after this call, so showKeypad() has to return only once
            // the keypad has closed.
            m_host.showKeypad();
            if (CalcValue[2] == -1) {
                // The signal is reset at once; left at -1 it would make the next confirmed entry
                // of another mode look cancelled.
                CalcValue[2] = 1;
                return;
            }
            lblOZF[static_cast<size_t>(index)] = std::to_string(CalcValue[2]);
            // The number of rows inside the bounds depends on the bound just changed.
            CalcKONYUSU();
            return;
        }
        CalcMode = 0;
        m_host.showKeypad();
        // The amount box uses slot 0 for its value, but a cancel is still reported in slot 2.
        if (CalcValue[2] == -1) {
            CalcValue[2] = 1;
            return;
        }
        txtKIN = std::to_string(CalcValue[0]);
        m_host.focusAmountButton();
    });
}

}  // namespace kestrova
