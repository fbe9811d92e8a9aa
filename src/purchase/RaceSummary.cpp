#include "purchase/RaceSummary.h"

#include "core/Clipboard.h"
#include "core/Currency.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

using namespace kaime;

namespace {
const std::string kR = "Ｒ";

std::string padRight(const std::string& text, int64_t bytes) {
    const int64_t len = AnsiLenB(text);
    return len >= bytes ? text : text + std::string(static_cast<size_t>(bytes - len), ' ');
}

std::string padLeft(const std::string& text, int64_t bytes) {
    const int64_t len = AnsiLenB(text);
    return len >= bytes ? text : std::string(static_cast<size_t>(bytes - len), ' ') + text;
}
}  // namespace

std::string AxisSummary(std::string_view title, const Grid& horseTable) {
    const std::string t = Trim(title);
    const size_t p = t.find(kR);
    const std::string head = p == std::string::npos ? std::string() : t.substr(0, p + kR.size());
    std::string numbers;
    for (int r = 1; r < horseTable.rows(); ++r) {
        if (horseTable.text(r, 10) != "軸") continue;
        if (!numbers.empty()) numbers += ",";
        numbers += horseTable.text(r, 26);
    }
    return numbers.empty() ? head + " Tarselなし" : head + " Tarsel ＞ " + numbers;
}

std::optional<std::string> PurchaseSummary(std::string_view title, const Grid& list) {
    if (list.text(1, kRaceKey1).empty()) return std::nullopt;
    const size_t p = title.find(kR);
    std::string text = Trim(p == std::string_view::npos ? title : title.substr(0, p)) + "\r\n";
    Currency total;
    for (int r = 1; r < list.rows(); ++r) {
        const auto no = ParseWholeNumber(list.text(r, kNo), 0, 999999999);
        if (!no) return std::nullopt;
        const std::string number = *no < 100 ? std::to_string(*no + 100).substr(1) : std::to_string(*no);
        const std::string& stake = list.text(r, kStake);
        text += "[" + number + "]" + padRight(list.text(r, kSikiName), 8) +
                padRight(list.text(r, kKumi), 10) + "  " + padLeft(stake, 6) + "円\r\n";
        total += ParseCurrency(stake).value_or(Currency());
    }
    text += "合計" + padLeft(total.toString(), 26) + "円\r\n";
    return text;
}

bool CopyRaceSummary(int index, std::string_view title, const Grid& horseTable, const Grid& purchaseList) {
    std::optional<std::string> text;
    if (index == 1) text = AxisSummary(title, horseTable);
    if (index == 2) {
        text = PurchaseSummary(title, purchaseList);
        if (!text) {
            MsgInfo("有効な買い目がありません。");
            return false;
        }
    }
    if (!text) return false;
    if (!ClipboardSetText(*text)) {
        MsgInfo("クリップボードにコピーできませんでした。");
        return false;
    }
    return true;
}

std::string HorseTooltip(const Grid& horseTable, int row, int col) {
    if (col != 16 || row < 1 || row >= horseTable.rows()) return {};
    return horseTable.format(row, 16).backColor == listcolors::kGreen ? horseTable.text(row, 27)
                                                                      : std::string();
}

void ClearUserTicks(Grid& horseTable) {
    RedrawPause pause(horseTable);
    for (int r = 1; r < horseTable.rows(); ++r)
        for (int c = 6; c <= 8; ++c) horseTable.setText(r, c, "");
}

}  // namespace kestrova
