// The data store's refreshes of the JRA grids 4 to 11: one JRA client per refresh, whose page
// event the store's page handler turns into rows.
#include <stdexcept>

#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"

namespace kestrova {

// Fills one JRA grid per call. RunJraRefresh makes a client, binds the shared document, empties
// the grid and calls the client method it was given. While that method runs, the matching page
// handler writes the rows from CurRow on. Each step has its own TrapStep, so a failed one does not
// keep the later ones from running. The public refreshes differ only in grid, column count and
// client method.
void frmDG::RunJraRefresh(const char* name, Grid& grid, int cols, JraMethod method) {
    const std::string label = std::string("frmDG:") + name;
    AppLog.TraceLog(label);
    // A new client; one still held is released first.
    m_jraRequestFailed = false;
    const bool made = TrapStep(label, [&] {
        jra.reset();
        if (!m_jraFactory) throw std::runtime_error("No JRA client factory");
        jra = m_jraFactory(*this);
        if (!jra) throw std::runtime_error("The JRA client could not be created");
    });
    TrapStep(label, [&] { EnsureSharedDocument(); });
    TrapStep(label, [&] { ResetGrid(grid, cols); });
    CurRow = 0;
    // Stays 0 when the client is missing or its method throws, so the clearing below covers those
    // cases too.
    int16_t count = 0;
    TrapStep(label, [&] {
        if (!jra) throw std::runtime_error("Object variable or With block variable not set");
        count = ((*jra).*method)();
    });
    if (count == 0) TrapStep(label, [&] { GridCls(grid); });
    // A zero count alone is no failure: a page without rows leaves the grid cleared but takes it
    // out of the failed set.
    if (!made || m_jraRequestFailed)
        m_jraFailedGrids.insert(&grid);
    else
        m_jraFailedGrids.erase(&grid);
    bool empty = true;
    if (TrapStep(label, [&] { empty = GridZeroChk(grid); }) && !empty)
        TrapStep(label, [&] { FitColumns(grid); });
    TrapStep(label, [&] { jra.reset(); });
}

bool frmDG::TakeRequestFailure(const std::string& /*method*/, const std::string& /*description*/) {
    // RunJraRefresh lowers this flag before it makes the client and reads it after the client's
    // method has returned.
    m_jraRequestFailed = true;
    return false;
}

void frmDG::SetGridRaceRest() {
    RunJraRefresh("SetGridRaceRest", GridRaceRest, 17, &JraClientApi::GetRaceRest);
}
void frmDG::SetGridOzTanPuku() {
    RunJraRefresh("SetGridOzTanPuku", GridOzTanPuku, 15, &JraClientApi::GetGridOzTanPuku);
}
void frmDG::SetGridOzWaku() {
    RunJraRefresh("SetGridOzWaku", GridOzWaku, 7, &JraClientApi::GetGridOzWaku);
}
void frmDG::SetGridOzUmaRen() {
    RunJraRefresh("SetGridOzUmaRen", GridOzUmaRen, 7, &JraClientApi::GetGridOzUmaRen);
}
void frmDG::SetGridOzWide() {
    RunJraRefresh("SetGridOzWide", GridOzWide, 7, &JraClientApi::GetGridOzWide);
}
void frmDG::SetGridOzUmaTan() {
    RunJraRefresh("SetGridOzUmaTan", GridOzUmaTan, 7, &JraClientApi::GetGridOzUmaTan);
}
void frmDG::SetGridOz3Ren() {
    RunJraRefresh("SetGridOz3Ren", GridOz3Ren, 7, &JraClientApi::GetGridOz3Ren);
}
void frmDG::SetGridOz3Tan() {
    RunJraRefresh("SetGridOz3Tan", GridOz3Tan, 7, &JraClientApi::GetGridOz3Tan);
}

// The closing events of the odds pages only let waiting window events run.
void frmDG::jra_SetGridOzTanPukuOff() {
    DoEvents();
}
void frmDG::jra_SetGridOzWakuOff() {
    DoEvents();
}
void frmDG::jra_SetGridOzUmaRenOff() {
    DoEvents();
}
void frmDG::jra_SetGridOzWideOff() {
    DoEvents();
}
void frmDG::jra_SetGridOzUmaTanOff() {
    DoEvents();
}
void frmDG::jra_SetGridOz3RenOff() {
    DoEvents();
}
void frmDG::jra_SetGridOz3TanOff() {
    DoEvents();
}

}  // namespace kestrova
