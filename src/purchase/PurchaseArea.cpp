/*
 * Manages the purchase list grid: it adds rows with their odds, rereads odds, reacts to clicks and
 * keeps the captions in step. New rows come from combination lines, whose odds are looked up
 * through an OddsIndex, or from picks that bring their own. The grid is the only store of the
 * rows, so the figures are recomputed from cell texts; after a change the matching Calc method
 * must run, above all CalcGOSEIO, whose result the stake commands use. A vote state of "0" marks a
 * row as still open to change, and commands that would disturb a running vote ask
 * refuseWhileVoting first.
 */
#include "purchase/PurchaseArea.h"

#include <algorithm>
#include <exception>

#include "bet/PurchaseListPort.h"
#include "core/GridHelpers.h"
#include "core/KumiText.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "purchase/AmountRules.h"
#include "purchase/CalcPad.h"
#include "purchase/CommandTrap.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

using namespace kaime;

namespace {
// The position in this table is the column number, so the order has to follow the column
// constants.
constexpr const char* kHeaders[kColumns] = {
    "RaceKey1", "RaceKey2", "投票状態FLG", "式別CD",   "的組1",    "的組2",  "的組3", "的組4",  "的組5",
    "的組6",    "的組7",    "Ｎｏ",        "投票",     "式別",     "組合せ", "削除",  "オッズ", "人気",
    "購入額",   "払戻予定", "確定オッズ",  "払 戻 額", "収　　支", "",       "",      ""};

// A range test on column numbers: it relies on the internal keys standing before the visible
// columns and the account data after them.
bool isHidden(int col) {
    return col <= kHit7 || col >= kAccount;
}

}  // namespace

// The host, grid, odds source and measurer are kept as references and must outlive this object.
// The grid is reset at once, so rows already in it do not survive construction.
PurchaseArea::PurchaseArea(PurchaseHost& host, Grid& grid, OddsGridSource& odds, TextMeasurer& measurer)
    : m_host(host), m_odds(odds), m_measurer(measurer), m_grid(grid) {
    mKaimeLst();
}

// Shows the message itself; on true the caller has to return without changing anything.
bool PurchaseArea::refuseWhileVoting() const {
    if (!m_voteBusy) return false;
    MsgInfo(kVoteRunningMessage);
    return true;
}

void PurchaseArea::mKaimeLst() {
    InitGKLbl();
    RedrawPause pause(m_grid);
    m_grid.setFont("ＭＳ Ｐゴシック", 9);
    // One header row and one blank row make up the empty list; firstTargetRow hands out that blank
    // row first.
    m_grid.setRows(2);
    m_grid.setCols(kColumns);
    m_grid.setFixedRows(1);
    m_grid.setFixedCols(0);
    // Heights are set again as well, since the grid may still carry those of an earlier list.
    for (int r = 0; r < m_grid.rows(); ++r) m_grid.setRowHeight(r, Grid::kDefaultRowHeight);
    for (int c = 0; c < kColumns; ++c) {
        m_grid.setText(0, c, kHeaders[c]);
        const bool centred = (c >= kHit1 && c <= kHit7) || (c >= kVoteMark && c <= kDelete);
        m_grid.setColAlignment(c, centred ? listcolors::kAlignCenterCenter : -1);
        listcolors::SetAlignment(m_grid, 0, c, listcolors::kAlignCenterCenter);
    }
    GridKaimeLstAdj();
}

void PurchaseArea::KaimeCls() {
    // The old contents go first; mKaimeLst then sets the size, the headers and the captions, but
    // clears no data cells itself.
    GridCls(m_grid);
    mKaimeLst();
}

void PurchaseArea::GridKaimeLstAdj() {
    // Column widths depend on the cell texts, so the methods that change texts call this last.
    RedrawPause pause(m_grid);
    // Hidden columns are not measured: they are set to 0 anyway.
    for (int c = 0; c < m_grid.cols(); ++c) {
        if (isHidden(c))
            m_grid.setColWidth(c, 0);
        else
            sAutoColWidth(m_grid, m_measurer, c);
    }
}

int PurchaseArea::firstTargetRow() const {
    // An empty list of two rows gives 1, the blank row to be filled; otherwise the result is one
    // past the last row, and addRow makes it exist.
    return isEmpty() ? m_grid.rows() - 1 : m_grid.rows();
}

