#include "ipat/IpatJournal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "core/Currency.h"
#include "core/FileIO.h"
#include "core/ProgramClock.h"
#include "core/SsLogging.h"
#include "ipat/IpatJournalFiles.h"
#include "ipat/IpatJournalKeeping.h"
#include "purchase/IpatVoteRec.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

using namespace journal_files;

namespace {

constexpr const char* kHeader = "kestrova-ipat-journal 1";

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '\\' || k + 1 == s.size()) {
            out += s[k];
            continue;
        }
        const char c = s[++k];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0, tab;
    while ((tab = line.find('\t', start)) != std::string::npos) {
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

bool parseState(const std::string& name, JournalState& state) {
    for (JournalState s : {JournalState::Submitting, JournalState::Bought, JournalState::Refused, JournalState::Unknown,
                           JournalState::NotBought})
        if (name == JournalStateName(s)) {
            state = s;
            return true;
        }
    return false;
}

std::string serialize(const JournalPass& p) {
    std::string t = std::string(kHeader) + "\n";
    t += "id\t" + escape(p.id) + "\n";
    t += "race\t" + escape(p.raceKey) + "\n";
    t += "acct\t" + escape(p.acctNo) + "\n";
    if (!p.member.empty()) t += "member\t" + escape(p.member) + "\n";
    t += "total\t" + std::to_string(p.totalYen) + "\n";
    t += std::string("state\t") + JournalStateName(p.state) + "\n";
    t += "receipt\t" + escape(p.receipt) + "\n";
    t += "time\t" + escape(p.time) + "\n";
    t += std::string("saved\t") + (p.saved ? "1" : "0") + "\n";
    t += "submitted_at\t" + std::to_string(p.submittedAt) + "\n";
    t += "submitted\t" + escape(p.submitted) + "\n";
    if (p.receiptCount >= 0) t += "counted\t" + std::to_string(p.receiptCount) + "\n";
    auto bets = [&t](const char* key, const std::vector<JournalBet>& list) {
        for (const auto& b : list) {
            t += key;
            for (const auto& c : b.cells) t += "\t" + escape(c);
            t += "\n";
        }
    };
    bets("bet", p.bets);
    bets("free", p.released);
    return t + "end\n";
}

// The most a pass can cost: 50 bets of the largest stake the vote page takes.
constexpr long long kMaxPassYen = 50LL * kMaxMaisuu * 100;
// The send times a pass file may hold, in seconds since 1970: those a pass id can name, Japan's
// time from the year 0 to the end of the year 9999 (no clock the program reads goes past it, and
// the time stays a date every reader can show). A time before 1970 only a pass of the earlier form
// has, taken from its id (see idMoment).
const long long kEarliestSubmit = static_cast<long long>(JapanMoment(0, 1, 1, 0, 0, 0));
const long long kLatestSubmit = static_cast<long long>(JapanMoment(9999, 12, 31, 23, 59, 59));

// The moment a pass id names (Japan's time, as the program's clock gives it); nothing for an id
// of another form or one whose digits name no time (the 30th of February, the 25th hour).
std::optional<long long> idMoment(const std::string& id) {
    if (!IsJournalPassId(id)) return std::nullopt;
    auto digits = [&id](size_t at, size_t n) { return std::stoi(id.substr(at, n)); };
    const auto moment =
        JapanMomentOf(digits(0, 4), digits(4, 2), digits(6, 2), digits(8, 2), digits(10, 2), digits(12, 2));
    if (!moment) return std::nullopt;
    return static_cast<long long>(*moment);
}

bool parse(const std::string& text, JournalPass& p) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    bool ended = false, hasState = false;
    while (std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        const auto f = splitTabs(line);
        const std::string& key = f[0];
        if (key == "bet" || key == "free") {
            if (f.size() != kaime::kColumns + 1) return false;
            JournalBet b;
            for (size_t k = 1; k < f.size(); ++k) b.cells.push_back(unescape(f[k]));
            // A stake the program never sends (none, not whole hundreds, beyond the unit box):
            // the file is not what the journal wrote.
            if (!IsVotableStake(b.cells[kaime::kStake])) return false;
            (key == "bet" ? p.bets : p.released).push_back(std::move(b));
            continue;
        }
        if (f.size() != 2) return false;
        const std::string v = unescape(f[1]);
        if (key == "id") p.id = v;
        else if (key == "race") p.raceKey = v;
        else if (key == "acct") p.acctNo = v;
        else if (key == "member") p.member = v;
        else if (key == "total") {
            const auto total = ParseWholeNumber(v, 0, kMaxPassYen);
            if (!total) return false;
            p.totalYen = *total;
        }
        else if (key == "state") hasState = parseState(v, p.state);
        else if (key == "receipt") p.receipt = v;
        else if (key == "time") p.time = v;
        else if (key == "saved") p.saved = v == "1";
        else if (key == "submitted_at") {
            const auto at = ParseWholeNumber(v, kEarliestSubmit, kLatestSubmit);
            if (!at) return false;
            p.submittedAt = *at;
        }
        else if (key == "submitted") p.submitted = v;
        else if (key == "counted") {
            // What a receipt page stated: at most the six digits ReceiptBetCount reads.
            const auto counted = ParseWholeNumber(v, 0, 999999);
            if (!counted) return false;
            p.receiptCount = static_cast<int>(*counted);
        }
        else return false;
    }
    if (!ended || !hasState || p.id.empty()) return false;
    // A send time before 1970 is one a rewrite of a pass of the earlier form kept: its id's own.
    if (p.submittedAt < 0 && idMoment(p.id) != p.submittedAt) return false;
    // A pass written before the submit time was kept: its id holds the time it was begun. An id
    // that names no time is not one the journal made.
    if (p.submittedAt == 0 && IsJournalPassId(p.id)) {
        const auto moment = idMoment(p.id);
        if (!moment) return false;
        p.submittedAt = *moment;
    }
    if (p.submitted.empty() && IsJournalPassId(p.id)) {
        const std::string& d = p.id;
        p.submitted = d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2) + " " + d.substr(8, 2) + ":" +
                      d.substr(10, 2) + ":" + d.substr(12, 2);
    }
    return true;
}

