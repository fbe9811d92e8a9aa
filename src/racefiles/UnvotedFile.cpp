#include "racefiles/UnvotedFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

namespace {

struct RecordText {
    enum class Form { None, Seen, Save, Size, Remove, Unreadable } form = Form::None;
    long long at = 0;
    // The hash of the purchase list's first `at` bytes; empty in a record of the earlier form.
    std::string hash;
    size_t held = 0;    // the unvoted file's first lines kept from view
    size_t untold = 0;  // of those, how many the user has not been told of
    // The purchase rows of those bytes, as rowsOf gives them; empty in a record without it.
    std::string rows;
    std::vector<std::string> lines;
};

// The race's purchase list as it is on disk (empty when there is none).
struct PurchaseBytes {
    std::string bytes;
    bool read = false;  // read from the disk in this call
    long long size() const { return static_cast<long long>(bytes.size()); }
};

// FNV-1a, 64 bits.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// 16 lowercase hex digits.
std::string hexOf(uint64_t h) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xF];
    return out;
}

std::string hashOf(std::string_view bytes) {
    return hexOf(fnv1a(bytes));
}

bool isHex16(std::string_view s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// One purchase row as rowsOf counts it: the purchase and bet it is (BoughtRows.h).
uint64_t rowHash(const BoughtRow& row) {
    std::string identity;
    for (const std::string* f :
         {&row.account, &row.receipt, &row.sikiCd, &row.kumi, &row.stakeYen, &row.voteDay, &row.raceKey})
        identity += *f + '\x1f';
    return fnv1a(identity);
}

// The sum of rowHash over the whole rows of `bytes`, a run of zero bytes ending the line it cuts.
uint64_t rowSum(const std::string& raceKey, std::string_view bytes) {
    std::string lines(bytes);
    std::replace(lines.begin(), lines.end(), '\0', '\n');
    uint64_t sum = 0;
    for (const BoughtRow& row : PurchaseListRows(raceKey, lines)) sum += rowHash(row);
    return sum;
}

// Which purchase rows of the race the bytes of a purchase list hold, whatever else the bytes hold:
// each whole row (PurchaseRecord::Check) as the purchase and bet it is (BoughtRows.h), added up
// with no regard to order, as 16 hex digits. A run of zero bytes (the pages of a write the disk lost)
// ends the line it cuts, as a line end does, so the pieces of a row it reached are rows of nothing;
// a row the disk lost and the same row written again by a recovery, whatever its other cells hold,
// give the same sum. So a record can tell, when the purchase list is no longer the one it was
// written for, whether the rows it accounted for were those of the list now.
std::string rowsOf(const std::string& raceKey, std::string_view bytes) {
    return hexOf(rowSum(raceKey, bytes));
}

// The lists a recovery's rows make on their way from `kept` to `whole`: `kept`, then, when `whole`
// starts with it, `whole` cut after each line it adds, up to `whole` itself; each with its rows
// (rowsOf), longest first. The bytes are read once: the rows of whole lines add up.
std::vector<std::pair<std::string_view, std::string>> listsOnTheWay(const std::string& raceKey,
                                                                    std::string_view kept,
                                                                    std::string_view whole) {
    if (!whole.starts_with(kept)) return {{whole, rowsOf(raceKey, whole)}, {kept, rowsOf(raceKey, kept)}};
    const size_t lineStart = [&] {
        const size_t end = kept.find_last_of(std::string_view("\n\0", 2));
        return end == std::string_view::npos ? 0 : end + 1;
    }();
    // The rows of the lines `kept` ends, and of the line it leaves open (whole, or cut short).
    uint64_t sum = rowSum(raceKey, kept.substr(0, lineStart));
    std::vector<std::pair<std::string_view, std::string>> lists = {
        {kept, hexOf(sum + rowSum(raceKey, kept.substr(lineStart)))}};
    for (size_t from = lineStart, at = kept.size(); at < whole.size();) {
        size_t end = whole.find('\n', at);
        end = end == std::string_view::npos ? whole.size() : end + 1;
        sum += rowSum(raceKey, whole.substr(from, end - from));
        lists.emplace_back(whole.substr(0, end), hexOf(sum));
        from = at = end;
    }
    std::reverse(lists.begin(), lists.end());
    return lists;
}

// What a record says of the purchase list it accounts for: its length, its hash and its rows.
struct Anchor {
    long long at = 0;
    std::string hash, rows;
};

Anchor anchorOf(const std::string& raceKey, const std::string& bytes) {
    return {static_cast<long long>(bytes.size()), hashOf(bytes), rowsOf(raceKey, bytes)};
}

bool readPurchaseList(const std::string& raceKey, PurchaseBytes& list, std::string& error) {
    list.bytes.clear();
    const std::string path = RaceFilePaths::Vote(raceKey);
    if (!ListFile::Exists(path)) {
        list.read = true;
        return true;
    }
    const auto bytes = ReadFileBytes(path, &error);
    if (!bytes) {
        error = path + ": " + error;
        return false;
    }
    list.bytes = *bytes;
    list.read = true;
    error.clear();
    return true;
}

// True when the list still starts with the part the record accounts for. A record of the earlier
// form names no part: it is trusted while the list reaches its byte count (the list only grows);
// a list shorter than that is another one (removed, put back from an older copy, an append lost).
bool accountsFor(const RecordText& r, const PurchaseBytes& list) {
    if (list.size() < r.at) return false;
    return r.hash.empty() ||
           hashOf(std::string_view(list.bytes).substr(0, static_cast<size_t>(r.at))) == r.hash;
}

bool allDigits(std::string_view s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<n>", or for "seen=" and "save=" also "<n> <hash>" followed by any of " held=<k>",
// " untold=<u>" (only after held) and " rows=<sum>", in that order.
bool parseHead(std::string_view rest, bool hashed, RecordText& r) {
    const auto parts = ListFile::Split(rest, ' ');
    if (parts.empty() || parts.size() > (hashed ? 5u : 1u) || !allDigits(parts[0], 18)) return false;
    r.at = std::stoll(parts[0]);
    if (parts.size() == 1) return true;
    if (!isHex16(parts[1])) return false;
    r.hash = parts[1];
    size_t k = 2;
    const auto value = [&parts, &k](std::string_view key) -> std::optional<std::string_view> {
        if (k >= parts.size() || !std::string_view(parts[k]).starts_with(key)) return std::nullopt;
        return std::string_view(parts[k++]).substr(key.size());
    };
    if (const auto held = value("held=")) {
        if (!allDigits(*held, 9)) return false;
        r.held = static_cast<size_t>(std::stoll(std::string(*held)));
        if (const auto untold = value("untold=")) {
            if (!allDigits(*untold, 9)) return false;
            r.untold = static_cast<size_t>(std::stoll(std::string(*untold)));
            if (r.untold > r.held) return false;
        }
    }
    if (const auto rows = value("rows=")) {
        if (!isHex16(*rows)) return false;
        r.rows = std::string(*rows);
    }
    return k == parts.size();
}

// Reads the record. Form Unreadable (with `error` naming the file and why) when it cannot be read
// or is not a record this program writes.
RecordText readRecord(const std::string& raceKey, std::string& error) {
    const std::string path = UnvotedFile::RecordPath(raceKey);
    RecordText r;
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(path, lines, error);
    if (read == ListFile::Read::Missing) {
        error.clear();
        return r;
    }
    r.form = RecordText::Form::Unreadable;
    if (read == ListFile::Read::Failed) {
        error = path + ": " + error;
        return r;
    }
    const std::string head = lines.empty() ? std::string() : lines.front();
    using F = RecordText::Form;
    for (const auto& [prefix, form] :
         {std::pair{std::string("seen="), F::Seen}, std::pair{std::string("save="), F::Save},
          std::pair{std::string("size="), F::Size}, std::pair{std::string("remove="), F::Remove}}) {
        if (head.rfind(prefix, 0) != 0) continue;
        RecordText parsed;
        if (!parseHead(std::string_view(head).substr(prefix.size()), form == F::Seen || form == F::Save,
                       parsed))
            break;
        if (form == F::Seen && lines.size() != 1) break;
        if (form == F::Save && parsed.held > lines.size() - 1) break;
        parsed.form = form;
        parsed.lines.assign(lines.begin() + 1, lines.end());
        error.clear();
        return parsed;
    }
    error = path + ": not a record of the unvoted file";
    return r;
}

// The record's first line.
std::string headOf(const char* prefix, const Anchor& a, size_t held, size_t untold = 0) {
    std::string head = prefix + std::to_string(a.at);
    if (a.hash.empty()) return head;
    head += " " + a.hash;
    if (held > 0) head += " held=" + std::to_string(held);
    if (held > 0 && untold > 0) head += " untold=" + std::to_string(std::min(untold, held));
    if (!a.rows.empty()) head += " rows=" + a.rows;
    return head;
}

Anchor anchorOf(const RecordText& r) {
    return {r.at, r.hash, r.rows};
}

bool writeRecord(const std::string& raceKey, const std::string& head, const std::vector<std::string>& lines,
                 std::string& error) {
    std::string text = head + "\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    if (ListFile::WriteText(UnvotedFile::RecordPath(raceKey), text, error)) return true;
    error = UnvotedFile::RecordPath(raceKey) + ": " + error;
    return false;
}

// A record accounting for the whole purchase list as it is now (`list` when this call has read it
// already).
bool recordNow(const std::string& raceKey, PurchaseBytes& list, Anchor& anchor, std::string& error) {
    if (!list.read && !readPurchaseList(raceKey, list, error)) return false;
    anchor = anchorOf(raceKey, list.bytes);
    return true;
}

using BetKey = std::tuple<std::string, std::string, std::string>;  // bet type, combination, stake digits

BetKey keyOf(const PurchaseRecord::Fields& f) {
    using namespace kaime;
    return {f[kSikiCd], f[kKumi], StakeDigits(f[kStake])};
}

// The purchase rows of the race that start at byte `from` of its purchase list or later. A run of
// zero bytes ends the line it cuts, as in rowsOf: a whole row after it is a row.
std::vector<BetKey> purchaseKeysFrom(const std::string& raceKey, const PurchaseBytes& list, long long from) {
    std::vector<BetKey> keys;
    const std::string& bytes = list.bytes;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of(std::string_view("\n\0", 2), start);
        if (end == std::string::npos) end = bytes.size();
        if (static_cast<long long>(start) >= from && end > start) {
            std::string line = Cp932ToUtf8(std::string_view(bytes).substr(start, end - start));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Purchase, raceKey).empty())
                keys.push_back(keyOf(ListFile::SplitRecord(line)));
        }
        start = end + 1;
    }
    return keys;
}

