/*
 * Makes the race captions and the odds state texts. MakeRaceLabels takes its parts from row 0 of
 * the card grid, while RaceTitleOfKey needs only the key; both write the number through
 * wideRaceNumber. The longer OddsStateLabel builds on the text of the shorter one.
 */
#include "bet/RaceLabels.h"

#include "core/Currency.h"
#include "core/KumiText.h"
#include "core/RaceCodes.h"
#include "core/TextHelpers.h"
#include "core/WidthConversion.h"

namespace kestrova {

namespace {
// The race number in full-width digits, read as a number first ("01" gives "１").
std::string wideRaceNumber(const std::string& text) {
    // Text that is not a whole number from 0 to 99 is trimmed and widened as it stands, not
    // dropped.
    const auto n = ParseWholeNumber(text, 0, 99);
    return ToWide(n ? std::to_string(*n) : Trim(text));
}
}  // namespace

RaceLabels MakeRaceLabels(const Grid& card) {
    const std::string course = CUT_JYOMEI(card.text(0, 6));
    const std::string number = wideRaceNumber(card.text(0, 1)) + "Ｒ";
    const std::string name = Trim(card.text(0, 9)).empty() ? card.text(0, 7) : card.text(0, 9);
    RaceLabels labels;
    labels.info0 = " " + course + " " + number + "   " + name;
    labels.title = card.text(0, 5) + " " + course + number;
    labels.info1 = " " + card.text(0, 10) + " " + card.text(0, 8) + "      " + card.text(0, 5);
    return labels;
}

std::string RaceTitleOfKey(const std::string& raceKey) {
    // Checked before the fixed positions are cut out: 8 and 9 for the course, 14 and 15 for the
    // race number.
    if (!IsDigitKey(raceKey, 16)) return raceKey;
    const std::string date = MeetingDateText(raceKey);
    const std::string course = GET_JYOMEI(raceKey.substr(8, 2));
    if (date.empty() || course.empty()) return raceKey;
    return date + " " + course + wideRaceNumber(raceKey.substr(14, 2)) + "Ｒ";
}

std::string OddsStateLabel(const Grid& odds, bool fetchFailed) {
    // `fetchFailed` matters only here; once the grid has two rows, its own state text is shown.
    if (odds.rows() <= 1) return fetchFailed ? kOddsNotFetchedLabel : "オッズ未発表";
    return CutJYN(odds.text(0, 6)) + " ";
}

std::string OddsStateLabel(const Grid& odds, bool fetchFailed, const std::vector<int>& failedTypes) {
    const std::string state = OddsStateLabel(odds, fetchFailed);
    if (failedTypes.empty()) return state;
    // 枠連 to ３連単: the six bet types besides 単勝 and 複勝.
    if (fetchFailed && failedTypes.size() >= 6) return kOddsNotFetchedLabel;
    std::string names = fetchFailed ? "単勝・複勝" : "";
    for (int t : failedTypes) names += (names.empty() ? "" : "・") + MAKE_SIKISEL(t);
    names += kOddsNotFetchedLabel;
    if (fetchFailed) return names;
    // A state read from the grid already ends in a blank, but "オッズ未発表" does not and gets one here.
    return state + (state.empty() || state.back() == ' ' ? "" : " ") + names;
}

std::string OddsTitleOf(const std::string& raceLabel) {
    const std::string trimmed = Trim(raceLabel);
    const size_t r = trimmed.find("Ｒ");
    // The size of "Ｒ" is added because it takes several bytes; a label without it gives "".
    return r == std::string::npos ? std::string() : trimmed.substr(0, r + std::string("Ｒ").size());
}

}  // namespace kestrova
