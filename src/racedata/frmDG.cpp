/*
 * Runs the race data store's refreshes and hands out its grids. One table ties each id to its log
 * labels and its grid, and both refreshing and handing out begin with a lookup there. Form_Load
 * and GetGridData hold m_refreshing for the whole run, because events processed during a refresh
 * can call back into the store. Row writers share CurRow, which must be 0 when a freshly reset
 * grid gets its first row.
 */
#include "racedata/frmDG.h"

#include <cstdlib>

#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/HttpRequest.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"

namespace kestrova {

// One line of the id table. The grid is a pointer to member, so a single static table serves any
// store object. SetGridData tests only handoutLabel before it uses grid, so an entry with a label
// must also have a grid.
struct frmDG::GridEntry {
    int16_t id;
    const char* refreshLabel;
    const char* handoutLabel;  // null: nothing is handed out for the id
    Grid frmDG::*grid;
};

namespace {

constexpr const char* kEntryGet = "frmDG:GetGridData";
constexpr const char* kEntrySet = "frmDG:SetGridData";

// Marks the store busy for one refresh and clears the mark however the refresh ends.
class RefreshScope {
public:
    // The flag must be false on entry. Scopes cannot nest: the end of an inner one would clear the
    // mark while the outer refresh is still running.
    explicit RefreshScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RefreshScope() { m_flag = false; }
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

frmDG::frmDG(JraClientFactory jraFactory, TextMeasurer& measurer, IpatInfoSource* ipat)
    : m_jraFactory(std::move(jraFactory)), lblGetCellWidth(measurer), m_ipat(ipat) {}

frmDG::~frmDG() {
    // Pages asked for ahead are read with what the store was given (the JRA client factory among
    // them): the store outlives them.
    if (m_prepared) FinishRaceOpening(*m_prepared, {}, {});
    for (const auto& pages : m_letGo) FinishRaceOpening(*pages, {}, {});
}

const frmDG::GridEntry* frmDG::findEntry(int16_t id) const {
    static const GridEntry kEntries[] = {
        {grid_id::KaisaiDay, "開催日取得", "開催日グリッド", &frmDG::GridKaisaiDay},
        {grid_id::TimeTable, "番組表取得", "番組表グリッド", &frmDG::GridTimeTable},
        {grid_id::RaceList, "出馬表取得", "出馬表グリッド", &frmDG::GridRaceList},
        {grid_id::RaceRest, "レース結果取得", "レース結果グリッド", &frmDG::GridRaceRest},
        {grid_id::OzTanPuku, "単複オッズ取得", "単複オッズグリッド", &frmDG::GridOzTanPuku},
        {grid_id::OzWaku, "枠連オッズ取得", "枠連オッズグリッド", &frmDG::GridOzWaku},
        {grid_id::OzUmaRen, "馬連オッズ取得", "馬連オッズグリッド", &frmDG::GridOzUmaRen},
        {grid_id::OzWide, "ワイドオッズ取得", "ワイドオッズグリッド", &frmDG::GridOzWide},
        {grid_id::OzUmaTan, "馬単オッズ取得", "馬単オッズグリッド", &frmDG::GridOzUmaTan},
        {grid_id::Oz3Ren, "３連複オッズ取得", "３連複オッズグリッド", &frmDG::GridOz3Ren},
        {grid_id::Oz3Tan, "３連単オッズ取得", "３連単オッズグリッド", &frmDG::GridOz3Tan},
        {grid_id::IPATInfo, "IPAT開催・発売情報取得", "IPAT開催・発売情報グリッド", &frmDG::GridIPATInfo},
        {grid_id::PreData, "前日データ取得", "前日データグリッド", &frmDG::GridPreData},
        {grid_id::PreDataCheck, "前日データ取得", nullptr, nullptr},
        {grid_id::TRQ, "Tarselデータ取得", "Tarselデータグリッド", &frmDG::GridTRQ},
        {grid_id::TRQCsv, "TarselCSVデータ取得", nullptr, nullptr},
    };
    for (const GridEntry& e : kEntries)
        if (e.id == id) return &e;
    return nullptr;
}

Grid* frmDG::gridOf(int16_t id) {
    const GridEntry* entry = findEntry(id);
    return entry && entry->grid ? &(this->*(entry->grid)) : nullptr;
}

void frmDG::Form_Load() {
    try {
        AppLog.TraceLog("frmDG:Form_Load");
        // A call made from an event during another refresh would otherwise reset CurRow and the
        // grids under that refresh.
        if (m_refreshing) {
            AppLog.WarnLog("frmDG:Form_Load: refused while another refresh of the store is running");
            return;
        }
        RefreshScope busy(m_refreshing);
        GetGData(0);
    } catch (...) {
        LogProcError("frmDG:Form_Load", CurrentErrorDescription());
    }
}

// Takes no busy mark of its own, so the caller must hold it. Mode 0 fills the meeting days and
// then the timetable; another mode is taken as a grid id and refreshes that grid alone.
void frmDG::GetGData(int16_t mode) {
    if (mode == 0) {
        SetGridKaisaiDay();
        SetGridTimeTable();
        return;
    }
    // These two ids are in the table but have no grid of their own; GetGridData reaches them
    // through runRefresh directly.
    if (mode == grid_id::PreDataCheck || mode == grid_id::TRQCsv) return;
    if (findEntry(mode)) runRefresh(mode);
}

void frmDG::runRefresh(int16_t id) {
    switch (id) {
        case grid_id::KaisaiDay:
            SetGridKaisaiDay();
            break;
        case grid_id::TimeTable:
            SetGridTimeTable();
            break;
        case grid_id::RaceList:
            SetGridRaceList();
            break;
        case grid_id::RaceRest:
            SetGridRaceRest();
            break;
        case grid_id::OzTanPuku:
            SetGridOzTanPuku();
            break;
        case grid_id::OzWaku:
            SetGridOzWaku();
            break;
        case grid_id::OzUmaRen:
            SetGridOzUmaRen();
            break;
        case grid_id::OzWide:
            SetGridOzWide();
            break;
        case grid_id::OzUmaTan:
            SetGridOzUmaTan();
            break;
        case grid_id::Oz3Ren:
            SetGridOz3Ren();
            break;
        case grid_id::Oz3Tan:
            SetGridOz3Tan();
            break;
        case grid_id::IPATInfo:
            SetGridIPATInfo();
            break;
        // This id and the next share one method, told apart by its argument: 0 here, 1 for the
        // check.
        case grid_id::PreData:
            SetGridPreData(0);
            break;
        case grid_id::PreDataCheck:
            SetGridPreData(1);
            break;
        case grid_id::TRQ:
            SetGridTRQData();
            break;
        case grid_id::TRQCsv:
            SetGridTRQCsvData();
            break;
        // Callers look the id up in the table first, so a new id needs both a table entry and a
        // case here; with the entry alone its refresh would silently do nothing.
        default:
            break;
    }
}

void frmDG::GetGridData(int16_t SelGrid) {
    std::string label;
    try {
        AppLog.TraceLog(kEntryGet);
        const GridEntry* entry = findEntry(SelGrid);
        if (!entry) return;
        label = entry->refreshLabel;
        if (m_refreshing) {
            AppLog.WarnLog(std::string(kEntryGet) + ": " + label + " (" + std::to_string(SelGrid) +
                           ") refused while another refresh of the store is running");
            return;
        }
        RefreshScope busy(m_refreshing);
        // Events run with the busy mark already set, so a refresh that one of them asks for is
        // refused.
        if (SelGrid == grid_id::PreDataCheck) DoEvents();
        AppLog.TraceLog(label + ":Start");
        runRefresh(SelGrid);
        AppLog.TraceLog(label + ":End");
    } catch (...) {
        // Read once and kept, because the exception can be rethrown for its text only inside this
        // handler. The same text is logged under the grid's label and under the method's name; the
        // label is still empty if the failure came before the lookup.
        const std::string description = CurrentErrorDescription();
        LogProcError(label, description);
        LogProcError(kEntryGet, description);
    }
}

void frmDG::SetGridData(int16_t SelGrid, Grid*& OutGrid) {
    std::string label;
    try {
        AppLog.TraceLog(kEntrySet);
        // Cleared before the lookup, so an unknown id or one without a grid gives null and not the
        // pointer the caller came with.
        OutGrid = nullptr;
        const GridEntry* entry = findEntry(SelGrid);
        if (!entry || !entry->handoutLabel) return;
        label = entry->handoutLabel;
        AppLog.TraceLog(label + ":Start");
        OutGrid = &(this->*(entry->grid));
        AppLog.TraceLog(label + ":End");
    } catch (...) {
        const std::string description = CurrentErrorDescription();
        LogProcError(label, description);
        LogProcError(kEntrySet, description);
    }
}

bool frmDG::JraFetchFailed(int16_t SelGrid) const {
    // The ids from RaceRest to Oz3Tan must stay one unbroken range for this test. Failures are
    // recorded by grid address, so the id is then turned into its grid.
    if (SelGrid < grid_id::RaceRest || SelGrid > grid_id::Oz3Tan) return false;
    const GridEntry* entry = findEntry(SelGrid);
    return entry && m_jraFailedGrids.count(&(this->*(entry->grid))) > 0;
}

void frmDG::kill() {
    try {
        AppLog.TraceLog("frmDG:kill");
        if (m_unload) m_unload();
    } catch (...) {
        LogProcError("frmDG:kill", CurrentErrorDescription());
    }
}

void frmDG::setRequestTimeouts(long connectMs, long totalMs) {
    m_connectTimeoutMs = connectMs;
    m_totalTimeoutMs = totalMs;
}

void frmDG::DoEvents() {
    if (m_pump)
        m_pump();
    else
        kestrova::DoEvents();
}

// CurRow is left alone here. A refresh that fills the grid with AppendRow must set it to 0 as
// well, or writing would start beyond the single row that remains.
void frmDG::ResetGrid(Grid& grid, int cols) {
    grid.setRedraw(false);
    grid.setRows(1);
    grid.setCols(cols);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.clear();  // the first row must not keep the texts of the last load
    grid.setRedraw(true);
}

void frmDG::FitColumns(Grid& grid) {
    for (int c = 0; c < grid.cols(); ++c) sAutoColWidth(grid, lblGetCellWidth, c);
}

void frmDG::AppendRow(Grid& grid, const std::vector<std::string>& texts) {
    // A reset grid already has row 0, so the first call writes into it and adds nothing; with
    // CurRow 1, addItem makes the second row first. Texts beyond the last column are dropped.
    if (CurRow > 0) grid.addItem();
    for (size_t c = 0; c < texts.size() && static_cast<int>(c) < grid.cols(); ++c)
        grid.setText(CurRow, static_cast<int>(c), texts[c]);
    ++CurRow;
}

std::unique_ptr<HttpRequest> frmDG::NewVendorRequest() const {
    std::unique_ptr<HttpRequest> request = CreateHttpRequest();
    // Zero or a negative value keeps the request's own default. The values are read as each
    // request is made, so a change does not reach one already created.
    if (m_connectTimeoutMs > 0) request->setConnectTimeoutMs(m_connectTimeoutMs);
    if (m_totalTimeoutMs > 0) request->setTotalTimeoutMs(m_totalTimeoutMs);
    return request;
}

std::vector<std::string> frmDG::DaysInScope(const char* label) const {
    // WeekMode is read as a number: anything that is not a number other than 0 means this week.
    const std::string mode = Trim(WeekMode);
    char* end = nullptr;
    const long value = std::strtol(mode.c_str(), &end, 10);
    // When strtol finds no digits it leaves end at the start. So "", "0" and "abc" mean this week,
    // while "1" and "2x" choose the single day PrevKaisaiDate.
    const bool thisWeek = mode.empty() || end == mode.c_str() || value == 0;
    std::vector<std::string> days;
    for (const std::string& day : thisWeek ? ThisWeekDays : std::vector<std::string>{PrevKaisaiDate}) {
        // The key becomes part of a page's file name. A malformed day is dropped alone and the
        // other days are still read.
        if (IsDigitKey(day, 8))
            days.push_back(day);
        else
            AppLog.WarnLog(std::string(label) + ": meeting day \"" + day +
                           "\" is not a yyyymmdd key; skipped");
    }
    return days;
}

// Must be called before m_document or m_stream is used, since both are null until then. Later
// calls reuse the same pair and only bind it again.
void frmDG::EnsureSharedDocument() {
    if (!m_stream) m_stream = std::make_unique<PersistStreamInit>();
    if (!m_document) m_document = std::make_unique<HtmlDocument>();
    m_stream->setObject(m_document.get());
}

void frmDG::SetGridIPATInfo() {
    constexpr const char* kLabel = "frmDG:SetGridIPATInfo";
    AppLog.TraceLog(kLabel);
    // Has to come before ResetGrid, which would wipe the rows that a refusal keeps. A null source
    // passes this test and fails in the fill step below, after the grid was reset.
    if (m_ipat && m_ipat->Busy()) {
        AppLog.WarnLog(std::string(kLabel) + ": refused while an IPAT run is in progress; the grid is kept");
        return;
    }
    TrapStep(kLabel, [&] { ResetGrid(GridIPATInfo, 15); });
    TrapStep(kLabel, [&] { FormLdChk("frmIpatBr", 1); });
    TrapStep(kLabel, [&] {
        if (!m_ipat) throw std::runtime_error("No IPAT information source is wired");
        m_ipat->GetIPATInfo(GridIPATInfo);
    });
    bool empty = true;
    // A check that fails is treated like an empty grid. The order matters too: TrapStep must run
    // before `empty` is read, because the step sets it.
    if (!TrapStep(kLabel, [&] { empty = GridZeroChk(GridIPATInfo); }) || empty) return;
    TrapStep(kLabel, [&] { FitColumns(GridIPATInfo); });
}

}  // namespace kestrova
