#include "racefiles/UnvotedFile.h"

#include <filesystem>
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
    std::vector<std::string> lines;
};

long long fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size);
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
    for (const auto& [prefix, form] : {std::pair{std::string("seen="), F::Seen}, std::pair{std::string("save="), F::Save},
                                       std::pair{std::string("size="), F::Size},
                                       std::pair{std::string("remove="), F::Remove}}) {
        if (head.rfind(prefix, 0) != 0 || head.size() == prefix.size() || head.size() > prefix.size() + 18 ||
            head.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        if (form == F::Seen && lines.size() != 1) break;
        r.form = form;
        r.at = std::stoll(head.substr(prefix.size()));
        r.lines.assign(lines.begin() + 1, lines.end());
        error.clear();
        return r;
    }
    error = path + ": not a record of the unvoted file";
    return r;
}

bool writeRecord(const std::string& raceKey, const char* head, long long at, const std::vector<std::string>& lines,
                 std::string& error) {
    std::string text = head + std::to_string(at) + "\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    if (ListFile::WriteText(UnvotedFile::RecordPath(raceKey), text, error)) return true;
    error = UnvotedFile::RecordPath(raceKey) + ": " + error;
    return false;
}

using BetKey = std::tuple<std::string, std::string, std::string>;  // bet type, combination, stake digits

BetKey keyOf(const PurchaseRecord::Fields& f) {
    using namespace kaime;
    return {f[kSikiCd], f[kKumi], StakeDigits(f[kStake])};
}

// The purchase rows of the race that start at byte `from` of its purchase list or later.
bool purchaseKeysFrom(const std::string& raceKey, long long from, std::vector<BetKey>& keys, std::string& error) {
    keys.clear();
    const std::string path = RaceFilePaths::Vote(raceKey);
    if (!ListFile::Exists(path)) return true;
    const auto bytes = ReadFileBytes(path, &error);
    if (!bytes) {
        error = path + ": " + error;
        return false;
    }
    size_t start = 0;
    while (start < bytes->size()) {
        size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        if (static_cast<long long>(start) >= from) {
            std::string line = Cp932ToUtf8(std::string_view(*bytes).substr(start, end - start));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Purchase, raceKey).empty())
                keys.push_back(keyOf(ListFile::SplitRecord(line)));
        }
        start = end + 1;
    }
    error.clear();
    return true;
}

// Leaves out one whole saved line of the race for each of `taken`, in file order; those left out
// go to `removed` when given.
void takeLines(const std::string& raceKey, const std::vector<BetKey>& taken, UnvotedFile::View& view,
               std::vector<std::string>* removed) {
    std::map<BetKey, int> left;
    for (const auto& k : taken) ++left[k];
    UnvotedFile::View out;
    for (size_t i = 0; i < view.lines.size(); ++i) {
        const std::string& line = view.lines[i];
        if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty()) {
            auto it = left.find(keyOf(ListFile::SplitRecord(line)));
            if (it != left.end() && it->second > 0) {
                --it->second;
                if (removed) removed->push_back(line);
                continue;
            }
        }
        out.lines.push_back(line);
        out.lineNumbers.push_back(view.lineNumbers[i]);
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

// The view the record gives, without writing anything.
bool viewOf(const std::string& raceKey, const RecordText& r, UnvotedFile::View& view, std::string& error) {
    using F = RecordText::Form;
    view = UnvotedFile::View();
    if (!readFile(raceKey, view, error)) return false;
    const long long listSize = fileSize(RaceFilePaths::Vote(raceKey));
    std::vector<BetKey> taken;
    switch (r.form) {
        case F::None:
            view.record = UnvotedFile::Record::None;
            return true;
        case F::Seen:
        case F::Save:
            view.record = r.form == F::Seen ? UnvotedFile::Record::Seen : UnvotedFile::Record::Pending;
            if (r.form == F::Save) setLines(view, r.lines);
            if (!purchaseKeysFrom(raceKey, r.at, taken, error)) return false;
            takeLines(raceKey, taken, view, nullptr);
            return true;
        case F::Size:
        case F::Remove: {
            view.record = UnvotedFile::Record::Pending;
            if (listSize <= r.at) return true;  // its rows never reached the list
            if (r.form == F::Size) {
                setLines(view, r.lines);
                return true;
            }
            for (const auto& line : r.lines) {
                const auto f = ListFile::SplitRecord(line);
                if (f.size() == static_cast<size_t>(kaime::kColumns)) taken.push_back(keyOf(f));
            }
            takeLines(raceKey, taken, view, nullptr);
            return true;
        }
        case F::Unreadable:
            // Which purchase rows took saved lines is unknown: each takes one, and what it takes is
            // only kept from view.
            view.record = UnvotedFile::Record::Unreadable;
            if (!purchaseKeysFrom(raceKey, 0, taken, error)) return false;
            takeLines(raceKey, taken, view, &view.hidden);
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
bool applySave(const std::string& raceKey, long long at, const std::vector<std::string>& lines, std::string& error) {
    if (!writeFileLines(raceKey, lines, error)) return false;
    if (lines.empty()) return removeRecord(raceKey, error);
    return writeRecord(raceKey, "seen=", at, {}, error);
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
            return applySave(raceKey, r.at, r.lines, error);
        case F::Size:
        case F::Remove: {
            View view;
            if (!viewOf(raceKey, r, view, error)) return false;
            const long long listSize = fileSize(RaceFilePaths::Vote(raceKey));
            if (!writeRecord(raceKey, "save=", listSize, view.lines, error)) return false;
            return applySave(raceKey, listSize, view.lines, error);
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
        writeRecord(raceKey, "seen=", fileSize(RaceFilePaths::Vote(raceKey)), {}, ignored);
    }
    return true;
}

bool UnvotedFile::Replace(const std::string& raceKey, const std::vector<std::string>& lines, std::string& error) {
    std::string ignored;
    const RecordText r = readRecord(raceKey, ignored);
    if (r.form == RecordText::Form::Unreadable) return writeFileLines(raceKey, lines, error);
    const long long listSize = fileSize(RaceFilePaths::Vote(raceKey));
    if (!writeRecord(raceKey, "save=", listSize, lines, error)) return false;
    // From here the change holds: a step that fails now is finished by the next reader.
    std::string later;
    if (!applySave(raceKey, listSize, lines, later))
        AppLog.ErrorLog("UnvotedFile:" + later +
                        " (the saved list is changed; the file is written when it is next read)");
    return true;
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
        case RecordText::Form::Save:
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
    return writeRecord(raceKey, "seen=", fileSize(RaceFilePaths::Vote(raceKey)), {}, error);
}

}  // namespace kestrova