// Which of `lines` the rows `taken` take: one whole line of the race for each, in file order,
// passing over the lines `skip` marks.
std::vector<bool> linesTaken(const std::string& raceKey, const std::vector<std::string>& lines,
                             const std::vector<BetKey>& taken, const std::vector<bool>& skip) {
    std::map<BetKey, int> left;
    for (const auto& k : taken) ++left[k];
    std::vector<bool> out(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (skip[i] || !PurchaseRecord::Check(lines[i], PurchaseRecord::Kind::Combination, raceKey).empty())
            continue;
        auto it = left.find(keyOf(ListFile::SplitRecord(lines[i])));
        if (it != left.end() && it->second > 0) {
            --it->second;
            out[i] = true;
        }
    }
    return out;
}

// Puts every line `hide` marks into `hidden` and leaves out every line `drop` marks.
void sortLines(UnvotedFile::View& view, const std::vector<bool>& hide, const std::vector<bool>& drop) {
    UnvotedFile::View out;
    for (size_t i = 0; i < view.lines.size(); ++i) {
        if (hide[i])
            view.hidden.push_back(view.lines[i]);
        else if (!drop[i]) {
            out.lines.push_back(view.lines[i]);
            out.lineNumbers.push_back(view.lineNumbers[i]);
        }
    }
    view.lines.swap(out.lines);
    view.lineNumbers.swap(out.lineNumbers);
}

