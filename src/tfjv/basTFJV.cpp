/*
 * Exports horse marks into fixed-size mark files, one for each meeting slot and mark set. The
 * meeting masters have to be loaded first, as they fill TfPosArr, which maps race keys to line
 * positions. TFJVOutUmaSgn then goes through TfDataArr for each chosen set, finds slot and
 * position of a row, gathers the marks in TfSgnArr and lets UMfileIO merge them with the file on
 * disk, where lines without new marks are kept. The arrays are global and carry the state between
 * these calls, so the steps cannot be reordered or run in parallel.
 */
#include "tfjv/basTFJV.h"

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/VendorHost.h"
#include "racedata/VendorPage.h"
#include "tfjv/TfjvFolders.h"
#include "tfjv/TfjvText.h"

namespace kestrova {

// Slots and entries count from 1; index 0 is unused. An entry's index is its row order in the
// master, not its position, which is in Pos.
std::array<std::array<TfPosRec, kTfPositions + 1>, 4> TfPosArr;
// Here the second index is the position itself, which is also the line number in the mark file. A
// Pos other than 0 says that the line gets new marks.
std::array<std::array<TfSgnRec, kTfPositions + 1>, 4> TfSgnArr;
// Filled from the front: the first row with an empty key in field 0 ends the data.
std::vector<TfDataRow> TfDataArr(kTfDataRows);

namespace {

constexpr const char* kMarkFolderPrefix = "UmaMark";

bool validSlot(int16_t slot) { return slot >= 1 && slot <= 3; }

// A whole number made only of digits (at most four), or -1.
int smallNumber(const std::string& text) {
    // The length limit also keeps the value from overflowing. Leading zeros are accepted, so "05"
    // gives 5.
    if (text.empty() || text.size() > 4) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The TfDataArr field a mark set's code takes its marks from; -1 for a code that is not offered.
int codeField(const std::string& code) {
    if (code == "001") return 4;
    if (code == "002") return 5;
    if (code == "003") return 2;
    if (code == "004") return 3;
    const int value = code.size() == 3 ? smallNumber(code) : -1;
    // The numbered items follow each other from field 100: "010" gives 100 + 1 - 1 = 100, "470"
    // gives 146.
    if (value >= 10 && value <= 470 && value % 10 == 0) return 100 + value / 10 - 1;
    return -1;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool isControlByte(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// A line of the old file that the program has no marks for: its own bytes without double quotes,
// "◯" as "○", cut or padded to 42 bytes. A double-byte character that would straddle the cut
// becomes a blank, and so does a control byte (a CR left inside a line would split the record),
// also one after a lead byte: the lead byte then stands alone and is blanked too.
std::string keptLine(const std::string& raw) {
    std::string out;
    std::string line;
    for (const char c : raw)
        if (c != '"') line += c;
    for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (IsCp932LeadByte(b) && i + 1 < line.size() &&
            !isControlByte(static_cast<unsigned char>(line[i + 1]))) {
            // Stops before the character that does not fit; the resize at the end fills the gap.
            // With 41 bytes written, a double-byte character would make 43, so byte 42 becomes a
            // blank.
            if (out.size() + 2 > static_cast<size_t>(kTfLineBytes)) break;
            if (b == 0x81 && static_cast<unsigned char>(line[i + 1]) == 0xFC)
                out += "\x81\x9B";
            else
                out.append(line, i, 2);
            i += 2;
        } else {
            if (out.size() + 1 > static_cast<size_t>(kTfLineBytes)) break;
            out += IsCp932LeadByte(b) || isControlByte(b) ? ' ' : line[i];
            ++i;
        }
    }
    out.resize(kTfLineBytes, ' ');
    return out;
}

// The old file's lines as raw bytes (CR LF or LF ends); throws when it has more than 144.
std::vector<std::string> oldLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A line end at the very end of the file adds no empty line, because `start` has then reached
    // the size: "a", CR LF, "b", CR LF gives two lines.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lines.size() > static_cast<size_t>(kTfPositions))
            throw std::runtime_error("The mark file has more than 144 lines");
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Has to run between two mark sets, since a Pos left over from the previous set would make
// UMfileIO overwrite that line.
void Cls_TFJV_SGN_Arr() {
    for (auto& slot : TfSgnArr)
        for (TfSgnRec& rec : slot) rec = TfSgnRec{};
}

// Empties the rows but keeps their number, so code that indexes TfDataArr stays within it.
void Cls_DATAals() {
    TfDataArr.assign(kTfDataRows, TfDataRow{});
}

bool GetKaisaiMst(const std::string& fileName, int16_t slot, long timeoutMs) {
    constexpr const char* kName = "GetKaisaiMst";
    try {
        AppLog.TraceLog(kName);
        if (!validSlot(slot)) throw std::invalid_argument("The meeting slot is not 1 to 3");
        // The slot is cleared before the request, so after a failure no races of an earlier master
        // remain in it.
        for (TfPosRec& rec : TfPosArr[slot]) rec = TfPosRec{};
        std::unique_ptr<HttpRequest> request = CreateHttpRequest();
        if (timeoutMs > 0) request->setTotalTimeoutMs(timeoutMs);
        SendVendorRequest(*request, "GET", VendorDataUrl("/kestrova/data/" + fileName, VendorUsesHttps()));
        if (request->status() != 200)
            throw std::runtime_error("The meeting master " + fileName + " answered " +
                                     std::to_string(request->status()));
        HtmlDocument document;
        LoadVendorDocument(*request, document);
        AppLog.TraceLog(std::string(kName) + "1");
        AppLog.TraceLog(std::string(kName) + "2");
        const std::vector<HtmlElement*> tables = document.getElementsByTagName("table");
        if (tables.empty()) throw std::runtime_error("The meeting master " + fileName + " has no table");
        for (const HtmlElement* table : tables) {
            const std::vector<HtmlElement*> rows = table->rows();
            // Keeps the index i + 1 below inside the slot's array.
            if (rows.size() > static_cast<size_t>(kTfPositions))
                throw std::runtime_error("The meeting master has more than 144 rows");
            for (size_t i = 0; i < rows.size(); ++i) {
                const std::vector<std::string> cells = RowTexts(*rows[i]);
                const int pos = cells.empty() ? -1 : smallNumber(cells[0]);
                if (pos < 1 || pos > kTfPositions)
                    throw std::runtime_error("Row " + std::to_string(i) + " of the meeting master has no position 1 to 144");
                if (cells.size() < 2 || !IsDigitKey(cells[1], 16))
                    throw std::runtime_error("Row " + std::to_string(i) + " of the meeting master has no race key");
                // Stored by row order: a first row with position 13 goes to index 1 with Pos 13.
                // This is why RaceKeyToPos searches the slot instead of indexing it.
                TfPosArr[slot][i + 1] = TfPosRec{static_cast<int16_t>(pos), cells[1]};
            }
        }
        AppLog.TraceLog(std::string(kName) + "3");
        return true;
    } catch (const std::exception& e) {
        MsgWarning(std::string(kName) + "<<" + e.what() + ">>", kProductName);
        return false;
    }
}

bool LoadKaisaiMasters(long timeoutMs) {
    for (int16_t slot = 1; slot <= 3; ++slot) {
        // A slot without a file name has no meeting and is no error. The first master that fails
        // ends the loading.
        if (TfScFileNm[slot].empty()) continue;
        if (!GetKaisaiMst(TfScFileNm[slot], slot, timeoutMs)) {
            MsgInfo("開催日マスタの取得に失敗しました。");
            return false;
        }
    }
    return true;
}

// Returns 0, which is no valid position, for a bad slot or a race the master does not list; the
// caller has to test for it.
int16_t RaceKeyToPos(const std::string& raceKey, int16_t slot) {
    if (!validSlot(slot)) return 0;
    for (int i = 1; i <= kTfPositions; ++i)
        if (TfPosArr[slot][i].RaceKey == raceKey) return TfPosArr[slot][i].Pos;
    return 0;
}

// The result has exactly two bytes in each case, on which the fixed line length depends. "A"
// becomes "A" and a blank, "12" stays, and longer text is cut. A single-byte character followed by
// a double-byte one keeps only the first, so that no half character is written.
std::string MarkField(const std::string& utf8) {
    const std::string bytes = Utf8ToCp932(replaceAll(OneLineText(utf8), "◯", "○"));
    if (bytes.empty()) return "  ";
    if (IsCp932LeadByte(static_cast<unsigned char>(bytes[0])))
        return bytes.size() >= 2 ? bytes.substr(0, 2) : std::string("  ");
    if (bytes.size() >= 2 && !IsCp932LeadByte(static_cast<unsigned char>(bytes[1]))) return bytes.substr(0, 2);
    return std::string(1, bytes[0]) + ' ';
}

bool UMfileIO(const std::string& folder, const std::string& fileName, int16_t slot) {
    constexpr const char* kName = "UMfileIO";
    try {
        namespace fs = std::filesystem;
        if (!validSlot(slot)) throw std::invalid_argument("The meeting slot is not 1 to 3");
        // folder = <TFJV>/MY_DATA/UmaMarkN/: MY_DATA must exist, UmaMarkN is made when missing.
        fs::path markPath = fs::path(folder);
        // A path ending in a slash has an empty file name, so its parent is the mark folder
        // itself; without this step the two folder names would be taken one level too low.
        if (!markPath.has_filename()) markPath = markPath.parent_path();
        const fs::path myDataPath = markPath.parent_path();
        std::string error;
        const std::optional<std::string> myData =
            SubFolder(myDataPath.parent_path().string(), myDataPath.filename().string(), false, &error);
        if (!myData) throw std::runtime_error(error);
        const std::optional<std::string> markFolder =
            SubFolder(*myData, markPath.filename().string(), true, &error);
        if (!markFolder) throw std::runtime_error(error);

        std::string target = (fs::path(*markFolder) / fileName).string();
        std::vector<std::string> lines;
        // An existing file is rewritten under its own spelling, so no second file differing only
        // in case appears beside it.
        if (const std::optional<std::string> found = FindEntryIgnoringCase(*markFolder, fileName)) {
            target = *found;
            const std::optional<std::string> bytes = ReadFileBytes(target, &error);
            // Giving up here matters: going on with no lines would replace the old marks with
            // blanks.
            if (!bytes) throw std::runtime_error("The mark file cannot be read: " + error);
            lines = oldLines(*bytes);
        }

        std::string out;
        out.reserve(static_cast<size_t>(kTfPositions) * (kTfLineBytes + 2));
        const auto& marks = TfSgnArr[slot];
        for (int n = 1; n <= kTfPositions; ++n) {
            // A line with new marks is replaced as a whole, so horses without a mark in this set
            // become blank. It has 6 blanks and 18 fields of 2 bytes, together 42.
            if (marks[n].Pos != 0) {
                out += std::string(6, ' ');
                for (int h = 1; h <= 18; ++h) out += MarkField(marks[n].Sgn[h]);
            } else {
                // `lines` counts from 0 and n from 1. Positions behind the end of the old file, or
                // all of them when there is none, become blank lines, so the file always gets its
                // full number of lines.
                out += keptLine(static_cast<size_t>(n) <= lines.size() ? lines[n - 1] : std::string());
            }
            out += "\r\n";
        }
        if (!WriteFileAtomic(target, out, false, &error))
            throw std::runtime_error("The mark file cannot be written: " + error);
        return true;
    } catch (const std::exception& e) {
        LogProcError(kName, std::string(e.what()) + " (" + folder + fileName + ")");
        return false;
    }
}

// Runs the mark sets one after another. An exception stops the export with `completed` unset,
// while files of sets already done stay written; a file that fails is only noted.
TfjvMarkOutcome TFJVOutUmaSgn(const std::string& tfjvPath, const std::array<std::string, 7>& codes) {
    constexpr const char* kName = "TFJVOutUmaSgn";
    TfjvMarkOutcome outcome;
    try {
        AppLog.InfoLog(std::string(kName) + ":Exec");
        // Lives across all sets, since the same race turns up again for each horse and each set
        // but is to be reported once.
        std::set<std::string> noMeeting;
        for (int set = 2; set <= 8; ++set) {
            // The array starts with set 2, so codes[0] belongs to UmaMark2. "000" leaves that
            // set's files untouched.
            const std::string& code = codes[set - 2];
            if (code == "000") continue;
            const int field = codeField(code);
            if (field < 0) throw std::runtime_error("Mark set " + std::to_string(set) + " has the unknown code " + code);
            Cls_TFJV_SGN_Arr();
            for (const TfDataRow& row : TfDataArr) {
                const std::string& key = row[0];
                if (key.empty()) break;
                if (!IsDigitKey(key, 16)) throw std::runtime_error("The race key " + key + " is not 16 digits");
                int16_t slot = 0;
                // Characters 8 and 9 of the race key choose the slot: "2026032206020611" looks for
                // "06". The first match wins, and slots without a code are passed over.
                for (int16_t k = 1; k <= 3 && slot == 0; ++k)
                    if (!TfJyoCD[k].empty() && TfJyoCD[k] == key.substr(8, 2)) slot = k;
                if (slot == 0) {
                    if (noMeeting.insert(key).second) {
                        outcome.rowsWithoutMeeting.push_back(key);
                        AppLog.WarnLog(std::string(kName) + ": the meeting of race " + key +
                                       " is not shown by the calendar; its marks are not exported");
                    }
                    continue;
                }
                const int16_t pos = RaceKeyToPos(key, slot);
                // A race whose meeting is shown but which its master lacks stops the export,
                // unlike one without a meeting, which is only skipped.
                if (pos < 1 || pos > kTfPositions)
                    throw std::runtime_error("The race " + key + " is not in the meeting master");
                const int horse = smallNumber(row[1]);
                // The range check also guards the index into Sgn below.
                if (horse < 1 || horse > 18)
                    throw std::runtime_error("The horse number \"" + row[1] + "\" of race " + key + " is not 1 to 18");
                TfSgnRec& entry = TfSgnArr[slot][pos];
                // Setting Pos claims the line even if the mark itself is empty, so an empty mark
                // clears the old one. A later row for the same horse overwrites the earlier.
                entry.Pos = pos;
                entry.LineKey = std::string(6, ' ');
                entry.Sgn[horse] = row[field];
            }
            for (int16_t slot = 1; slot <= 3; ++slot) {
                // Slots without a file name are left out; for the others the file is rewritten
                // even if this set has no marks for it.
                if (TfUmFileNm[slot].empty()) continue;
                const std::string folder = tfjvPath + "/MY_DATA/" + kMarkFolderPrefix + std::to_string(set) + "/";
                if (!UMfileIO(folder, TfUmFileNm[slot], slot))
                    outcome.unwritten.push_back(kMarkFolderPrefix + std::to_string(set) + "\\" + TfUmFileNm[slot]);
            }
        }
        outcome.completed = true;
    } catch (const std::exception& e) {
        LogProcError(kName, e.what());
    }
    return outcome;
}

// When neither list has an entry, the export was stopped by an exception and the text is the
// headline alone; the reason is in the log.
std::string MarkExportMessage(const TfjvMarkOutcome& outcome) {
    if (outcome.ok()) return "出力完了しました。";
    std::string text = "馬印の出力に失敗しました。";
    if (!outcome.unwritten.empty()) {
        text += "\r\n\r\n書き込めなかったファイル：";
        for (const std::string& name : outcome.unwritten) text += "\r\n" + name;
    }
    if (!outcome.rowsWithoutMeeting.empty()) {
        text += "\r\n\r\n開催日の表示にない開催のレース（" + std::to_string(outcome.rowsWithoutMeeting.size()) +
                "件）の馬印は出力していません：";
        for (const std::string& key : outcome.rowsWithoutMeeting) text += "\r\n" + key;
    }
    return text;
}

}  // namespace kestrova
