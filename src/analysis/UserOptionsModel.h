#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

// The user-options dialog's data (frmUserOpt): the offered analysis items with their ticks, the
// three candidate settings of eleven positions, and six strength rows of an item and a weight.
// Loads from and saves to section USE_OPT2 of the settings file.
class UserOptionsModel {
public:
    struct Item {
        std::string code;
        std::string title;  // vertical
        bool ticked = false;
    };
    struct StrengthRow {
        std::string code = "000";    // "000": 未設定
        std::string weight = "1.0";  // "1.0": 未設定
    };
    struct Entry {
        std::string label;
        std::string value;
    };
    // Which control a refusal puts the focus on: the row's data list or its strength list.
    struct Refusal {
        std::string message;
        int row = 0;  // 0 .. 5
        bool strength = false;
    };

    // The items of the analysis grid (or the user titles without analysis data), the saved ticks
    // (only entries equal to an item's code), the candidate boxes (only "1" ticks a box) and the
    // strength rows (a saved value that no entry has leaves the row at 未設定).
    void load(const Grid* preData, const std::string& iniPath);

    // True when USGNOPT held a choice at the load (blank: the titles keep the grid's own colour).
    bool choiceSaved() const { return m_choiceSaved; }
    std::vector<Item>& items() { return m_items; }
    const std::vector<Item>& items() const { return m_items; }
    std::array<std::array<bool, 11>, 3>& candidates() { return m_ck; }
    std::array<StrengthRow, 6>& rows() { return m_rows; }
    const std::array<StrengthRow, 6>& rows() const { return m_rows; }

    // The data list's entries ("未設定"/"000" first, then each item's title on one line) and the
    // strength list's ("未設定"/"1.0", "★☆☆☆☆"/"1.2" .. "★★★★★"/"2.0").
    std::vector<Entry> dataEntries() const;
    static std::vector<Entry> strengthEntries();
    // The text a drop-down entry shows: label, 50 blanks, value.
    static std::string entryText(const Entry& entry);

    void toggle(int index);
    void clearRow(int row);

    // The cmdChk box: the ticked titles one per line, or "選択したデータはありません。".
    std::string checkText() const;

    // Validation of the strength rows: a half-filled row (any of the six) or a data item repeated
    // among rows 1 to 3 is refused.
    std::optional<Refusal> JK_Chk() const;
    // "" when nothing is missing, else "分析データ・１着候補" … without the last "・".
    std::string missingParts() const;
    // Writes USGNOPT, CK1..CK3 and JD1..JD6/JK1..JK6. False at the first key that cannot be
    // written (logged); the keys before it are written.
    bool write(const std::string& iniPath) const;

    // CmdOK_Click: shows the refusal, the missing parts, the error box or the reminder. True when
    // saved (the dialog then closes). `focus` receives the refusal's control.
    bool ok(const std::string& iniPath, std::optional<Refusal>* focus = nullptr) const;

private:
    std::vector<Item> m_items;
    bool m_choiceSaved = false;
    std::array<std::array<bool, 11>, 3> m_ck{};
    std::array<StrengthRow, 6> m_rows{};
};

inline constexpr const char* kUserOptSavedMessage =
    "ユーザ設定を変更した場合は分析データ画面で\r\n印をリセット後、印を再作成して下さい。";

}  // namespace kestrova