bool readFile(const std::string& raceKey, UnvotedFile::View& view, std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    view.lines.clear();
    view.lineNumbers.clear();
    const auto read = ListFile::ReadLines(path, view.lines, error, ListFile::Tail::Keep);
    if (read == ListFile::Read::Failed) {
        error = path + ": " + error;
        return false;
    }
    view.fileExists = read == ListFile::Read::Ok;
    for (size_t i = 0; i < view.lines.size(); ++i) view.lineNumbers.push_back(static_cast<int>(i) + 1);
    error.clear();
    return true;
}

void setLines(UnvotedFile::View& view, const std::vector<std::string>& lines) {
    view.lines = lines;
    view.lineNumbers.assign(lines.size(), 0);
}

// The view the record gives, without writing anything; the purchase list it read goes to `read`
// when given (a list `read` holds already is taken as the purchase list instead).
bool viewOf(const std::string& raceKey, const RecordText& r, UnvotedFile::View& view, std::string& error,
            PurchaseBytes* read = nullptr) {
    using F = RecordText::Form;
    view = UnvotedFile::View();
    if (!readFile(raceKey, view, error)) return false;
    PurchaseBytes own;
    PurchaseBytes& list = read ? *read : own;
    if (r.form != F::None && !list.read && !readPurchaseList(raceKey, list, error)) return false;
    const std::vector<bool> none(view.lines.size(), false);
    switch (r.form) {
        case F::None:
            view.record = UnvotedFile::Record::None;
            return true;
        case F::Seen:
        case F::Save: {
            view.record = r.form == F::Seen ? UnvotedFile::Record::Seen : UnvotedFile::Record::Pending;
            if (r.form == F::Save) setLines(view, r.lines);
            std::vector<bool> held(view.lines.size(), false);
            for (size_t i = 0; i < r.held && i < held.size(); ++i) held[i] = true;
            view.held = std::min(r.held, held.size());
            view.untold = std::min(r.untold, view.held);
            if (accountsFor(r, list)) {
                sortLines(view, held,
                          linesTaken(raceKey, view.lines, purchaseKeysFrom(raceKey, list, r.at), held));
                return true;
            }
            // Another list than the one the record was written for: every purchase row takes one
            // saved line, and what it takes is only kept from view. The held lines are kept from
            // view anyway, so no row takes one: the row a held line stood for may be gone from
            // this list while a row of the same bet bought since is in it, and that row takes
            // the line the user voted.
            view.record = UnvotedFile::Record::Stale;
            std::vector<bool> hide =
                linesTaken(raceKey, view.lines, purchaseKeysFrom(raceKey, list, 0), held);
            for (size_t i = 0; i < hide.size(); ++i) hide[i] = hide[i] || held[i];
            sortLines(view, hide, std::vector<bool>(hide.size(), false));  // of a "save=" record's lines too
            return true;
        }
        case F::Size:
        case F::Remove: {
            view.record = UnvotedFile::Record::Pending;
            if (list.size() <= r.at) return true;  // its rows never reached the list
            if (r.form == F::Size) {
                setLines(view, r.lines);
                return true;
            }
            std::vector<BetKey> taken;
            for (const auto& line : r.lines) {
                const auto f = ListFile::SplitRecord(line);
                if (f.size() == static_cast<size_t>(kaime::kColumns)) taken.push_back(keyOf(f));
            }
            sortLines(view, none, linesTaken(raceKey, view.lines, taken, none));
            return true;
        }
        case F::Unreadable:
            // Which purchase rows took saved lines is unknown: each takes one, and what it takes is
            // only kept from view.
            view.record = UnvotedFile::Record::Unreadable;
            sortLines(view, linesTaken(raceKey, view.lines, purchaseKeysFrom(raceKey, list, 0), none), none);
            return true;
    }
    return true;
}