void PurchaseArea::addRow(int r, const std::string& key1, const std::string& key2, const std::string& siki,
                          const std::string& sikiName, const std::string& kumi, const std::string& odds,
                          const std::string& ninki) {
    PurchaseRecord::EnsureRow(m_grid, r);
    // The target may be the reused blank row, so all its columns are emptied before the known ones
    // are set.
    for (int c = 0; c < kColumns; ++c) m_grid.setText(r, c, "");
    m_grid.setText(r, kRaceKey1, key1);
    m_grid.setText(r, kRaceKey2, key2);
    m_grid.setText(r, kVoteState, "0");
    m_grid.setText(r, kSikiCd, siki);
    // The number is the row's position at the time of adding; sorting by this column later brings
    // back that order.
    m_grid.setText(r, kNo, std::to_string(r));
    m_grid.setText(r, kSikiName, sikiName);
    m_grid.setText(r, kKumi, kumi);
    listcolors::SetForeColor(m_grid, r, kDelete, listcolors::kRed);
    m_grid.setText(r, kOdds, odds);
    listcolors::SetForeColor(m_grid, r, kOdds, PurchaseRecord::OddsColor(odds));
    m_grid.setText(r, kNinki, ninki);
    // Amounts start as "0" and not blank; the expected payout stays 0 until a stake is set.
    for (int c : {kStake, kExpected, kPayout, kBalance}) m_grid.setText(r, c, "0");
}

void PurchaseArea::SetKaimeLst(const std::vector<std::string>& lines, int optSiki) {
    RedrawPause pause(m_grid);
    const std::string race = m_host.raceKey();
    // The race key is 14 characters of meeting followed by two of race number. The length tests
    // keep a short key from making substr throw; its second part is then empty.
    const std::string key1 = race.substr(0, std::min<size_t>(14, race.size()));
    const std::string key2 = race.size() > 14 ? race.substr(14, 2) : std::string();
    // One index serves the whole batch, so a grid is scanned once however many lines use it.
    OddsIndex index(m_odds, key1, key2);
    int r = firstTargetRow();
    for (const std::string& line : lines) {
        int siki = optSiki;
        // ForceSiki is one-based with 0 for none, and it is used up by the first line: with 7,
        // that line gets type 6 and the following lines get optSiki.
        if (ForceSiki != 0) {
            siki = ForceSiki - 1;
            ForceSiki = 0;
        }
        std::string odds, ninki;
        index.GetKumiOZ(siki, CutHA(line), odds, ninki);
        addRow(r, key1, key2, std::to_string(siki), MAKE_SIKISEL(siki), line, odds, ninki);
        ++r;
    }
    GridKaimeLstAdj();
}

