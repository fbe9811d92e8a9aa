/*
 * Holds two built-in comma-separated lists, one of item codes and one of item names, and cuts them
 * into vectors at the commas. A code and its name are tied together only by their position, so an
 * entry added to or removed from one list needs the same change at the same place in the other.
 */
#include "core/AlsDataLists.h"

#include <string_view>

namespace kestrova {

std::vector<std::string> AlsDataCDLst;
std::vector<std::string> AlsDataNMLst;

namespace {

constexpr const char* kCodeList =
    "000,001,002,003,004,005,006,010,020,030,040,050,060,070,080,090,100,110,120,130,140,150,160,170,180,190,"
    "200,210,220,230,240,250,260,270,280,290,300,310,320,330,340,350,360,370,380,390,400,410,420,430,440,450,"
    "460,470";
constexpr const char* kNameList =
    "未選択,システム印,ユーザー印,激走印,Tarsel,Quenza,放牧先（ランク）・入厩日,ＩＤＭ,騎手指数,情報指数,"
    "総合指数,"
    "上昇度,人気指数,調教指数,厩舎指数,調教矢印コード,厩舎評価コード,騎手期待単勝率,騎手期待連対率,"
    "騎手期待３着内率,激走指数,テン指数,ペース指数,上がり指数,位置指数,速度指数,展開指数,万券指数,追切指数,"
    "仕上指数,仕上指数変化,ＣＩＤ調教素点,ＣＩＤ厩舎素点,ＣＩＤ素点,ＣＩＤ,父馬産駒芝連対率,父馬産駒ダ連対率,"
    "母父馬産駒芝連対率,母父馬産駒ダ連対率,騎手距離単勝率,騎手距離連対率,騎手距離３着内率,"
    "騎手トラック距離単勝率,騎手トラック距離連対率,騎手トラック距離３着内率,騎手調教師別単勝率,"
    "騎手調教師別連対率,騎手調教師別３着内率,騎手馬主別単勝率,騎手馬主別連対率,騎手馬主別３着内率,"
    "調教師馬主別単勝率,調教師馬主別連対率,調教師馬主別３着内率";

// A text with n commas gives n + 1 parts, and empty parts are kept: "a,,b" gives "a", "" and "b".
std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

}  // namespace

std::vector<std::string> AlsDataCodes() {
    return split(kCodeList);
}

std::vector<std::string> AlsDataNames() {
    return split(kNameList);
}

// The globals stay empty until this has run; a second call replaces their content, it does not
// append.
void SplitAlsDataLists() {
    AlsDataCDLst = AlsDataCodes();
    AlsDataNMLst = AlsDataNames();
}

}  // namespace kestrova