std::string digitsOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
        else if (c != ',' && c != ' ') return "?" + s;
    return out;
}

// A bet's identity as the locks look it up; `stake` as JournalBet::stake() gives it.
std::string betKey(const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                   const std::string& stake) {
    return raceKey + '\t' + sikiCd + '\t' + kumi + '\t' + stake;
}

// The files of `folder` named as passes, by id (oldest first).
std::vector<std::filesystem::path> passFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (IsJournalPassId(passName(e.path())) && e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void readPasses(const std::filesystem::path& folder, std::vector<JournalPass>& out,
                std::vector<std::string>* damaged) {
    for (const auto& f : passFiles(folder)) {
        JournalPass p;
        const PassFile read = readPass(f, p);
        if (read == PassFile::Pass) out.push_back(std::move(p));
        else if (read == PassFile::Damaged && damaged) damaged->push_back(f.string());
    }
}

}  // namespace

namespace journal_files {
std::string passName(const std::filesystem::path& path) {
    return path.extension() == ".pass" ? path.stem().string() : std::string();
}

PassFile readPass(const std::filesystem::path& path, JournalPass& pass) {
    const auto text = ReadFileBytes(path.string());
    JournalPass p;
    if (!text || !parse(*text, p)) return PassFile::Damaged;
    // A pass is only what the journal wrote under its own id.
    if (p.id != passName(path)) return PassFile::Foreign;
    pass = std::move(p);
    return PassFile::Pass;
}
}  // namespace journal_files

std::string JournalBet::sikiCd() const { return cells.size() > kaime::kSikiCd ? cells[kaime::kSikiCd] : ""; }
std::string JournalBet::kumi() const { return cells.size() > kaime::kKumi ? cells[kaime::kKumi] : ""; }
std::string JournalBet::stake() const { return cells.size() > kaime::kStake ? digitsOf(cells[kaime::kStake]) : ""; }
long long JournalBet::stakeYen() const {
    return ParseWholeNumber(stake(), 0, kMaxMaisuu * 100LL).value_or(0);
}

