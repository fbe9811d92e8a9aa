#include "bet/PurchaseListPort.h"

#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova {

namespace {

// The local static is built on first use, so a factory can be installed even while other static
// objects are still being initialised.
PurchaseListFactory& factorySlot() {
    static PurchaseListFactory factory;
    return factory;
}

class EmptyPurchaseList : public PurchaseListPort {
public:
    explicit EmptyPurchaseList(BetWindowHost& host) : m_host(host) {}

    void KaimeCls() override {
        Grid& grid = m_host.purchaseGrid();
        GridCls(grid);
        grid.setCols(kaime::kColumns);
        grid.setFixedRows(1);
    }
    bool CombiDisp() override {
        notAvailable("CombiDisp");
        return false;
    }
    LeaveSave CombiSave() override {
        notAvailable("CombiSave");
        return LeaveSave::Done;
    }
    void cmdFIX_Click() override { notAvailable("cmdFIX_Click"); }
    void CalcTotals() override { notAvailable("CalcTotals"); }
    void cmdBUYINS_Click(bool) override { notAvailable("cmdBUYINS_Click"); }
    void GridKaimeLstAdj() override { notAvailable("GridKaimeLstAdj"); }
    void OzetcUpdate() override { notAvailable("OzetcUpdate"); }
    void SetRaceOZGrid(const std::vector<OddsKaimeRec>&) override { notAvailable("SetRaceOZGrid"); }

private:
    static void notAvailable(const char* procedure) {
        AppLog.TraceLog(std::string("frmKaime:") + procedure + " (the purchase list is not available)");
    }
    // Held by reference, not owned: the host must outlive the port.
    BetWindowHost& m_host;
};

}  // namespace

std::unique_ptr<PurchaseListPort> MakeEmptyPurchaseList(BetWindowHost& host) {
    return std::make_unique<EmptyPurchaseList>(host);
}

void SetPurchaseListFactory(PurchaseListFactory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<PurchaseListPort> CreatePurchaseList(BetWindowHost& host) {
    // Tested first because calling an empty std::function throws.
    if (factorySlot()) {
        if (auto port = factorySlot()(host)) return port;
    }
    return MakeEmptyPurchaseList(host);
}

}  // namespace kestrova
