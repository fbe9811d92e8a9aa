#pragma once

#include <string>

#include "core/Grid.h"

namespace kestrova {

// The refusals of a hand-over to the bet window.
inline constexpr const char* kBetWindowClosedMessage = "買い目作成画面が閉じている為、セットできません。";
inline constexpr const char* kRaceMismatchMessage =
    "買い目作成画面のレース番号と相違しています。\r\n画面を開き直してレース番号を一致させて下さい。";

// What the analysis and odds windows need of the bet window. The application wires the bet
// window in; tests use a stand-in.
class BetWindowLink {
public:
    virtual ~BetWindowLink() = default;
    // True while a bet window ("frmKaime") is loaded.
    virtual bool loaded() = 0;
    // The race the bet window shows ("" when none).
    virtual std::string shownRaceKey() = 0;
    // Its horse table GridSBH (heading row 0, runners from row 1; name in column 16, jockey in
    // 24), sorted by horse number; null when there is none.
    virtual const Grid* horseTable() = 0;
    // Sets the three finish-candidate lists ("3,7,12") and the user marks (one entry per horse,
    // joined by ","). False when the bet window refuses them; it then changed nothing.
    virtual bool SetCHAKUK(const std::string& first, const std::string& second, const std::string& third,
                           const std::string& marks) = 0;
    // Appends OddsKaimeLst[0 .. OddsKaimeCnt-1] to its purchase list. False when it could not.
    virtual bool SetRaceOZ() = 0;
};

}  // namespace kestrova