long long BetsYen(const std::vector<JournalBet>& bets) {
    long long yen = 0;
    for (const JournalBet& b : bets) yen += b.stakeYen();
    return yen;
}

std::string JournalPassText(const JournalPass& pass) { return serialize(pass); }

const char* JournalStateName(JournalState state) {
    switch (state) {
    case JournalState::Submitting: return "submitting";
    case JournalState::Bought: return "bought";
    case JournalState::Refused: return "refused";
    case JournalState::Unknown: return "unknown";
    case JournalState::NotBought: return "not-bought";
    }
    return "unknown";
}

IpatJournal::IpatJournal(std::string folder) : m_folder(std::move(folder)) {}

IpatJournal IpatJournal::Default() { return IpatJournal(RaceFilePaths::AppDataFolder("IpatJournal")); }

std::string IpatJournal::pathOf(const std::string& id) const { return m_folder + "/" + id + ".pass"; }

std::string IpatJournal::archivePathOf(const std::string& id) const {
    return m_folder + "/" + kArchive + "/" + id.substr(0, 8) + "/" + id + ".pass";
}

bool IpatJournal::isSettled(const JournalPass& pass) {
    return pass.state == JournalState::Refused || pass.state == JournalState::NotBought ||
           (pass.state == JournalState::Bought && pass.saved);
}

bool IpatJournal::write(const JournalPass& pass, std::string& error) const {
    if (m_writeFault && m_writeFault(pass)) {
        error = pathOf(pass.id) + ": No space left on device";
        return false;
    }
    if (!MakeFolders(m_folder, FolderFlush::Now, &error)) return false;
    if (!WriteFileAtomic(pathOf(pass.id), serialize(pass), false, &error)) return false;
    std::string notMoved;
    if (isSettled(pass) && !retire(pass.id, notMoved))
        AppLog.WarnLog("IpatJournal:retire<<" + notMoved + ">>");  // recovery moves it later
    return true;
}

bool IpatJournal::retire(const std::string& id, std::string& error, bool flushNow) const {
    const std::filesystem::path to = archivePathOf(id);
    if (m_retireFault && m_retireFault(id)) {
        error = id + ": cannot be moved into " + to.parent_path().string();
        return false;
    }
    // One rename: the pass is whole either here or there. A copy already in the archive (a move
    // cut short by a copying tool) is replaced by the pass, which the journal wrote last.
    const FolderFlush flush = flushNow ? FolderFlush::Now : FolderFlush::ByCaller;
    std::string why;
    if (!MakeFolders(to.parent_path().string(), flush, &why) ||
        !RenameFile(pathOf(id), to.string(), flush, &why)) {
        error = id + ": cannot be moved into " + to.parent_path().string() + ": " + why;
        return false;
    }
    return true;
}

bool IpatJournal::begin(JournalPass& pass, std::string& error) {
    // The program's clock: the id (and with it the archive's day folder) and the send time shown.
    const std::time_t t = ProgramTime();
    const std::tm tm = JapanTime(t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    const std::string shown = JapanTimeText(t);
    pass.submittedAt = static_cast<long long>(t);
    pass.submitted = shown;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        char id[96];
        std::snprintf(id, sizeof id, "%s-%03d", stamp, n);
        // A pass of that id retired within the same second keeps it too.
        if (std::filesystem::exists(pathOf(id), ec) || std::filesystem::exists(archivePathOf(id), ec)) continue;
        pass.id = id;
        break;
    }
    if (pass.id.empty()) {
        error = "no free pass id";
        return false;
    }
    pass.state = JournalState::Submitting;
    pass.saved = false;
    // The pass is what tells a later start that the purchase may have been made, so it must be
    // sure on the disk before the form is submitted. One the disk did not confirm is taken back:
    // it was never submitted, and nobody is to be asked about it.
    const UnconfirmedChanges unconfirmed;
    if (!write(pass, error)) return false;
    if (!unconfirmed.any()) return true;
    error = pathOf(pass.id) + ": the disk did not confirm it: " + unconfirmed.list().back().reason;
    // Removed, and the removal flushed with every change before it in the folder: on the disk the
    // pass is then gone for good.
    const UnconfirmedChanges removal;
    std::string why;
    if (!RemoveFile(pathOf(pass.id), FolderFlush::Now, &why))
        error += "; it cannot be removed: " + why;
    else if (removal.any())
        error += "; its removal was not confirmed either: " + removal.list().back().reason;
    return false;
}

