#pragma once

#include <string>

#include "core/Encoding.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A real JRA page of tests/fixtures/jra (CP932 bytes).
inline std::string jraFixture(const std::string& name) { return fixture("jra/" + name); }

// A page of the stand-in JRA site's data folder (CP932 bytes).
inline std::string jraSitePage(const std::string& name) {
    return sites::ReadDataFile(sites::StandInSites::defaultOptions(), "jra/" + name);
}

// An odds page of the real markup around `tables`: the heading of 2回中山8日 11R, final odds.
inline std::string oddsPage(const std::string& tables, const std::string& status = "<strong>最終オッズ</strong>") {
    return Utf8ToCp932(
        "<!doctype html><html lang=\"ja\"><head><meta charset=\"Shift_JIS\"><title>オッズ　JRA</title></head><body>"
        "<div class=\"race_header mt15\"><div class=\"left\"><div class=\"date_line\"><div class=\"inner\">"
        "<div class=\"cell date\">2026年3月22日（日曜） 2回中山8日</div>"
        "<div class=\"cell time\">\n発走時刻：<strong>15時30分</strong></div></div></div>"
        "<div class=\"race_title\"><div class=\"inner\"><div class=\"num\"><div class=\"num_wrap\">"
        "<div class=\"race_number\"><img src=\"/JRADB/img/race_number_main/race_num_11.png\" alt=\"11レース\"></div>"
        "</div></div></div></div></div><div class=\"right set_live_btn\"><div class=\"refresh_line\">"
        "<div class=\"cell time\">" + status + "</div></div></div></div>"
        "<div id=\"odds_list\" class=\"mt25\">" + tables + "</div></body></html>");
}

}  // namespace kestrova::test
