/*
 * Fills the vote history grid and works out what is shown beside it, with no state kept between
 * calls. FilterFromChoices turns the combo texts into a Filter, and List lays the grid out afresh,
 * has VoteCsvHist add the rows that pass, then colours and totals them. Dates reads its days back
 * from the grid that List filled, so it must run after it. Money is summed as Currency, and the
 * recovery rate is worked out in integers, so no floating-point rounding enters the texts.
 */
#include "ipat/VoteHistory.h"

#include "core/Currency.h"
#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racefiles/PurchaseHistory.h"

namespace kestrova::vote_hist {

namespace {

struct Column {
    const char* header;
    bool centred;  // the whole column; otherwise only its header
};

// An entry's position is its grid column number, so the order here must agree with the hist::
// constants that index the grid, such as kStake and kPayout.
constexpr Column kColumns[hist::kColumns] = {
    {"RaceKey1", false}, {"RaceKey2", false}, {"投票状態FLG", false}, {"式別CD", false}, {"的組1", true},
    {"的組2", true},     {"的組3", true},     {"的組4", true},        {"的組5", true},   {"的組6", true},
    {"的組7", true},     {"ソートキー", true}, {"Ｎｏ", false},        {"開催日", false}, {"場名", false},
    {"Ｒ", false},       {"状況", true},       {"式別", true},         {"組合せ", true},  {"オッズ", false},
    {"人気", false},     {"購入額", false},    {"払戻予定", false},    {"確定オッズ", false}, {"払 戻 額", false},
    {"収　　支", false}, {"使用口座", true},   {"受付番号", true},     {"受付日時", false}, {"払戻データ", true},
};

constexpr int kCenter = 4;  // flexAlignCenterCenter
constexpr int kLeft = 1;    // flexAlignLeftCenter

// Text that does not parse counts as zero, so a blank payout cell leaves the totals alone; only
// the whole part of an amount is summed.
Currency yen(const std::string& text) {
    const auto v = ParseCurrency(text);
    return v ? Currency::fromInt(v->wholePart()) : Currency();
}

void layOut(Grid& grid) {
    grid.setRedraw(false);
    grid.clear();
    grid.setFont("ＭＳ Ｐゴシック", 9);
    grid.setCols(hist::kColumns);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int c = 0; c < hist::kColumns; ++c) {
        grid.setText(0, c, kColumns[c].header);
        grid.mutableFormat(0, c).alignment = kCenter;
        if (kColumns[c].centred) grid.setColAlignment(c, kCenter);
        // Runs after the centring, so the vote time's cells are left-aligned whatever the table
        // says, while its header stays centred.
        if (c == hist::kVoteTime) grid.setColAlignment(c, kLeft);
    }
    grid.setRedraw(true);
}

}  // namespace

const std::vector<std::string>& JyoChoices() {
    static const std::vector<std::string> v = {"全て", "札幌", "函館", "福島", "新潟", "東京",
                                               "中山", "中京", "京都", "阪神", "小倉"};
    return v;
}

const std::vector<std::string>& KindChoices() {
    static const std::vector<std::string> v = {"全て", "自動投票", "確認投票", "仮想投票"};
    return v;
}

std::optional<Filter> FilterFromChoices(const std::string& from, const std::string& to, const std::string& jyo,
                                        const std::string& kind, const Filter& current, std::string& refusal) {
    // The dates are compared as text, which gives the right order only for year-first, zero-padded
    // dates such as 2024/01/31. Equal dates pass, for a one-day range.
    if (from > to) {
        refusal = kDateOrder;
        return std::nullopt;
    }
    Filter f = current;
    f.jyoName = jyo == "全て" ? std::string() : jyo;
    auto noSlash = [](std::string s) {
        std::string out;
        for (const char c : s)
            if (c != '/') out += c;
        return out;
    };
    f.dateFrom = noSlash(from);
    f.dateTo = noSlash(to);
    if (kind == "全て") f.voteKind = "----";
    if (kind == "自動投票") f.voteKind = "8888";
    if (kind == "確認投票") f.voteKind = "0000";
    if (kind == "仮想投票") f.voteKind = "9999";
    return f;
}

