#include "racefiles/UnvotedFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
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
    std::vector<std::string> lines;
};

// The race's purchase list as it is on disk (empty when there is none).
struct PurchaseBytes {
    std::string bytes;
    bool read = false;  // read from the disk in this call
    long long size() const { return static_cast<long long>(bytes.size()); }
};

// FNV-1a, 64 bits, as 16 lowercase hex digits.
std::string hashOf(std::string_view bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xF];
    return out;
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

// "<n>", or for "seen=" and "save=" also "<n> <hash>", "<n> <hash> held=<k>" and
// "<n> <hash> held=<k> untold=<u>".
bool parseHead(std::string_view rest, bool hashed, RecordText& r) {
    const auto parts = ListFile::Split(rest, ' ');
    if (parts.empty() || parts.size() > (hashed ? 4u : 1u) || !allDigits(parts[0], 18)) return false;
    r.at = std::stoll(parts[0]);
    if (parts.size() >= 2) {
        if (parts[1].size() != 16 || parts[1].find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        r.hash = parts[1];
    }
    if (parts.size() >= 3) {
        const std::string_view held(parts[2]);
        if (!held.starts_with("held=") || !allDigits(held.substr(5), 9)) return false;
        r.held = static_cast<size_t>(std::stoll(std::string(held.substr(5))));
    }
    if (parts.size() == 4) {
        const std::string_view untold(parts[3]);
        if (!untold.starts_with("untold=") || !allDigits(untold.substr(7), 9)) return false;
        r.untold = static_cast<size_t>(std::stoll(std::string(untold.substr(7))));
        if (r.untold > r.held) return false;
    }
    return true;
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
std::string headOf(const char* prefix, long long at, const std::string& hash, size_t held,
                   size_t untold = 0) {
    std::string head = prefix + std::to_string(at);
    if (!hash.empty()) head += " " + hash;
    if (!hash.empty() && held > 0) head += " held=" + std::to_string(held);
    if (!hash.empty() && held > 0 && untold > 0) head += " untold=" + std::to_string(std::min(untold, held));
    return head;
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
bool recordNow(const std::string& raceKey, PurchaseBytes& list, long long& at, std::string& hash,
               std::string& error) {
    if (!list.read && !readPurchaseList(raceKey, list, error)) return false;
    at = list.size();
    hash = hashOf(list.bytes);
    return true;
}

using BetKey = std::tuple<std::string, std::string, std::string>;  // bet type, combination, stake digits

BetKey keyOf(const PurchaseRecord::Fields& f) {
    using namespace kaime;
    return {f[kSikiCd], f[kKumi], StakeDigits(f[kStake])};
}

// The purchase rows of the race that start at byte `from` of its purchase list or later.
std::vector<BetKey> purchaseKeysFrom(const std::string& raceKey, const PurchaseBytes& list, long long from) {
    std::vector<BetKey> keys;
    const std::string& bytes = list.bytes;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        if (static_cast<long long>(start) >= from) {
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
    return writeRecord(raceKey, headOf("seen=", save.at, save.hash, save.held, save.untold), {}, error);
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
    if (!recordNow(raceKey, list, save.at, save.hash, error)) return false;
    if (!writeRecord(raceKey, headOf("save=", save.at, save.hash, save.held, save.untold), save.lines, error))
        return false;
    // From here the change holds: a step that fails now is finished by the next reader.
    std::string later;
    if (!applySave(raceKey, save, later))
        AppLog.ErrorLog("UnvotedFile:" + later +
                        " (the saved list is changed; the file is written when it is next read)");
    return true;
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
            if (!recordNow(raceKey, list, save.at, save.hash, error)) return false;
            save.lines = view.lines;
            if (!writeRecord(raceKey, headOf("save=", save.at, save.hash, 0), save.lines, error))
                return false;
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
        long long at = 0;
        std::string hash;
        if (recordNow(raceKey, list, at, hash, ignored))
            writeRecord(raceKey, headOf("seen=", at, hash, 0), {}, ignored);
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
    long long at = 0;
    std::string hash;
    return recordNow(raceKey, list, at, hash, error) &&
           writeRecord(raceKey, headOf("seen=", at, hash, 0), {}, error);
}

bool UnvotedFile::MarkBeforeRewrite(const std::string& raceKey, const std::string& kept,
                                    const std::string& whole, std::string& error) {
    std::string finishError;
    Finish(raceKey, finishError);
    const RecordText r = readRecord(raceKey, error);
    error.clear();
    PurchaseBytes keptList{kept, true};
    switch (r.form) {
        case RecordText::Form::Seen:
        case RecordText::Form::Save: {
            // Written for the list with the rows (which the disk then lost), or for the list before
            // them: either holds once the list is written.
            if (accountsFor(r, PurchaseBytes{whole, true}) || accountsFor(r, keptList)) return true;
            View view;
            if (!viewOf(raceKey, r, view, error, &keptList)) return false;
            return replaceFor(raceKey, view.lines, keptList, false, error);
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
    return writeRecord(raceKey, headOf("seen=", keptList.size(), hashOf(kept), 0), {}, error);
}

}  // namespace kestrova
