/*
 * Works out what the side panel shows: an account line, status texts, up to three meetings and a
 * countdown to the closing time of a meeting's race on sale. BeginRefresh blanks the labels and
 * reports whether an account is set; ApplyIpatInfo then fills them from the two grids and calls
 * ShowRace for a slot with a race on sale. That order matters, because a countdown label that is
 * still visible marks its slot as done. Results go into m_state and into the globals PnlRaceDate
 * and NextRaceA to NextRaceC.
 */
#include "ui/main/SidePanelModel.h"

#include <stdexcept>

#include "core/Globals.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {
namespace {

// Characters `start` (1-based) to start + count - 1, counted in UTF-16 code units.
std::string Mid(const std::string& text, size_t start, size_t count) {
    const std::u16string wide = Utf8ToUtf16(text);
    if (start == 0 || start > wide.size()) return {};
    return Utf16ToUtf8(wide.substr(start - 1, count));
}

// Accepts one to four ASCII digits without sign or blank, so the value stays within 0 to 9999. On
// failure `value` may hold a partial number, such as 12 for "12a".
bool ReadNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Days from 1 January 1970, counted in 400-year cycles of 146097 days. For 1970-1-1 the year
// becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
long long DaysFromCivil(int y, int m, int d) {
    // January and February belong to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

long long MinuteNumber(int y, int mo, int d, int h, int mi) {
    return DaysFromCivil(y, mo, d) * 1440 + h * 60 + mi;
}

}  // namespace

SidePanelModel::SidePanelModel(const WallClock& clock) : m_clock(clock) {
    using namespace label_color;
    m_state.lblPATInfo.backColor = kPatGreen;
    m_state.lblPATInfo.foreColor = kWhite;
    for (auto& l : m_state.lblNowStat) {
        l.backColor = kPatGreen;
        l.foreColor = kWhite;
    }
    m_state.lblNowStat[1].backColor = m_state.lblNowStat[2].backColor = kRed;
    for (auto& l : m_state.lblZandaka) {
        l.backColor = kPatGreen;
        l.foreColor = kWhite;
    }
    for (auto& slot : m_state.lblKaisai) {
        for (auto& l : slot) {
            l.backColor = kBlue;
            l.foreColor = kWhite;
            l.toolTip = kOpenRaceTip;
        }
        slot[2].foreColor = kYellow;
    }
}

std::string SidePanelModel::CountdownText(const std::string& course, const std::string& raceLabel,
                                          long long minutes) {
    return course + raceLabel + " 締切 " + std::to_string(minutes) + "分前";
}

// The closing minute minus the current one, seconds ignored: at 15:35 a closing time of 15:40
// gives 5, the closing minute itself gives 0, and after it the result is negative.
long long SidePanelModel::MinutesUntil(const LocalTime& now, const std::string& daySlash,
                                       const std::string& hhmm) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    const size_t s1 = daySlash.find('/');
    const size_t s2 = s1 == std::string::npos ? s1 : daySlash.find('/', s1 + 1);
    const size_t colon = hhmm.find(':');
    // The order of the tests matters: DaysInMonth is reached only once the month is known to be 1
    // to 12. Minutes need two digits, so "9:05" passes and "9:5" throws.
    if (s2 == std::string::npos || colon == std::string::npos || !ReadNumber(daySlash.substr(0, s1), y) ||
        !ReadNumber(daySlash.substr(s1 + 1, s2 - s1 - 1), mo) || !ReadNumber(daySlash.substr(s2 + 1), d) ||
        !ReadNumber(hhmm.substr(0, colon), h) || !ReadNumber(hhmm.substr(colon + 1), mi) || y < 1 || mo < 1 ||
        mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || hhmm.size() - colon - 1 != 2)
        throw std::invalid_argument("Type mismatch: \"" + daySlash + " " + hhmm +
                                    "\" is not a date and time");
    return MinuteNumber(y, mo, d, h, mi) - MinuteNumber(now.year, now.month, now.day, now.hour, now.minute);
}

bool SidePanelModel::BeginRefresh() {
    for (auto& slot : m_state.lblKaisai)
        for (auto& l : slot) {
            l.visible = false;
            l.tag.clear();
            l.toolTip = kOpenRaceTip;
        }
    for (auto& l : m_state.lblNowStat) {
        l.visible = false;
        l.tag.clear();
    }
    // ApplyIpatInfo fills the codes from slot 0 and takes an empty one as the end, so an old code
    // must not remain.
    for (auto& code : m_state.PatKaisaiKey) code.clear();
    for (auto& l : m_state.lblZandaka) {
        l.caption.clear();
        l.visible = false;
    }
    if (IpatAcctNo.empty()) {
        m_state.lblPATInfo.caption = "IPAT環境を設定して下さい。";
        m_state.lblPATInfo.foreColor = label_color::kRed;
        m_state.lblPATInfo.visible = true;
        return false;
    }
    m_state.lblPATInfo.caption = IpatAcctName;
    m_state.lblPATInfo.foreColor = label_color::kWhite;
    m_state.lblPATInfo.visible = true;
    return true;
}