bool IpatJournal::find(const std::string& id, JournalPass& pass) const {
    if (!IsJournalPassId(id)) return false;
    std::error_code ec;
    const std::string live = pathOf(id);
    const std::string path = std::filesystem::exists(live, ec) ? live : archivePathOf(id);
    return readPass(path, pass) == PassFile::Pass;
}

bool IpatJournal::settle(const std::string& id, JournalState state, const std::string& receipt,
                         const std::string& time, std::string& error) {
    JournalPass p;
    if (!find(id, p)) {
        error = "journal pass " + id + " cannot be read";
        return false;
    }
    p.state = state;
    p.receipt = receipt;
    p.time = time;
    return write(p, error);
}

bool IpatJournal::answer(const std::string& id, bool bought, const std::string& receipt, const std::string& time,
                         std::string& error) {
    JournalPass p;
    if (!find(id, p) || (p.state != JournalState::Unknown && p.state != JournalState::Submitting)) {
        error = "journal pass " + id + " is not waiting for an answer";
        return false;
    }
    if (bought && (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos)) {
        error = "the receipt number is not digits";
        return false;
    }
    return settle(id, bought ? JournalState::Bought : JournalState::NotBought, bought ? receipt : "", time, error);
}

bool IpatJournal::answerEach(const std::string& id, const std::vector<bool>& bought, const std::string& receipt,
                             const std::string& time, std::string& error) {
    JournalPass p;
    if (!find(id, p) || (p.state != JournalState::Unknown && p.state != JournalState::Submitting)) {
        error = "journal pass " + id + " is not waiting for an answer";
        return false;
    }
    if (bought.size() != p.bets.size()) {
        error = "the answer does not name every bet of pass " + id;
        return false;
    }
    std::vector<JournalBet> kept, released;
    long long total = 0;
    for (size_t k = 0; k < p.bets.size(); ++k) {
        if (bought[k]) {
            total += p.bets[k].stakeYen();
            kept.push_back(p.bets[k]);
        } else {
            released.push_back(p.bets[k]);
        }
    }
    if (kept.empty()) return answer(id, false, "", time, error);
    if (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos) {
        error = "the receipt number is not digits";
        return false;
    }
    p.bets = std::move(kept);
    p.released.insert(p.released.end(), released.begin(), released.end());
    p.totalYen = total;
    p.state = JournalState::Bought;
    p.receipt = receipt;
    p.time = time;
    return write(p, error);
}

bool IpatJournal::noteReceipt(const std::string& id, const std::string& receipt, int count, std::string& error) {
    JournalPass p;
    if (!find(id, p)) {
        error = "journal pass " + id + " cannot be read";
        return false;
    }
    p.receipt = receipt;
    p.receiptCount = count;
    return write(p, error);
}

std::vector<JournalPass> IpatJournal::current(std::vector<std::string>* damaged) const {
    std::vector<JournalPass> out;
    readPasses(m_folder, out, damaged);
    return out;
}

std::vector<JournalPass> IpatJournal::passes(std::vector<std::string>* damaged) const {
    std::vector<JournalPass> archived;
    std::error_code ec;
    std::vector<std::filesystem::path> days;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(m_folder) / kArchive, ec))
        if (e.is_directory(ec)) days.push_back(e.path());
    std::sort(days.begin(), days.end());
    for (const auto& day : days) readPasses(day, archived, damaged);
    std::vector<JournalPass> live = current(damaged);
    // A pass in both places is the one in the journal's folder.
    std::vector<JournalPass> out;
    out.reserve(archived.size() + live.size());
    auto byId = [](const JournalPass& a, const JournalPass& b) { return a.id < b.id; };
    std::sort(archived.begin(), archived.end(), byId);
    size_t a = 0;
    for (auto& p : live) {
        while (a < archived.size() && archived[a].id < p.id) out.push_back(std::move(archived[a++]));
        if (a < archived.size() && archived[a].id == p.id) ++a;
        out.push_back(std::move(p));
    }
    while (a < archived.size()) out.push_back(std::move(archived[a++]));
    return out;
}

