#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/ScriptedMessageBox.h"
#include "selection/GenerationDriver.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova::test {

// Runner data of a race of `horses` horses with the usual bracket draw (up to 8 horses one per
// bracket; then the last brackets take two, and with 17 and 18 horses the last take three). Horses
// listed in `noNumber` keep their line but have no numeric horse number (Uma1 "0").
inline RunnerData makeRunners(int horses, std::set<int> noNumber = {}) {
    RunnerData r;
    r.Uma1.fill("0");
    r.Waku1.fill("0");
    std::vector<int> perBracket(8, 0);
    if (horses <= 8) {
        for (int b = 0; b < horses; ++b) perBracket[b] = 1;
    } else if (horses <= 16) {
        for (int b = 0; b < 8; ++b) perBracket[b] = b < 16 - horses ? 1 : 2;
    } else {
        for (int b = 0; b < 8; ++b) perBracket[b] = b < 24 - horses ? 2 : 3;
    }
    int line = 0;
    for (int b = 0; b < 8; ++b) {
        int runners = 0;
        for (int k = 0; k < perBracket[b]; ++k, ++line) {
            if (noNumber.count(line + 1)) continue;
            r.Uma1[line] = "1";
            ++runners;
        }
        r.Waku1[b] = std::to_string(runners);
    }
    r.UmaMaxIdx = static_cast<int16_t>(horses - 1);
    return r;
}

// An engine for a race, brought to 単勝 normal as after the race set-up, with a scripted message box.
class SelectionFixture : public ::testing::Test {
protected:
    void setUpRace(int horses, std::set<int> noNumber = {}) {
        engine.setRunnerData(makeRunners(horses, std::move(noNumber)));
        engine.Kumi_Ini();
    }
    void SetUp() override { setUpRace(18); }

    SelectionPanel& panel() { return engine.panel(); }

    // Bet type, then mode (and wheel code, when given), as the user chooses them.
    void choose(int16_t siki, int16_t mode, int16_t wheelCode = -1) {
        engine.clickOptSiki(siki);
        engine.clickOptHos(mode);
        if (wheelCode >= 0) engine.clickOptNagas(wheelCode);
    }

    // User clicks on horse numbers (1-based) of a row.
    void click(int row, std::initializer_list<int> numbers) {
        for (const int n : numbers) engine.clickChk(row, static_cast<int16_t>(n - 1));
    }

    // Ticks boxes without running any rule (as a program change under the guard).
    void tickRaw(int row, const std::vector<int>& numbers) {
        panel().ChkGuard = 1;
        for (const int n : numbers) panel().setChk(row, n - 1, 1);
        panel().ChkGuard = 0;
    }

    // The horse numbers (1-based) ticked in a row.
    std::vector<int> ticks(int row) {
        std::vector<int> out;
        for (int i = 0; i < kRowLines; ++i)
            if (panel().ticked(row, i)) out.push_back(i + 1);
        return out;
    }
    std::vector<int> disabled(int row) {
        std::vector<int> out;
        for (int i = 0; i <= panel().lastHorseLine(); ++i)
            if (!panel().chkEnabled(row, i)) out.push_back(i + 1);
        return out;
    }

    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (const auto& s : box.shown()) out.push_back(s.text);
        return out;
    }

    ScriptedMessageBox box;
    SelectionEngine engine;
};

// Lines of a text joined with CR LF, each line ended.
inline std::string crlfLines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) {
        s += l;
        s += "\r\n";
    }
    return s;
}

}  // namespace kestrova::test
