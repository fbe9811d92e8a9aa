#pragma once

#include <functional>

class QWidget;

namespace kestrova {

class WallClock;

// What the side panel and the meeting calendar ask of things that are wired elsewhere. The
// application fills it once at start-up; tests fill it with stand-ins. An empty member makes the
// asking procedure log an error and do nothing.
struct CalendarLinks {
    // The clock of the calendar's day choice and the panel's countdown; null: the machine's clock.
    const WallClock* clock = nullptr;
    // Shows the past-day picker frmPrev modally; returns its PrevChosen (the picker has then set
    // WeekMode "1" and PrevKaisaiDate).
    std::function<bool()> showPrevPicker;
    // Opens the strongest-axis list frmTarselLst for SelKaisaiDate, modeless.
    std::function<void()> openTarselList;
    // Shows the contest handle-name dialog frmCorvane modally (the main toolbar's contest button).
    std::function<void()> showCorvane;
    // Opens the IPAT account dialog frmIpatCfg in front of `owner` (the main window), or brings
    // the loaded one forward; `modal`: it takes the owner's input until answered.
    std::function<void(QWidget* owner, bool modal)> showIpatCfg;
    // Opens a new vote history window frmVoteHist (a loaded one is unloaded first).
    std::function<void()> reopenVoteHist;
    // Shows the export window frmTFLink modally (the main toolbar's key "GAIBUSISU").
    std::function<void()> showTfLink;
};

// The program's links (one instance for the life of the program).
CalendarLinks& MainLinks();

// The clock of MainLinks(), or the machine's clock when none is set.
const WallClock& CalendarClock();

}  // namespace kestrova
