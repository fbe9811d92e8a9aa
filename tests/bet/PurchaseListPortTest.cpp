#include <gtest/gtest.h>

#include "bet/PurchaseListPort.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova {
namespace {

class FakeHost : public BetWindowHost {
public:
    std::string raceKey() const override { return "2026032206020811"; }
    Grid& purchaseGrid() override { return list; }
    Grid& horseTable() override { return table; }
    std::string combinationText() const override { return ""; }
    int takeBetType() override { return 0; }
    bool exactaBothWays() const override { return false; }
    void compactHorseTable() override {}
    void paintVotedButton(bool) override {}
    void UbanSort() override {}
    std::string oddsFilterBound(int) const override { return ""; }
    void setOddsFilterBound(int, const std::string&) override {}
    // Starts with five rows, so that KaimeCls visibly cuts the grid down to its heading.
    Grid list{5, 3};
    Grid table;
};

class CountingPort : public PurchaseListPort {
public:
    explicit CountingPort(int& made) { ++made; }
    void KaimeCls() override {}
    bool CombiDisp() override { return true; }
    LeaveSave CombiSave() override { return LeaveSave::Failed; }
    void cmdFIX_Click() override {}
    void CalcTotals() override {}
    void cmdBUYINS_Click(bool) override {}
    void GridKaimeLstAdj() override {}
    void OzetcUpdate() override {}
    void SetRaceOZGrid(const std::vector<OddsKaimeRec>&) override {}
};

TEST(PurchaseListPort, StandInClearsTheListAndFindsNothing) {
    FakeHost host;
    host.list.setText(3, 2, "x");
    auto port = CreatePurchaseList(host);
    port->KaimeCls();
    EXPECT_EQ(host.list.rows(), 1);
    EXPECT_EQ(host.list.cols(), kaime::kColumns);
    EXPECT_EQ(host.list.fixedRows(), 1);
    EXPECT_FALSE(port->CombiDisp());
    EXPECT_EQ(port->CombiSave(), LeaveSave::Done);  // nothing to save is no failure
}

TEST(PurchaseListPort, InstalledFactoryIsUsedUntilRemoved) {
    FakeHost host;
    int made = 0;
    SetPurchaseListFactory([&made](BetWindowHost&) { return std::make_unique<CountingPort>(made); });
    EXPECT_TRUE(CreatePurchaseList(host)->CombiDisp());
    EXPECT_EQ(made, 1);
    SetPurchaseListFactory([](BetWindowHost&) { return std::unique_ptr<PurchaseListPort>(); });
    EXPECT_FALSE(CreatePurchaseList(host)->CombiDisp());  // a factory that gives nothing: the stand-in
    SetPurchaseListFactory(nullptr);
    EXPECT_FALSE(CreatePurchaseList(host)->CombiDisp());
}

}  // namespace
}  // namespace kestrova
