#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AnalysisBoard.h"
#include "analysis/BetWindowLink.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/UserInterface.h"
#include "bet/BetGlobals.h"
#include "support/LogSandbox.h"

namespace kestrova::test {

// One analysis item of a fixture: its code, flag and title, and per horse its value.
struct FixtureItem {
    std::string code;
    std::string flag = "1";
    std::string title;
};

// One runner of a fixture race.
struct FixtureHorse {
    int number = 0;
    std::string gekiso;
    std::string sysMark;
    std::vector<std::string> values;  // per item; "" for none
    bool hasData = true;
};

inline std::string two(int n) {
    return std::to_string(n + 100).substr(1);
}

// The pre-race analysis grid (store grid 80) as the store holds it: row 0 the page's titles,
// then one row per horse, in the order given.
inline Grid PreDataGrid(const std::string& raceKey, const std::vector<FixtureItem>& items,
                        const std::vector<FixtureHorse>& horses) {
    const int cols = std::max(152, 11 + 3 * static_cast<int>(items.size()));
    Grid g(1, cols, 0, 0);
    const char* fixed[] = {"No",   "レースキー", "馬番", "基準オッズ", "基準人気", "馬名",
                           "騎手", "激走",       "枠",   "印",         "備考"};
    for (int c = 0; c < 11; ++c) g.setText(0, c, fixed[c]);
    for (size_t n = 0; n < items.size(); ++n) {
        const int c = 11 + 3 * static_cast<int>(n);
        g.setText(0, c, items[n].title + "_" + items[n].flag + "_" + items[n].code);
        g.setText(0, c + 1, "表示");
        g.setText(0, c + 2, "順位");
    }
    for (const FixtureHorse& h : horses) {
        if (!h.hasData) continue;
        const int r = g.rows();
        g.setRows(r + 1);
        g.setText(r, 1, raceKey);
        g.setText(r, 2, two(h.number));
        g.setText(r, 7, h.gekiso);
        g.setText(r, 9, h.sysMark);
        for (size_t n = 0; n < items.size() && n < h.values.size(); ++n) {
            g.setText(r, 11 + 3 * static_cast<int>(n), h.values[n]);
            g.setText(r, 12 + 3 * static_cast<int>(n), h.values[n].empty() ? "" : "D" + h.values[n]);
        }
    }
    return g;
}

// A race card (store grid 3): the race row, then runners 1..n in horse-number order.
inline Grid RaceCardGrid(const std::string& raceKey, int runners) {
    Grid g(1, 11, 0, 0);
    g.addRow({raceKey.substr(0, 14), raceKey.substr(14, 2), raceKey.substr(14, 2), "0", "0"});
    g.removeItem(0);
    for (int h = 1; h <= runners; ++h)
        g.addRow({raceKey.substr(0, 14), raceKey.substr(14, 2), std::to_string((h + 1) / 2), two(h),
                  "馬" + two(h), "", "", "", "騎手" + two(h)});
    return g;
}

// A bet window stand-in that records what it was given.
class FakeBetWindow : public BetWindowLink {
public:
    bool isLoaded = true;
    std::string race;
    bool accept = true;
    std::vector<std::vector<std::string>> chakuk;
    std::vector<std::vector<OddsKaimeRec>> picks;
    const Grid* table = nullptr;

    bool loaded() override { return isLoaded; }
    std::string shownRaceKey() override { return race; }
    const Grid* horseTable() override { return table; }
    bool SetCHAKUK(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& m) override {
        if (!accept) return false;
        chakuk.push_back({a, b, c, m});
        return true;
    }
    bool SetRaceOZ() override {
        if (!accept) return false;
        picks.emplace_back(OddsKaimeLst.begin(), OddsKaimeLst.begin() + OddsKaimeCnt);
        return true;
    }
};

// A sandbox with the appdata folders, scripted boxes and helpers for section USE_OPT2.
class AnalysisTest : public LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        for (const char* d : {"temp", "appdata", "appdata/UserLst", "appdata/CchkLst", "ZaREroz"})
            std::filesystem::create_directories(dir() / d);
        m_oldRace = CurRaceKey;
    }
    void TearDown() override {
        CurRaceKey = m_oldRace;
        LogSandbox::TearDown();
    }
    void setOpt(const std::string& key, const std::string& value) {
        ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_OPT2", key, value));
    }
    std::string opt(const std::string& key) {
        std::string v;
        GetIniSetting(IniFilePath(), "USE_OPT2", key, "", v);
        return v;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : boxes.shown()) t.push_back(s.text);
        return t;
    }
    ScriptedMessageBox boxes;

private:
    std::string m_oldRace;
};

}  // namespace kestrova::test