namespace {
// The lines of the set command: one per line of the text, the last line break dropped.
std::vector<std::string> splitLines(std::string text) {
    // CR LF pairs become commas, and the split below works on commas, so a comma already in the
    // text separates lines too. A lone CR or LF stays part of its line.
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            joined += ',';
            ++i;
        } else {
            joined += text[i];
        }
    }
    std::vector<std::string> out;
    if (joined.find(',') == std::string::npos) return {joined};
    // The last character is dropped without being looked at, so a text of several lines has to end
    // with a line break: "0102\r\n0304\r\n" becomes "0102,0304," and then two lines.
    joined.pop_back();
    size_t start = 0;
    for (;;) {
        const size_t p = joined.find(',', start);
        out.push_back(joined.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// "NN→NN": a two-horse ordered line.
bool isExactaLine(const std::string& line) {
    static const std::string arrow = "→";
    // The length is tested first because the later tests reach two characters in from both ends.
    // The arrow's size is counted in bytes, so it may take more than one.
    return line.size() == 4 + arrow.size() && line.compare(2, arrow.size(), arrow) == 0 &&
           std::all_of(line.begin(), line.begin() + 2, ::isdigit) &&
           std::all_of(line.end() - 2, line.end(), ::isdigit);
}
}  // namespace

void PurchaseArea::cmdFIX_Click(const FixInput& input) {
    AppLog.TraceLog("frmKaime:cmdFIX_Click");
    if (refuseWhileVoting()) return;
    TrapCommand("cmdFIX_Click", [&] {
        // TxtKUMI2 wins when it holds more than blanks; otherwise the text passed in by the window
        // is used.
        std::string text = !Trim(TxtKUMI2).empty() ? TxtKUMI2 : input.TxtKUMI;
        if (Trim(text).empty()) {
            MsgInfo("組合せがありません。");
            return;
        }
        // The pointer is set back to 1 at the end, and TrapCommand does the same if anything
        // between throws.
        SetMousePointer(0);
        m_host.compactHorseTable();
        std::vector<std::string> lines = splitLines(std::move(text));
        // マルチ: the reversal of each two-horse 馬単 line, after all the lines, once per batch.
        if (input.optUser == 1 && input.chkUtMlt && !(lines.size() == 1 && lines[0].size() == 2)) {
            // The count is fixed before the loop, so reversals appended to the vector are not
            // visited themselves.
            const size_t n = lines.size();
            for (size_t i = 0; i < n; ++i) {
                if (!isExactaLine(lines[i])) continue;
                const std::string rev = lines[i].substr(lines[i].size() - 2) + "→" + lines[i].substr(0, 2);
                // "01→02" adds "02→01" unless that line is already there, typed or appended, so a
                // batch holding both directions stays unchanged.
                if (std::find(lines.begin(), lines.end(), rev) == lines.end()) lines.push_back(rev);
            }
        }
        // The rows have to be in the grid before the two calculations below, which read nothing
        // else of this batch.
        SetKaimeLst(lines, input.optSiki);
        CalcGOSEIO();
        CalcKONYUSU();
        SetMousePointer(1);
        m_host.focusAmountBox();
    });
}

void PurchaseArea::SetRaceOZGrid(const std::vector<OddsKaimeRec>& picks) {
    AppLog.TraceLog("frmKaime:SetRaceOZGrid");
    if (refuseWhileVoting()) return;
    TrapCommand("SetRaceOZGrid", [&] {
        SetMousePointer(0);
        {
            RedrawPause pause(m_grid);
            int r = firstTargetRow();
            for (const OddsKaimeRec& p : picks)
                addRow(r++, p.RaceKey1, p.RaceKey2, p.SikiCD, p.SikiName, p.Kumi, p.Odds, p.Ninki);
            GridKaimeLstAdj();
        }
        CalcGOSEIO();
        CalcKONYUSU();
        SetMousePointer(1);
    });
}

void PurchaseArea::OzetcUpdate() {
    AppLog.TraceLog("frmKaime:OzetcUpdate");
    const std::string race = m_host.raceKey();
    AppLog.InfoLog("frmKaime:OzetcUpdate: the purchase list's odds read again for race " + race);
    // Stops before the odds source is asked: an empty list has no odds to refresh.
    if (isEmpty()) return;
    if (!m_odds.available()) {
        // Without a store to read, every row would lose its odds: they stay as they are.
        AppLog.WarnLog("frmKaime:OzetcUpdate: no data store can be read; the odds are kept");
        return;
    }
    TrapCommand("OzetcUpdate", [&] {
        {
            RedrawPause pause(m_grid);
            // A new index for each refresh, because an older one would still point into the grids
            // from before the download.
            OddsIndex index(m_odds, race.substr(0, std::min<size_t>(14, race.size())),
                            race.size() > 14 ? race.substr(14, 2) : "");
            for (int r = 1; r < m_grid.rows(); ++r) lookUpOdds(index, r);
            GridKaimeLstAdj();
        }
        // The captions and the stored synthetic odds still reflect the old odds until this runs.
        CalcGOSEIO();
    });
}

void PurchaseArea::lookUpOdds(OddsIndex& index, int r) {
    const auto siki = ParseWholeNumber(m_grid.text(r, kSikiCd), -32768, 32767);
    std::string odds, ninki;
    // A type that cannot be read is passed as -1, for which GetKumiOZ returns both texts empty, so
    // the row loses its odds instead of keeping outdated ones.
    index.GetKumiOZ(siki ? static_cast<int>(*siki) : -1, CutHA(m_grid.text(r, kKumi)), odds, ninki);
    m_grid.setText(r, kOdds, odds);
    listcolors::SetForeColor(m_grid, r, kOdds, PurchaseRecord::OddsColor(odds));
    m_grid.setText(r, kNinki, ninki);
    const Currency o = ParseCurrency(odds).value_or(Currency());
    // The expected payout follows the new odds while the stake stays: 1,200 yen at 2.5 becomes
    // 3,000, and missing odds make it 0.
    m_grid.setText(r, kExpected, FormatThousands(StakeTimesOdds(CellAmount(m_grid.text(r, kStake)), o)));
}

void PurchaseArea::fillMissingOdds() {
    // While the store cannot be read, the gaps stay as they are; looking them up then could read a
    // half-filled grid.
    if (isEmpty() || !m_odds.available()) return;
    const std::string race = m_host.raceKey();
    OddsIndex index(m_odds, race.substr(0, std::min<size_t>(14, race.size())),
                    race.size() > 14 ? race.substr(14, 2) : "");
    RedrawPause pause(m_grid);
    for (int r = 1; r < m_grid.rows(); ++r) {
        const std::string odds = Trim(m_grid.text(r, kOdds));
        // Rows of another race (a hand-edited file) are left as they are.
        if (m_grid.text(r, kRaceKey1) + m_grid.text(r, kRaceKey2) != race) continue;
        // Only gaps are filled, so odds already saved with a row are kept even if the store now
        // shows others.
        if (odds.empty() || odds == kOddsNotFetchedOdds) lookUpOdds(index, r);
    }
}

// ---- figures ----

void PurchaseArea::InitGKLbl() {
    // GOSEIO is the number that the stake commands calculate with; the other captions are display
    // texts, so both have to be reset together.
    m_captions.GOSEIO = Currency();
    m_captions.lblGOSEIO = "合成オッズ：0 ";
    m_captions.lblKAIKITAI = "回収期待値(％)：0 ";
    m_captions.kaikitaiRed = false;  // 0 is black
    m_captions.lblKONYUSU = "購入点数：0 ";
    m_captions.lblKONYUKEI = "購入額計：0 ";
    m_captions.lblHARAIKEI = "払戻額計：0 ";
    m_captions.lblSYUSHI = "収 支 計：0 ";
    m_captions.lblFTENSU = "0";
}

namespace {
// What the synthetic odds of some rows cover: the sum of 1/odds of the rows with odds, and the
// rows left out for want of odds (none, 取得失敗, 取消).
struct OddsCover {
    double inverseSum = 0;
    int priced = 0;
    int leftOut = 0;
    void add(const std::string& odds) {
        if (const auto o = CellOdds(odds)) {
            // CellOdds lets only values above 0 through, so this cannot divide by zero. Odds of
            // 2.5 add 0.4.
            inverseSum += 1.0 / o->toDouble();
            ++priced;
        } else {
            ++leftOut;
        }
    }
    // "（3点除く）" after a figure that leaves rows out; "" for one that covers them all.
    std::string note() const { return leftOut > 0 ? "（" + std::to_string(leftOut) + "点除く）" : ""; }
    // No row has odds, yet there are rows: the figure is not 0 but missing.
    bool none() const { return priced == 0 && leftOut > 0; }
};
}  // namespace

void PurchaseArea::CalcGOSEIO() {
    TrapCommand("CalcGOSEIO", [&] {
        OddsCover cover;
        for (int r = 1; r < m_grid.rows(); ++r) {
            // Rows marked for deletion do not count, and neither does the blank row of an empty
            // list, which has no race key; counted, it would show up as a row left out.
            if (m_grid.text(r, kDelete) == "ν" || m_grid.text(r, kRaceKey1).empty()) continue;
            cover.add(m_grid.text(r, kOdds));
        }
        const Currency s = SyntheticOdds(cover.inverseSum);
        // The raw value has four decimals, so dividing by 100 gives per cent: 1.3 is raw 13000 and
        // becomes 130.
        const int64_t percent = s.raw() / 100;
        m_captions.GOSEIO = s;
        const std::string note = cover.note() + " ";
        m_captions.lblGOSEIO = "合成オッズ：" + (cover.none() ? "－" : FormatOneDecimal(s)) + note;
        m_captions.lblKAIKITAI = "回収期待値(％)：" + (cover.none() ? "－" : std::to_string(percent)) + note;
        // Red covers 1 to 100 per cent, where the payout does not exceed the stakes. Zero stays
        // black, since it means that there is no figure.
        m_captions.kaikitaiRed = percent > 0 && percent <= 100;
    });
}

void PurchaseArea::CalcKONYUSU() {
    TrapCommand("CalcKONYUSU", [&] {
        // An empty list still has its blank row, hence the separate 0; otherwise the header is
        // taken off the row count.
        m_captions.lblKONYUSU = "購入点数：" + std::to_string(isEmpty() ? 0 : m_grid.rows() - 1) + " ";
        const auto lo = ParseCurrency(lblOZF[0]);
        const auto hi = ParseCurrency(lblOZF[1]);
        // TrapCommand catches this and logs it; the number of bets above is already updated, while
        // lblFTENSU keeps its previous text.
        if (!lo || !hi) throw std::invalid_argument("型が一致しません。");
        int inside = 0;
        for (int r = 1; r < m_grid.rows(); ++r) {
            const auto o = ParseCurrency(m_grid.text(r, kOdds));
            // Both bounds belong to the range. Rows whose odds are not a number, the blank row
            // among them, are not counted.
            if (o && *lo <= *o && *o <= *hi) ++inside;
        }
        m_captions.lblFTENSU = std::to_string(inside);
    });
}

void PurchaseArea::CalcKONYUKEI() {
    TrapCommand("CalcKONYUKEI", [&] {
        Currency sum;
        // Adds up all rows, voted ones included; a stake that cannot be read counts as 0.
        for (int r = 1; r < m_grid.rows(); ++r) sum += CellAmount(m_grid.text(r, kStake));
        m_captions.lblKONYUKEI = "購入額計：" + FormatThousands(sum) + " ";
    });
}

void PurchaseArea::CalcHARASYUKEI() {
    TrapCommand("CalcHARASYUKEI", [&] {
        Currency payout, balance;
        // Both sums come from the same pass; payout and balance cells that cannot be read count as
        // 0.
        for (int r = 1; r < m_grid.rows(); ++r) {
            payout += CellAmount(m_grid.text(r, kPayout));
            balance += CellAmount(m_grid.text(r, kBalance));
        }
        m_captions.lblHARAIKEI = "払戻額計：" + FormatThousands(payout) + " ";
        m_captions.lblSYUSHI = "収 支 計：" + FormatThousands(balance) + " ";
    });
}

std::string PurchaseArea::breakdownText() const {
    std::string text;
    for (int t = 0; t < 8; ++t) {
        OddsCover cover;
        Currency stakes;
        for (int r = 1; r < m_grid.rows(); ++r) {
            // Only rows still open to voting are broken down, and the type is compared as text, so
            // the cell must hold exactly the digit.
            if (m_grid.text(r, kVoteState) != "0" || m_grid.text(r, kSikiCd) != std::to_string(t)) continue;
            cover.add(m_grid.text(r, kOdds));
            stakes += CellAmount(m_grid.text(r, kStake));
        }
        const Currency s = SyntheticOdds(cover.inverseSum);
        // A type whose rows all lack odds is shown with its stakes all the same.
        if (s == Currency() && !cover.none()) continue;
        text += "［" + MAKE_SIKISEL(t) + "］\r\n合成オッズ：" + (cover.none() ? "－" : FormatOneDecimal(s)) +
                cover.note() + "\r\n購入額計：" + FormatThousands(stakes) + "円\r\n\r\n";
    }
    return text;
}

void PurchaseArea::lblGOSEIO_DblClick() {
    TrapCommand("lblGOSEIO_DblClick", [&] {
        const std::string text = breakdownText();
        // With no open rows the text is empty and no box appears.
        if (!text.empty()) MsgInfo(text, "式別毎の合成オッズと購入額計");
    });
}

void PurchaseArea::loadTotals() {
    // Comes first because the synthetic odds and the count inside the bounds are both read from
    // the odds cells it fills.
    fillMissingOdds();
    GridKaimeLstAdj();
    CalcGOSEIO();
    CalcKONYUSU();
    CalcKONYUKEI();
    CalcHARASYUKEI();
}

// ---- clicks ----

void PurchaseArea::sortBy(int col) {
    int* mode = col == kNo ? &m_sortNoMode : col == kOdds ? &m_sortOzMode : &m_sortSikiMode;
    // Mode 1 means that the last sort by this column was ascending, so repeated clicks go
    // ascending, descending, ascending; 0 and 2 both lead to ascending.
    const bool descending = *mode == 1;
    // The bet type is shown by name but sorted by its code, which puts the types in code order and
    // not in the order of their names.
    const int keyCol = col == kSikiName ? kSikiCd : col;
    const bool numeric = col != kSikiName;
    m_grid.sortRows([&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        if (!numeric) return descending ? b[keyCol] < a[keyCol] : a[keyCol] < b[keyCol];
        // Rows without a number keep their order after all numbered rows, in either direction.
        const auto x = ParseCurrency(a[keyCol]);
        const auto y = ParseCurrency(b[keyCol]);
        // A row with a number precedes one without; two rows without numbers compare as equal,
        // which keeps the ordering consistent for the sort.
        if (!x || !y) return x.has_value() && !y.has_value();
        return descending ? *y < *x : *x < *y;
    });
    // All three modes are reset first because `mode` points to one of them. A column sorted
    // earlier therefore starts ascending again when its header is clicked next.
    m_sortNoMode = m_sortOzMode = m_sortSikiMode = 2;
    *mode = descending ? 2 : 1;
}

void PurchaseArea::resetSortModes(bool betTypeToo) {
    // With 0 the next click on a header sorts ascending, whatever was sorted before.
    m_sortNoMode = m_sortOzMode = 0;
    if (betTypeToo) m_sortSikiMode = 0;
}

void PurchaseArea::GridKaimeLst_Click(int row, int col) {
    AppLog.TraceLog("frmKaime:GridKaimeLst_Click");
    TrapCommand("GridKaimeLst_Click", [&] {
        RedrawPause pause(m_grid);
        if (row == 0) {
            // Three headers sort; a click on any other does nothing, not even show the message of
            // a running vote.
            if (col != kNo && col != kOdds && col != kSikiName) return;
            if (refuseWhileVoting()) return;
            sortBy(col);
            m_grid.setRow(1);
            GridKaimeLstAdj();
            return;
        }
        if (row < 1 || row >= m_grid.rows()) return;
        if (col == kDelete) {
            // The mark can be toggled only on open rows; voted ones and the blank row ignore the
            // click.
            if (m_grid.text(row, kVoteState) != "0") return;
            m_grid.setText(row, kDelete, m_grid.text(row, kDelete) == "ν" ? "" : "ν");
            // Marked rows are left out of the synthetic odds, so the figure changes with each
            // toggle.
            CalcGOSEIO();
            return;
        }
        if (col == kStake) {
            // A blank state belongs to the blank row of an empty list, which has no stake to edit
            // and should not bring up the message meant for voted rows.
            if (Trim(m_grid.text(row, kVoteState)).empty()) return;
            if (m_grid.text(row, kVoteState) != "0") {
                MsgInfo("投票済の買い目は購入額を変更できません。");
                return;
            }
            if (refuseWhileVoting()) return;
            CalcMode = 1;
            m_host.showKeypad();
            if (CalcValue[2] == -1) {
                // A cancel leaves the row as it was; resetting the signal keeps it from being
                // taken for the next entry's result.
                CalcValue[2] = 1;
            } else {
                // The keypad counts hundreds of yen, so 12 becomes a stake of 1,200, and at odds
                // of 2.5 the expected payout is 3,000.
                const Currency stake = Currency::fromInt(CalcValue[1]) * 100;
                const Currency o = ParseCurrency(m_grid.text(row, kOdds)).value_or(Currency());
                m_grid.setText(row, kStake, FormatThousands(stake));
                m_grid.setText(row, kExpected, FormatThousands(StakeTimesOdds(stake, o)));
                // The stake total is the only caption that depends on this cell; the synthetic
                // odds do not involve stakes.
                CalcKONYUKEI();
            }
        }
        GridKaimeLstAdj();
    });
}

}  // namespace kestrova