bool writeFileLines(const std::string& raceKey, const std::vector<std::string>& lines, std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    if (text.empty() ? ListFile::Remove(path, error) : ListFile::WriteText(path, text, error)) return true;
    error = path + ": " + error;
    return false;
}

bool removeRecord(const std::string& raceKey, std::string& error) {
    if (ListFile::Remove(UnvotedFile::RecordPath(raceKey), error)) return true;
    error = UnvotedFile::RecordPath(raceKey) + ": " + error;
    return false;
}

// Applies a "save=" record: the file, then the mark (or, with the file gone, no record).
bool applySave(const std::string& raceKey, const RecordText& save, std::string& error) {
    if (!writeFileLines(raceKey, save.lines, error)) return false;
    if (save.lines.empty()) return removeRecord(raceKey, error);
    return writeRecord(raceKey, headOf("seen=", anchorOf(save), save.held, save.untold), {}, error);
}

// Writes `save` (its lines, what it holds, the list it accounts for): the record "save=" first, so
// the change either takes place or leaves all as it was; from there a step that fails is finished
// by the next reader.
bool writeSave(const std::string& raceKey, const RecordText& save, std::string& error) {
    if (!writeRecord(raceKey, headOf("save=", anchorOf(save), save.held, save.untold), save.lines, error))
        return false;
    std::string later;
    if (!applySave(raceKey, save, later))
        AppLog.ErrorLog("UnvotedFile:" + later +
                        " (the saved list is changed; the file is written when it is next read)");
    return true;
}

