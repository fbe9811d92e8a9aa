// The strongest-axis list's horse checks and comments, its bound settings and its closing.
#include <algorithm>
#include <exception>

#include "core/Currency.h"
#include "core/DialogSeams.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/HorseTickMemory.h"
#include "tfjv/TarselList.h"

namespace kestrova {

namespace {

constexpr const char* kTypeName = "frmTarselLst";
constexpr int kColHorse = 5;

// A stored bound position: a whole number 0 to 998, or the fallback (blank or unusable).
int BoundPosition(const std::string& stored, int fallback) {
    // A blank setting keeps the caller's default, so the lower bound falls back to position 0 and
    // the upper one to 998, which together span the whole list.
    if (Trim(stored).empty()) return fallback;
    const auto value = ParseWholeNumber(Trim(stored), 0, TarselList::kOddsItems - 1);
    // Text with a decimal point is turned down separately from the range check. "998" is taken as
    // it stands, while "999" is outside 0 to 998 and gives the fallback.
    if (!value || Trim(stored).find('.') != std::string::npos) return fallback;
    return static_cast<int>(*value);
}

// The bar lets Form_Unload split the text back into its two keys. m_runners is keyed without it,
// so the two kinds of key must not be mixed.
std::string RaceOf(const std::string& key1, const std::string& key2) {
    return key1 + "|" + key2;
}

}  // namespace

// A bound whose setting cannot be read keeps the position it already has.
void TarselList::readBounds() {
    std::string lower, upper;
    if (GetIniSetting(IniFilePath(), "USE_ENV", "OZFIL1", "", lower)) lowerIndex = BoundPosition(lower, 0);
    if (GetIniSetting(IniFilePath(), "USE_ENV", "OZFIL2", "", upper)) upperIndex = BoundPosition(upper, 998);
}

// Row 0 holds the titles and is refused. The three outputs are written only after every test has
// passed, so on false the caller's variables are unchanged. The horse number "05" comes out as 5,
// and the keys must be 14 and 2 digits long.
bool TarselList::rowHorse(int row, std::string& key1, std::string& key2, int& horse) const {
    if (row < 1 || row >= m_grid.rows()) return false;
    const auto no = ParseWholeNumber(Trim(m_grid.text(row, 2)), 1, 99);
    if (!no || !IsDigitKey(m_grid.text(row, 0), 14) || !IsDigitKey(m_grid.text(row, 1), 2)) return false;
    key1 = m_grid.text(row, 0);
    key2 = m_grid.text(row, 1);
    horse = static_cast<int>(*no);
    return true;
}

// The keys are joined without a separator. That stays unambiguous because rowHorse lets only keys
// of 14 and 2 digits through.
bool TarselList::hasRunner(const std::string& key1, const std::string& key2, int horse) const {
    const auto runners = m_runners.find(key1 + key2);
    return runners != m_runners.end() &&
           std::find(runners->second.begin(), runners->second.end(), horse) != runners->second.end();
}

// Copies the flags and comments from the memory to the rows on show. Rows without a horse are
// passed over, and a row whose horse has no entry keeps its texts. The search does not stop at the
// first match, so the flag and comment of the last entry remain.
void TarselList::UMemToGrid() {
    m_grid.setRedraw(false);
    for (int r = 1; r < m_grid.rows(); ++r) {
        std::string key1, key2;
        int horse = 0;
        if (!rowHorse(r, key1, key2, horse)) continue;
        for (const UmaChkRec& e : UmaChkArr) {
            if (e.RaceKey1 != key1 || e.RaceKey2 != key2 || e.UmaNo != horse) continue;
            if (e.ChkFlg == 1) m_grid.mutableFormat(r, kColName).backColor = kChecked;
            m_grid.setText(r, kColFlag, std::to_string(e.ChkFlg));
            m_grid.setText(r, kColComment, e.UmaCmt);
        }
    }
    m_grid.setRedraw(true);
}

bool TarselList::applyToMemory(const std::string& key1, const std::string& key2, int horse, int16_t flag,
                               const std::string& comment) {
    // A horse that is not a runner is refused before the memory is touched.
    if (!hasRunner(key1, key2, horse)) return false;
    const auto runners = m_runners.find(key1 + key2);
    // The race's entries, rebuilt from its runners in horse-number order with the flags and
    // comments the memory held for them (the last entry of a horse wins, as the grids show it).
    std::vector<UmaChkRec> entries;
    for (int h : runners->second) entries.push_back({key1, key2, static_cast<int16_t>(h), 0, ""});
    // Starts as the end of the array and drops to the index of the race's first entry. A race
    // without entries is therefore appended, and one with entries keeps its place among the other
    // races.
    size_t at = UmaChkArr.size();
    for (size_t i = 0; i < UmaChkArr.size(); ++i) {
        const UmaChkRec& e = UmaChkArr[i];
        if (e.RaceKey1 != key1 || e.RaceKey2 != key2) continue;
        at = std::min(at, i);
        for (auto& n : entries)
            if (n.UmaNo == e.UmaNo) {
                n.ChkFlg = e.ChkFlg;
                n.UmaCmt = e.UmaCmt;
            }
    }
    // The new values go in after the old ones were carried over, otherwise the stored flag and
    // comment would overwrite the change.
    for (auto& n : entries)
        if (n.UmaNo == horse) {
            n.ChkFlg = flag;
            n.UmaCmt = comment;
        }
    // The old entries may go only now, since their flags and comments were read from them above.
    // What stood before the race does not move: with entries at 4 to 6, the rebuilt ones go in at
    // 4 again.
    std::erase_if(UmaChkArr, [&](const UmaChkRec& e) { return e.RaceKey1 == key1 && e.RaceKey2 == key2; });
    at = std::min(at, UmaChkArr.size());
    UmaChkArr.insert(UmaChkArr.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
    if (UmaChkCnt < 1) UmaChkCnt = 1;
    return true;
}

// Takes the row's flag and comment from the grid, so the cells must be set before the call. A
// change enters m_changes only when the memory accepted it.
bool TarselList::GridToUMem(int row) {
    std::string key1, key2;
    int horse = 0;
    if (!rowHorse(row, key1, key2, horse)) return false;
    const int16_t flag = m_grid.text(row, kColFlag) == "1" ? 1 : 0;
    const std::string comment = m_grid.text(row, kColComment);
    if (!applyToMemory(key1, key2, horse, flag, comment)) return false;
    m_changes[RaceOf(key1, key2)][horse] = {flag, comment};
    // The unfiltered row gets the same cells, because the filters build the grid from m_rows and
    // would otherwise bring back the old check.
    for (Row& kept : m_rows) {
        if (kept[0] == key1 && kept[1] == key2 && kept[2] == m_grid.text(row, 2)) {
            for (int c = 0; c < kCols; ++c) kept[static_cast<size_t>(c)] = m_grid.text(row, c);
            break;
        }
    }
    return true;
}

void TarselList::setCheck(int row, bool on, const std::string& comment) {
    m_grid.setText(row, kColFlag, on ? "1" : "0");
    m_grid.setText(row, kColComment, comment);
    // Unchecking copies the colour of the horse number cell beside the name, so the name cell
    // takes on its row's shading again.
    m_grid.mutableFormat(row, kColName).backColor = on ? kChecked : m_grid.format(row, kColHorse).backColor;
}

bool TarselList::checkable(int row, int col) const {
    std::string key1, key2;
    int horse = 0;
    // Other columns and rows without a horse end here silently. Only a name cell whose horse is
    // missing from the race card leads to the message.
    if (col != kColName || !rowHorse(row, key1, key2, horse)) return false;
    if (hasRunner(key1, key2, horse)) return true;
    MsgInfo("出馬表にこの馬が見つからない為、馬チェックを設定できません。", kProductName);
    return false;
}

void TarselList::GridTarselLst_Click(int row, int col) {
    const std::string label = std::string(kTypeName) + ":GridTarselLst_Click";
    AppLog.TraceLog(label);
    try {
        if (!checkable(row, col)) return;
        m_grid.setRedraw(false);
        // The cell's colour, not the flag column, decides whether the horse counts as checked.
        const bool on = m_grid.format(row, kColName).backColor == kChecked;
        if (on) {
            const std::string comment = Trim(m_grid.text(row, kColComment));
            if (!comment.empty() && MsgQuestion("馬チェックコメントがありますが馬チェックをオフにしてよろしい"
                                                "ですか？\r\n\r\nコメントは 『" +
                                                    comment + "』 です",
                                                kProductName) != mb::kResultYes) {
                // Redrawing was switched off above and has to be switched on again on this early
                // way out too.
                m_grid.setRedraw(true);
                return;
            }
            setCheck(row, false, "");
        } else {
            // Checking keeps a comment the row already has.
            setCheck(row, true, m_grid.text(row, kColComment));
        }
        GridToUMem(row);
        m_grid.setRedraw(true);
    } catch (const std::exception& e) {
        m_grid.setRedraw(true);
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

void TarselList::GridTarselLst_RightClick(int row, int col) {
    const std::string label = std::string(kTypeName) + ":GridTarselLst_MouseDown";
    AppLog.TraceLog(label);
    try {
        if (!checkable(row, col)) return;
        const std::string answer = Trim(InputBox(
            Trim(m_grid.text(row, kColName)) +
                " のコメントを入力してください。\r\n\r\nコメントの削除は＜キャンセル＞をクリックして下さい。",
            "馬チェックコメント入力", Trim(m_grid.text(row, kColComment))));
        m_grid.setRedraw(false);
        // The converted text is put into the cell first, and setCheck then reads it back from
        // there. An empty answer clears the comment but leaves the check as it was.
        m_grid.setText(row, kColComment, CvZenSymbol(answer));
        if (!answer.empty()) setCheck(row, true, m_grid.text(row, kColComment));
        GridToUMem(row);
        m_grid.setRedraw(true);
    } catch (const std::exception& e) {
        m_grid.setRedraw(true);
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

std::string TarselList::tooltipAt(int row, int col) const {
    if (col != kColName || row < 1 || row >= m_grid.rows()) return {};
    if (m_grid.format(row, kColName).backColor != kChecked) return {};
    return m_grid.text(row, kColComment);
}

bool TarselList::Form_Unload() {
    const std::string label = std::string(kTypeName) + ":Form_Unload";
    AppLog.InfoLog(label);
    bool ok = true;
    try {
        // Without changes the tick files are neither read nor written.
        if (!m_changes.empty()) {
            // Re-read the day's tick files, so that what the bet window saved since the list
            // opened stays for every horse the list did not change.
            UmaChkCsvToMem(m_day);
            for (const auto& [race, horses] : m_changes) {
                const size_t bar = race.find('|');
                for (const auto& [horse, value] : horses)
                    applyToMemory(race.substr(0, bar), race.substr(bar + 1), horse, value.first,
                                  value.second);
            }
            ok = UmaChkMenToCsv();
            // The changes are kept when writing fails, so a further call would apply them again.
            if (ok) m_changes.clear();
        }
    } catch (const std::exception& e) {
        LogProcError(label, e.what());
        ok = false;
    }
    if (!ok)
        MsgInfo(
            "馬チェックファイルの書き込みに失敗しました。\r\nTarsel一覧で変更した馬チェック・コメントの一部が"
            "保存されていません。",
            kProductName);
    // The bounds are stored even when the tick files failed. An error here is only logged and does
    // not alter the result.
    if (!WriteIniSetting(IniFilePath(), "USE_ENV", "OZFIL1", std::to_string(lowerIndex)) ||
        !WriteIniSetting(IniFilePath(), "USE_ENV", "OZFIL2", std::to_string(upperIndex)))
        LogProcError(label, "the odds bounds could not be written to the settings file");
    return ok;
}

}  // namespace kestrova
