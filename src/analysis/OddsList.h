#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/BetWindowLink.h"
#include "core/Grid.h"
#include "core/TextMeasurer.h"

namespace kestrova {

// The odds window's lists: one grid row per combination of one bet type, built from the data
// store's odds grids 6 to 11, filtered by axis horses, sorted, ticked and handed to the bet window.

enum class OddsType { Waku = 1, UmaRen, Wide, UmaTan, Puku3, Tan3 };  // the tab numbers 1 to 6

struct OddsTypeInfo {
    OddsType type;
    int16_t gridId;    // the store's odds grid
    int16_t sikiCd;    // 2 .. 7
    const char* name;  // "枠連" .. "３連単"
    const char* comboHeader;
    const char* sortCaption;  // sort button 0
    int axisHorses;           // 0, 1 or 2
    int nineRun;              // popularity text of a row without a rank
};
const OddsTypeInfo& OddsInfo(OddsType type);

// Columns of GridODDS.
namespace oddscol {
constexpr int kKey1 = 0, kKey2 = 1, kSikiCd = 2, kSikiName = 3, kTick = 4, kKumi = 5, kOdds = 6, kNinki = 7;
constexpr int kCols = 8;
}  // namespace oddscol

namespace oddscolor {
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0xFF0000;
}  // namespace oddscolor

inline constexpr const char* kTickMark = "ν";
inline constexpr const char* kNoVotes = "票数なし";
inline constexpr const char* kPopularitySortCaption = "↑人気順↑";
inline constexpr const char* kWakuNotOnSale = "枠連発売なし";
// The status line after the bet type's name ("馬連オッズ取得失敗") when its odds could not be fetched.
inline constexpr const char* kOddsNotFetched = "オッズ取得失敗";
// 枠連 is sold only for a race of at least this many runners (not for 8 or fewer).
inline constexpr int kWakuMinRunners = 9;

// What the store's download of the bet type's odds brought, besides the grid.
struct OddsFetch {
    bool failed = false;  // the download failed (the store's JraFetchFailed)
    int runners = 0;      // runners of the race on the win/place grid (0: unknown)
};

// What a build leaves for the window.
struct OddsBuild {
    bool listed = true;        // false: no list (grid, sort and set buttons hidden), see status
    std::string status;        // lblNowSt
    std::string sortCaption0;  // cmdSort(0)
    std::string sortCaption1;  // cmdSort(1)
};

// True when the source row's code passes the axis-horse filter of the type ("" = no horse).
bool PassesOddsFilter(OddsType type, const std::string& code, const std::string& horse1,
                      const std::string& horse2);

// Builds GridODDS from the store's odds grid; the source is read only. No list is built, and the
// grid is left as it was, for 枠連 of a race of 8 runners or fewer ("枠連発売なし": not sold) and
// when the odds could not be fetched ("馬連オッズ取得失敗"): the download failed, no page of the
// race was read (the store's grid reset to a single cell), or 枠連 of a race of more runners (or
// of unknown runners) came without a combination.
OddsBuild BuildOddsList(OddsType type, const Grid* source, const std::string& horse1,
                        const std::string& horse2, Grid& out, const OddsFetch& fetch = {});

// The runners of the win/place grid (data-store grid 5): its rows with a horse number.
int RunnerCount(const Grid* grid5);

// Fits the columns (the four key columns at width 0) and sizes the grid to 34 rows.
void FitOddsGrid(Grid& grid, TextMeasurer& label);

// Sort 0: by combination text; sort 1: by popularity as a number (rows without a number last).
void SortOddsList(Grid& grid, int index);

// A row is tickable when its odds are a number or "票数なし".
bool IsTickable(const Grid& grid, int row);
// A click on the tick column of a tickable data row toggles its tick. True when it changed.
bool ToggleOddsTick(Grid& grid, int row, int col);
// Ticks (or clears) every tickable row.
void TickAll(Grid& grid, bool on);

// The horse lists: "07．<name>(3人気)" with the horse number as data, for each runner of grid 5
// whose win odds are a number; "すべて" (0) first.
struct HorseChoice {
    std::string text;
    int number = 0;
};
std::vector<HorseChoice> HorseChoices(const Grid* grid5);
// The horse text a choice gives the builders: two digits, or "" for すべて.
std::string HorseArgument(int number);

inline constexpr const char* kNothingPickedMessage = "買い目が未選択です。";
inline constexpr const char* kSetRaceOzFailedMessage =
    "購入リストに買い目を追加できませんでした。\r\n買い目作成画面を確認して下さい。";

// cmdKaimeSet_Click of the odds window: refusals with their boxes, then OddsKaimeLst refilled
// from the ticked rows and handed over. True when the bet window took them (the window closes).
bool HandOverOdds(Grid& grid, BetWindowLink& bet);

}  // namespace kestrova
