#include "ipat/IpatJournalSave.h"

#include <map>
#include <tuple>

#include "core/Grid.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

namespace {
std::string digits(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}
}  // namespace

namespace {
// Which bets of the pass the race's purchase list holds already: a row of the same bet type,
// combination and stake under the pass's account and receipt (IPAT's receipt numbers are one
// purchase's of that account on that day; the time is not compared, a row written by the bet
// window and the user's later answer may differ in it). Each row answers for one bet.
bool rowsInList(const JournalPass& pass, std::vector<bool>& held, std::string& error) {
    using namespace kaime;
    using Key = std::tuple<std::string, std::string, std::string, std::string, std::string>;
    std::vector<PurchaseRecord::Fields> records;
    std::vector<ListFile::DamagedLine> damaged;
    const auto read = PurchaseRecord::Load(RaceFilePaths::Vote(pass.raceKey), PurchaseRecord::Kind::Purchase, records,
                                           damaged, error);
    if (read == ListFile::Read::Failed) return false;
    std::map<Key, int> present;
    for (const auto& r : records) ++present[{r[kSikiCd], r[kKumi], digits(r[kStake]), r[kAccount], r[kReceipt]}];
    held.clear();
    for (const auto& b : pass.bets) {
        auto it = present.find({b.sikiCd(), b.kumi(), b.stake(), pass.acctNo, pass.receipt});
        const bool found = !pass.receipt.empty() && it != present.end() && it->second > 0;
        if (found) --it->second;
        held.push_back(found);
    }
    return true;
}

bool saveMissing(const JournalPass& pass, bool append, std::string& error) {
    using namespace kaime;
    std::vector<bool> held;
    if (!rowsInList(pass, held, error)) return false;
    std::vector<const JournalBet*> missing;
    for (size_t k = 0; k < pass.bets.size(); ++k)
        if (!held[k]) missing.push_back(&pass.bets[k]);
    if (missing.empty()) return true;
    if (!append) {
        error = std::to_string(missing.size()) + " rows of the pass are not in the purchase list yet";
        return false;
    }
    Grid grid(static_cast<int>(missing.size()) + 1, kColumns, 1, 0);
    int row = 1;
    for (const JournalBet* b : missing) {
        for (int c = 0; c < kColumns && c < static_cast<int>(b->cells.size()); ++c) grid.setText(row, c, b->cells[c]);
        grid.setText(row, kVoteState, "1");
        grid.setText(row, kVoteMark, "済");
        grid.setText(row, kDelete, "");
        grid.setText(row, kAccount, pass.acctNo);
        grid.setText(row, kReceipt, pass.receipt);
        grid.setText(row, kVoteTime, pass.time);
        ++row;
    }
    if (!VoteGridToCsv(pass.raceKey, grid)) {
        error = "the purchase list of " + pass.raceKey + " could not be written";
        return false;
    }
    return true;
}
}  // namespace

bool SaveJournalPass(const JournalPass& pass, std::string& error) { return saveMissing(pass, true, error); }

bool JournalPassInList(const JournalPass& pass, std::string& error) { return saveMissing(pass, false, error); }

std::vector<bool> JournalBetsInList(const JournalPass& pass) {
    std::vector<bool> held;
    std::string error;
    if (!rowsInList(pass, held, error)) held.assign(pass.bets.size(), false);
    return held;
}

}  // namespace kestrova