void SidePanelModel::ApplyIpatInfo(const Grid* ipatInfo, const Grid* kaisaiDay) {
    if (IpatErrCode == 1 || IpatErrCode == 3 || IpatErrCode == 2) {
        m_state.lblNowStat[0].caption =
            IpatErrCode == 2 ? "IPATログインエラー発生" : "IPAT投票受付時間外です";
        m_state.lblNowStat[0].visible = true;
        return;
    }
    // Used in place of a null grid, so the loops below need no null checks.
    const Grid empty(1, 15, 0, 0);
    const Grid& info = ipatInfo ? *ipatInfo : empty;
    const Grid& days = kaisaiDay ? *kaisaiDay : empty;

    int meetings = 0;
    for (int r = 0; r < info.rows(); ++r) {
        const std::string& c0 = info.text(r, 0);
        const std::string& c1 = info.text(r, 1);
        if (c0 == "0" && c1 == "0") {
            for (int k = 0; k < 3; ++k) {
                m_state.lblNowStat[k].caption = info.text(r, 2 + k);
                m_state.lblNowStat[k].visible = true;
            }
        } else if (c0 != "0" && c1 == "0") {
            // A fourth meeting or later has no slot and is passed over.
            if (meetings < 3) {
                m_state.PatKaisaiKey[meetings] = c0;
                auto& slot = m_state.lblKaisai[meetings];
                slot[0].caption = info.text(r, 2);
                slot[0].visible = true;
                slot[1].caption = info.text(r, 3);
                slot[1].visible = true;
            }
            ++meetings;
        }
    }
    // IpatInfo sets the count, so lblZandaka must have at least as many entries.
    for (size_t k = 0; k < IpatInfo.size(); ++k) {
        m_state.lblZandaka[k].caption = IpatInfo[k];
        m_state.lblZandaka[k].visible = true;
    }

    // The race day of the meetings: the meeting-day row whose racecourse, kai and day match a
    // slot's code. A slot without a meeting matches nothing.
    std::string day;
    for (int r = 0; r < days.rows(); ++r) {
        const std::string& key = days.text(r, 0);
        // A key holds the day in characters 1 to 8 and the code in 9 to 14: "20240505050206" gives
        // day "20240505", code "050206" and the date "2024/05/05".
        const std::string code = Mid(key, 9, 6);
        for (int s = 0; s < 3; ++s) {
            if (m_state.PatKaisaiKey[s].empty() || m_state.PatKaisaiKey[s] != code) continue;
            for (auto& l : m_state.lblKaisai[s]) l.tag = key;
            day = Mid(key, 1, 8);
            PnlRaceDate = Mid(day, 1, 4) + "/" + Mid(day, 5, 2) + "/" + Mid(day, 7, 2);
        }
    }

    NextRaceA.clear();
    NextRaceB.clear();
    NextRaceC.clear();
    for (int s = 0; s < 3; ++s) {
        const std::string& code = m_state.PatKaisaiKey[s];
        if (code.empty()) break;
        for (int r = 0; r < info.rows(); ++r) {
            if (info.text(r, 0) != code) continue;
            // ShowRace makes the third label visible, so only the first matching row with a race
            // on sale counts for a slot.
            if (m_state.lblKaisai[s][2].visible || info.text(r, 2) != "発売状況") continue;
            int col = -1;
            for (int c = 0; c < info.cols(); ++c)
                if (info.text(r, c) == "発売") {
                    col = c;
                    break;
                }
            if (col < 0) continue;
            ShowRace(s, info, r, col, day);
        }
    }
    m_state.lblNowStat[1].visible = false;
    m_state.lblNowStat[2].visible = false;
}

// `row` is the sales status row: the race label stands three rows above it and the closing time
// two above, so it must be at least 3.
void SidePanelModel::ShowRace(int slot, const Grid& info, int row, int col, const std::string& day) {
    using namespace label_color;
    const std::string raceLabel = info.text(row - 3, col);
    const std::string closing = info.text(row - 2, col);
    if (day.size() != 8)
        throw std::invalid_argument("Type mismatch: the meeting of a race on sale has no race day");
    const long long n =
        MinutesUntil(m_clock.now(), Mid(day, 1, 4) + "/" + Mid(day, 5, 2) + "/" + Mid(day, 7, 2), closing);
    auto& labels = m_state.lblKaisai[slot];
    const std::string course = Mid(labels[0].caption, 7, 2);
    std::string& next = slot == 0 ? NextRaceA : slot == 1 ? NextRaceB : NextRaceC;
    next = course + raceLabel + " " + closing;
    // Covers the last five minutes and, since n goes negative, the time after closing; at 6 the
    // slot is still blue.
    if (n <= 5) {
        for (auto& l : labels) l.backColor = kYellow;
        labels[0].foreColor = labels[1].foreColor = kBlack;
        labels[2].foreColor = kRed;
    } else {
        for (auto& l : labels) l.backColor = kBlue;
        labels[0].foreColor = labels[1].foreColor = kWhite;
        labels[2].foreColor = kYellow;
    }
    labels[2].caption = CountdownText(course, raceLabel, n);
    labels[2].visible = true;
    std::string number;
    for (char c : raceLabel)
        if (c != 'R') number += c;
    int raceNo = 0;
    if (!ReadNumber(number, raceNo) || raceNo > 99)
        throw std::invalid_argument("Type mismatch: \"" + raceLabel + "\" is not a race label");
    // Two digits complete the race key: "5R" gives "05", so a tag of "20240505050206" becomes
    // "2024050505020605".
    const std::string two = (raceNo < 10 ? "0" : "") + std::to_string(raceNo);
    for (auto& l : labels) l.tag += two;
}

}  // namespace kestrova
