#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Clipboard.h"
#include "core/Globals.h"
#include "core/Grid.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "purchase/CalcPad.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilesFixture.h"
#include "support/RaceDayClock.h"

namespace kestrova::test {

constexpr const char* kRaceKey = "2024060105030511";
constexpr const char* kKey1 = "20240601050305";
constexpr const char* kKey2 = "11";

// Every text measures 100 twips per byte; `fails` set: every measure throws.
class FakeMeasurer : public TextMeasurer {
public:
    bool fails = false;
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        if (fails) throw std::runtime_error("the text cannot be measured");
        return 100.0 * static_cast<double>(text.size());
    }
};

// The data store's odds grids, filled by the test.
class FakeOdds : public OddsGridSource {
public:
    std::map<int, Grid> grids;
    std::set<int> failed;  // grids whose download failed
    const Grid* oddsGrid(int16_t id) override {
        const auto it = grids.find(id);
        return it == grids.end() ? nullptr : &it->second;
    }
    bool fetchFailed(int16_t id) override { return failed.count(id) > 0; }
    // A row of grid 6..11: key, race, KumiCode, odds, popularity.
    void addKumi(int gridId, const std::string& code, const std::string& odds, const std::string& ninki = "1",
                 const std::string& key1 = kKey1, const std::string& key2 = kKey2) {
        Grid& g = grid(gridId, 5);
        g.addRow({key1, key2, code, odds, ninki});
    }
    // A row of grid 5: horse number, win odds, place odds.
    void addHorse(const std::string& number, const std::string& win, const std::string& place) {
        Grid& g = grid(5, 15);
        std::vector<std::string> cells(15);
        cells[0] = kKey1;
        cells[1] = kKey2;
        cells[3] = number;
        cells[5] = win;
        cells[6] = place;
        cells[13] = "w" + number;
        cells[14] = "p" + number;
        g.addRow(cells);
    }
    Grid& grid(int id, int cols) {
        auto it = grids.find(id);
        if (it == grids.end()) it = grids.emplace(id, Grid(1, cols, 1, 0)).first;
        return it->second;
    }
};

// The rest of the bet window: records what the purchase list asked of it.
class FakeHost : public PurchaseHost {
public:
    int compactCalls = 0;
    std::vector<bool> buyIns;
    int contestOffers = 0;
    std::vector<std::string> focus;
    // What the keypad does when shown: the default confirms `keypadValue`, cancel sets -1.
    std::function<void()> keypad;
    int keypadShown = 0;

    std::string race = kRaceKey;
    std::string raceKey() const override { return race; }
    void compactHorseTable() override { ++compactCalls; }
    bool buyInsFails = false;  // the button's repaint throws
    void drawBuyInsButton(bool highlight) override {
        if (buyInsFails) throw std::runtime_error("the button cannot be painted");
        buyIns.push_back(highlight);
    }
    void showKeypad() override {
        ++keypadShown;
        if (keypad) keypad();
    }
    void focusAmountBox() override { focus.push_back("txtKIN"); }
    void focusAmountButton() override { focus.push_back("cmdKIN"); }
    void focusBalanceBox() override { focus.push_back("txtSOUKIN"); }
    void contestOffer() override { ++contestOffers; }
};

class ScriptedClipboard : public ClipboardService {
public:
    ScriptedClipboard() { SetClipboardService(this); }
    ~ScriptedClipboard() override { SetClipboardService(nullptr); }
    bool refuse = false;
    std::string text = "before";
    bool setText(const std::string& t) override {
        if (refuse) return false;
        text = t;
        return true;
    }
};

// A purchase list on an empty race in a sandboxed install folder.
class PurchaseTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        // The race's own day: a vote is made only of a race of Japan's today or tomorrow.
        RaceDayClock::set(kRaceKey, 10);
        CurRaceKey = kRaceKey;
        CalcValue = {1, 1, 1};
        CalcMode = 0;
        CalcPosIndex = 0;
        IpatVoteMode = 1;
        KMKEISU = Currency::fromInt(10);
        IpatAcctNo = "0";
        OZF_F.fill(Currency::fromInt(1));
        OZF_T.fill(Currency::fromInt(999999));
    }
    void TearDown() override {
        CurRaceKey.clear();
        SetProgramClock({});
        RaceFilesTest::TearDown();
    }

    // Appends rows through the set command: 馬連 lines by default.
    void add(const std::vector<std::string>& lines, int siki = 3) {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        area.cmdFIX_Click({text, siki, -1, false});
    }
    // Rows with these odds (馬連 "01－02", "01－03"…, each with its own odds in the store).
    void addWithOdds(const std::vector<std::string>& odds) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < odds.size(); ++i) {
            const std::string a = "01", b = (i + 2 < 10 ? "0" : "") + std::to_string(i + 2);
            store.addKumi(7, a + b, odds[i]);
            lines.push_back(a + "－" + b);
        }
        add(lines);
    }
    std::string cell(int row, int col) const { return area.GridKaimeLst().text(row, col); }
    std::vector<std::string> column(int col) const {
        std::vector<std::string> out;
        for (int r = 1; r < area.GridKaimeLst().rows(); ++r) out.push_back(cell(r, col));
        return out;
    }
    void setCell(int row, int col, const std::string& text) { area.GridKaimeLst().setText(row, col, text); }
    // The texts of the boxes shown, in order.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& s : box.shown()) out.push_back(s.text);
        return out;
    }

    ScriptedMessageBox box;
    FakeMeasurer measurer;
    FakeOdds store;
    FakeHost host;
    Grid grid{2, 26, 1, 0};
    PurchaseArea area{host, grid, store, measurer};
};

}  // namespace kestrova::test