std::string RecoveryRate(int64_t stakeYen, int64_t payoutYen) {
    // Also keeps the division below from dividing by zero.
    if (stakeYen == 0) return "0";
    // Tenths of a percent, half away from zero: payout × 1000 / stake.
    const __int128 num = static_cast<__int128>(payoutYen) * 1000;
    const bool negative = (num < 0) != (stakeYen < 0);
    __int128 a = num < 0 ? -num : num;
    const __int128 b = stakeYen < 0 ? -static_cast<__int128>(stakeYen) : stakeYen;
    // Adding half the divisor before dividing rounds the half up on the magnitude; the sign goes
    // back on later. Stake 300 and payout 1000 give (2000000 + 300) / 600 = 3333, so "333.3". The
    // 128-bit type keeps payout × 1000 from overflowing.
    __int128 tenths = (a * 2 + b) / (b * 2);
    std::string text = std::to_string(static_cast<int64_t>(tenths / 10));
    if (tenths % 10 != 0) text += "." + std::to_string(static_cast<int64_t>(tenths % 10));
    // A negative rate that rounds to zero is written "0", not "-0".
    if (negative && tenths != 0) text = "-" + text;
    return text;
}

Listing List(Grid& grid, const Filter& filter, TextMeasurer& measurer) {
    AppLog.InfoLog("frmVoteHist:mVoteHistLst");
    Listing out;
    layOut(grid);
    for (int c = 0; c < hist::kColumns; ++c) sAutoColWidth(grid, measurer, c);
    int32_t count = 1;
    // False: a list could not be read (VoteCsvHist has named it); what did read is listed.
    const bool allRead =
        VoteCsvHist(grid, filter.dateFrom, filter.dateTo, filter.jyoName, filter.voteKind, count);
    for (int c = 0; c < hist::kColumns; ++c) sAutoColWidth(grid, measurer, c);
    // Hidden after the second fit, which would otherwise give these columns a width again.
    for (int c = 0; c <= hist::kSortKey; ++c) grid.setColWidth(c, 0);
    out.count = count;
    // Both early returns leave the totals at "0" and the rows uncoloured.
    if (count == -1) {
        out.message = kNoData;
        return out;
    }
    if (count == 0) {
        if (allRead) out.message = kNoMatch;
        return out;
    }
    grid.setRedraw(false);
    int races = 0;
    // Sums that do not fit throw (CurrencyOverflow) rather than wrap.
    Currency stake, payout;
    for (int r = 1; r < grid.rows(); ++r) {
        // A race is counted where either key differs from the row above, so the rows of one race
        // must be adjacent: keys A, A, B count 2, but A, B, A would count 3.
        const bool newRace = r == 1 || grid.text(r, 0) != grid.text(r - 1, 0) || grid.text(r, 1) != grid.text(r - 1, 1);
        if (newRace) ++races;
        stake = stake + yen(grid.text(r, hist::kStake));
        payout = payout + yen(grid.text(r, hist::kPayout));
        const bool hit = grid.text(r, hist::kStatus) == "的中";
        // A hit's colour wins over the striping of even rows.
        const uint32_t back = hit ? kHitColor : r % 2 == 0 ? kEvenRowColor : Grid::kDefaultColor;
        for (int c = 0; c < hist::kColumns; ++c) grid.mutableFormat(r, c).backColor = back;
    }
    grid.setRedraw(true);
    out.totals[0] = std::to_string(races);
    out.totals[1] = FormatThousands(stake);
    out.totals[2] = FormatThousands(payout);
    out.totals[3] = FormatThousands(payout - stake);
    out.totals[4] = RecoveryRate(stake.wholePart(), payout.wholePart());
    return out;
}

std::vector<std::string> Dates(const Grid& grid) {
    std::vector<std::string> dates;
    std::string previous;
    for (int r = 1; r < grid.rows(); ++r) {
        // The sort key begins with the race day; a shorter key is skipped. Only the previous day
        // is compared, so the days come out distinct and in order because the rows are sorted by
        // it.
        const std::string day = grid.text(r, hist::kSortKey).substr(0, 8);
        if (day.size() < 8 || day == previous) continue;
        previous = day;
        dates.push_back(day.substr(0, 4) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2));
    }
    return dates;
}

}  // namespace kestrova::vote_hist