std::vector<JournalPass> IpatJournal::unknown(const std::string& raceKey) const {
    std::vector<JournalPass> out;
    for (auto& p : current())
        if (p.raceKey == raceKey && (p.state == JournalState::Unknown || p.state == JournalState::Submitting))
            out.push_back(std::move(p));
    return out;
}

IpatJournal::Locks IpatJournal::locks() const {
    Locks locks;
    std::vector<std::string> damaged;
    const auto all = current(&damaged);
    locks.m_damaged = !damaged.empty();
    for (const auto& p : all) {
        const bool open = p.state == JournalState::Unknown || p.state == JournalState::Submitting;
        const bool unsaved = p.state == JournalState::Bought && !p.saved;
        if (!open && !unsaved) continue;
        // The rows of an unsaved pass that the purchase list holds: written, and not yet confirmed,
        // whatever left the pass unsaved (a flush in doubt, a rewrite that failed, a saved mark the
        // run never wrote).
        std::vector<bool> written(p.bets.size(), false);
        if (unsaved) written = PassRowsWritten(p);
        for (size_t k = 0; k < p.bets.size(); ++k) {
            const JournalBet& b = p.bets[k];
            Lock& lock = locks.m_bets[betKey(p.raceKey, b.sikiCd(), b.kumi(), b.stake())];
            // The strongest reason wins: maybe bought, then not written, then not confirmed.
            lock = std::max(lock, open         ? Lock::MaybeBought
                                  : written[k] ? Lock::WrittenUnconfirmed
                                               : Lock::BoughtUnsaved);
        }
    }
    return locks;
}

IpatJournal::Lock IpatJournal::Locks::lockOf(const std::string& raceKey, const std::string& sikiCd,
                                             const std::string& kumi, const std::string& stake) const {
    if (m_damaged) return Lock::MaybeBought;
    const auto it = m_bets.find(betKey(raceKey, sikiCd, kumi, digitsOf(stake)));
    return it == m_bets.end() ? Lock::None : it->second;
}

namespace {
std::string trimSpace(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    std::string t = s.substr(a, s.find_last_not_of(ws) - a + 1);
    // Full-width spaces at both ends as well.
    const std::string wide = "\xE3\x80\x80";
    while (t.rfind(wide, 0) == 0) t.erase(0, wide.size());
    while (t.size() >= wide.size() && t.compare(t.size() - wide.size(), wide.size(), wide) == 0)
        t.erase(t.size() - wide.size());
    return t;
}
}  // namespace

bool IsJournalPassId(const std::string& name) {
    if (name.size() != 18 || name[14] != '-') return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (k != 14 && (name[k] < '0' || name[k] > '9')) return false;
    return true;
}

std::string ReceiptNumber(const std::string& receiptText) {
    const std::string timeLabel = "受付時刻：", numberLabel = "受付番号：";
    const size_t at = receiptText.find(timeLabel);
    if (at == std::string::npos) return "";
    std::string head = receiptText.substr(0, at);
    size_t k;
    while ((k = head.find(numberLabel)) != std::string::npos) head.erase(k, numberLabel.size());
    head = trimSpace(head);
    if (head.empty()) return "";
    for (char c : head)
        if (c < '0' || c > '9') return "";
    return head;
}

int ReceiptBetCount(const std::string& receiptText) {
    const std::string label = "受付ベット数：";
    const size_t at = receiptText.find(label);
    if (at == std::string::npos) return -1;
    size_t k = at + label.size();
    std::string digits;
    while (k < receiptText.size() && receiptText[k] >= '0' && receiptText[k] <= '9') digits += receiptText[k++];
    if (digits.empty() || digits.size() > 6) return -1;
    return std::atoi(digits.c_str());
}

}  // namespace kestrova