void setAnchor(RecordText& r, const Anchor& a) {
    r.at = a.at;
    r.hash = a.hash;
    r.rows = a.rows;
}

// Replace for the purchase list `list` (read from the disk unless it holds bytes already). With
// `told` the user has been told of every line kept from view; otherwise the lines newly kept from
// view (a record for another list) are added to those not told of yet.
bool replaceFor(const std::string& raceKey, const std::vector<std::string>& lines, PurchaseBytes& list,
                bool told, std::string& error) {
    // The lines kept from view stay, first, and the new record holds them.
    UnvotedFile::View view;
    std::string ignored;
    const RecordText r = readRecord(raceKey, ignored);
    if (!viewOf(raceKey, r, view, error, &list)) return false;
    RecordText save;
    save.held = view.hidden.size();
    save.untold = told ? 0 : view.untold + (view.hidden.size() - view.held);
    save.lines = view.hidden;
    save.lines.insert(save.lines.end(), lines.begin(), lines.end());
    if (r.form == RecordText::Form::Unreadable) return writeFileLines(raceKey, save.lines, error);
    Anchor anchor;
    if (!recordNow(raceKey, list, anchor, error)) return false;
    setAnchor(save, anchor);
    return writeSave(raceKey, save, error);
}

// The record `r`, stale, written again for the purchase list `list`, whose rows are those it was
// written for: the saved list stays as the record has it, its held lines held, and no row of
// `list` takes a line.
bool recordAgainFor(const std::string& raceKey, const RecordText& r, const PurchaseBytes& list,
                    std::string& error) {
    RecordText save;
    if (r.form == RecordText::Form::Save) {
        save.lines = r.lines;
    } else {
        UnvotedFile::View file;
        if (!readFile(raceKey, file, error)) return false;
        save.lines = file.lines;
    }
    save.held = std::min(r.held, save.lines.size());
    save.untold = std::min(r.untold, save.held);
    setAnchor(save, anchorOf(raceKey, list.bytes));
    return writeSave(raceKey, save, error);
}

}  // namespace

std::string UnvotedFile::RecordPath(const std::string& raceKey) {
    return RaceFilePaths::Combi(raceKey) + ".voted";
}

bool UnvotedFile::Finish(const std::string& raceKey, std::string& error) {
    const RecordText r = readRecord(raceKey, error);
    using F = RecordText::Form;
    switch (r.form) {
        case F::None:
        case F::Seen:
            return true;
        case F::Unreadable:
            return false;
        case F::Save:
            return applySave(raceKey, r, error);
        case F::Size:
        case F::Remove: {
            View view;
            PurchaseBytes list;
            if (!viewOf(raceKey, r, view, error, &list)) return false;
            RecordText save;
            Anchor anchor;
            if (!recordNow(raceKey, list, anchor, error)) return false;
            setAnchor(save, anchor);
            save.lines = view.lines;
            if (!writeRecord(raceKey, headOf("save=", anchor, 0), save.lines, error)) return false;
            return applySave(raceKey, save, error);
        }
    }
    return true;
}

bool UnvotedFile::Read(const std::string& raceKey, View& view, std::string& error) {
    std::string finishError;
    Finish(raceKey, finishError);  // when it cannot be finished now, the view is what it will give
    const RecordText r = readRecord(raceKey, error);
    if (!viewOf(raceKey, r, view, error)) return false;
    // A file saved before the record was kept accounts for the whole list: say so while it can be
    // said, so that a vote whose folder then refuses every file still keeps its rows from view.
    if (r.form == RecordText::Form::None && view.fileExists) {
        std::string ignored;
        PurchaseBytes list;
        Anchor anchor;
        if (recordNow(raceKey, list, anchor, ignored))
            writeRecord(raceKey, headOf("seen=", anchor, 0), {}, ignored);
    }
    return true;
}

bool UnvotedFile::Replace(const std::string& raceKey, const std::vector<std::string>& lines,
                          std::string& error, bool told) {
    PurchaseBytes list;
    return replaceFor(raceKey, lines, list, told, error);
}

bool UnvotedFile::Remove(const std::string& raceKey, std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    if (!ListFile::Remove(path, error)) {
        error = path + ": " + error;
        return false;
    }
    std::string later;
    if (!removeRecord(raceKey, later)) AppLog.ErrorLog("UnvotedFile:" + later);
    return true;
}

bool UnvotedFile::MarkBeforeVote(const std::string& raceKey, std::string& error) {
    std::string finishError;
    Finish(raceKey, finishError);
    const RecordText r = readRecord(raceKey, error);
    error.clear();
    switch (r.form) {
        case RecordText::Form::Seen:
        case RecordText::Form::Save: {
            // A record for another list is written for this one first, holding the lines kept
            // from view, so the vote's rows come after it and take the lines the user voted.
            View view;
            if (!viewOf(raceKey, r, view, error) || view.record != Record::Stale) {
                error.clear();
                return true;
            }
            if (Replace(raceKey, view.lines, error)) return true;
            // Left stale, a record naming the list's bytes still hides every row's line; one of
            // the previous version may hold once the rows are appended.
            return !r.hash.empty();
        }
        case RecordText::Form::Unreadable:
            return true;
        case RecordText::Form::Size:
        case RecordText::Form::Remove:
            error = finishError;
            return false;
        case RecordText::Form::None:
            break;
    }
    if (!ListFile::Exists(RaceFilePaths::Combi(raceKey))) return true;
    PurchaseBytes list;
    Anchor anchor;
    return recordNow(raceKey, list, anchor, error) &&
           writeRecord(raceKey, headOf("seen=", anchor, 0), {}, error);
}

bool UnvotedFile::MarkBeforeRewrite(const std::string& raceKey, const std::string& kept,
                                    const std::string& whole, std::string& error) {
    std::string finishError;
    Finish(raceKey, finishError);
    const RecordText r = readRecord(raceKey, error);
    error.clear();
    PurchaseBytes keptList{kept, true}, wholeList{whole, true};
    switch (r.form) {
        case RecordText::Form::Seen:
        case RecordText::Form::Save: {
            // Written for the list with the rows (which the disk then lost), or for the list before
            // them: either holds once the list is written.
            if (accountsFor(r, wholeList) || accountsFor(r, keptList)) return true;
            // Written for another list of the same rows as one on the way from `kept` to `whole`:
            // the list with the rows, its bytes changed since (the disk lost the rows, and a
            // recovery writes them again), so the rows stand for no line the file holds, not even
            // one saved again after their vote; the list before them, so they take the lines the
            // user voted; or the list with the first of them (the passes of a vote written back
            // one by one, the disk keeping the record of the first write-back and not the later
            // ones), so only the rows after those take lines. The record is written for that list
            // as these rows make it: the rows after it follow it in the list.
            if (!r.rows.empty()) {
                for (const auto& [list, rows] : listsOnTheWay(raceKey, kept, whole))
                    if (rows == r.rows)
                        return recordAgainFor(raceKey, r, PurchaseBytes{std::string(list), true}, error);
            }
            // Which lines the rows stand for cannot be told: a line the user voted, or one saved
            // again after the vote. Every row of the list takes one line, but only kept from view
            // and told of, never removed: the record is written for the list with the rows,
            // holding them.
            View view;
            if (!viewOf(raceKey, r, view, error, &wholeList)) return false;
            if (view.hidden.size() > view.held)
                AppLog.WarnLog("UnvotedFile:" + RaceFilePaths::Combi(raceKey) + ": " +
                               std::to_string(view.hidden.size() - view.held) +
                               " saved lines are kept from view (they stay in the file, and the user is "
                               "told of them): the purchase list is not the one the record was written "
                               "for, and which of its rows bought them cannot be told");
            return replaceFor(raceKey, view.lines, wholeList, false, error);
        }
        case RecordText::Form::Unreadable:
            return true;
        case RecordText::Form::Size:
        case RecordText::Form::Remove:
            error = finishError;
            return false;
        case RecordText::Form::None:
            break;
    }
    if (!ListFile::Exists(RaceFilePaths::Combi(raceKey))) return true;
    return writeRecord(raceKey, headOf("seen=", anchorOf(raceKey, kept), 0), {}, error);
}

}  // namespace kestrova
