#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "core/TextMeasurer.h"
#include "racedata/IpatInfoSource.h"
#include "racedata/RaceOpening.h"
#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class HtmlElement;
class HttpRequest;
struct VendorDayPage;

// The race data store: the program's race data as numbered grids (DataGridId), handed out by
// SetGridData and filled again from their sources by GetGridData. Grids 1 and 2 come from the
// vendor's day pages, 3 from its race-card pages, 4 to 11 from the JRA site through a JRA
// client made for each refresh, 50 from the IPAT site, 80 from the vendor's pre-race analysis
// pages and 82 from its strongest-axis pages (or, as 84, from the user's axis files).
//
// Not a window: the application creates it, calls Form_Load once (which fills grids 1 and 2) and
// keeps it in DataForm until it replaces it. The store receives the JRA client's events.
//
// A refresh lets window events run while it waits (the event pump); a refresh asked for while
// another refresh of the store is running is refused and logged, so the grids, CurRow and the
// JRA client are never shared by two refreshes.
class frmDG : public JraEvents {
public:
    // `jraFactory` makes the JRA client of each JRA refresh; `lblGetCellWidth` measures texts
    // when column widths are fitted; `ipat` fills grid 50 (may be null: grid 50 then stays
    // empty). All must outlive the store.
    frmDG(JraClientFactory jraFactory, TextMeasurer& lblGetCellWidth, IpatInfoSource* ipat = nullptr);
    ~frmDG() override;
    frmDG(const frmDG&) = delete;
    frmDG& operator=(const frmDG&) = delete;

    // The store's load: fills the meeting days and then the timetable.
    void Form_Load();

    // Fills the grid of `SelGrid` again from its source. Race-bound grids (3 to 11) concern the
    // global CurRaceKey. 81 checks which days have analysis data (AnalysisDaysText); 84 imports
    // the axis files of TRQCsvFiles into grid 82. Any other id does nothing.
    void GetGridData(int16_t SelGrid);
    // Opens the race `key`, which the caller has made CurRaceKey and keeps so until the call ends:
    // the race card (grid 3, from the vendor's pages of the race's day only), its result (4) and
    // its odds (5 to 11) are read together (the pages PrepareRace asked for moments ago when they
    // are this race's, else asked for now), then put in the store at once, each grid as its own
    // refresh would leave it. No event processing runs meanwhile; `finished`
    // hears of each grid as its pages are in. False (logged, nothing changed) while another
    // refresh of the store runs.
    // `whileWaiting` runs once on this thread while the pages come in, before anything changes.
    // `setUp`, when given, runs once on this thread when the store holds the race's card and its
    // win and place odds (grids 3 and 5), and before OpenRace returns true: the caller's own
    // set-up from them may run while the result and the other odds still come (it must not throw;
    // an exception is logged). No event processing runs before it either, and the store counts
    // as refreshing meanwhile.
    bool OpenRace(const std::string& key, const std::function<void(int16_t)>& finished,
                  const std::function<void()>& whileWaiting = {}, const std::function<void()>& setUp = {});
    // Asks for the pages of the race `key` ahead of its opening: the user has chosen the race and
    // what comes first (the race left saved, the bet window made) runs while they come in. Nothing
    // of the store changes; OpenRace of the same race soon after takes them instead of asking
    // again. Does nothing (false) while a refresh runs or when the timetable has no such race.
    // The pages of the same race asked for moments ago are kept (the press of a button asks for
    // them, its click again).
    bool PrepareRace(const std::string& key);
    // An opening keeps what the grids it replaced (3 to 11) held before it, and their fetch
    // failures, until the caller has set itself up for the race opened or given it up.
    // KeepOpenedRace lets them go: the race opened stays. PutRaceLeftBack puts each of them back
    // exactly as it was before the last opening (the grids handed out stay the same objects), so
    // that a race change that does not happen leaves the store on the race left. Both do nothing
    // when no opening's grids are kept; PutRaceLeftBack is refused while a refresh runs (logged;
    // what was kept is let go) and is false then and when nothing was kept.
    void KeepOpenedRace();
    bool PutRaceLeftBack();
    // True when the timetable (grid 2) lists the race `key`.
    bool ListsRace(const std::string& key) const;
    // Points `OutGrid` at the store's own grid of `SelGrid` (1 to 11, 50, 80, 82), else null.
    // The caller reads and may change it in place; a later refresh changes what it shows.
    void SetGridData(int16_t SelGrid, Grid*& OutGrid);
    // Unloads the store: runs the unload handler the application set.
    void kill();
    // True when the last refresh of a JRA grid (4 to 11) could not read the site: a request of the
    // JRA client's walk failed (the client logs it) or no client could be made; the grid is then
    // left empty. False for any other grid, before a first refresh, and after a refresh that read
    // the site (also when the site listed no page for the race).
    bool JraFetchFailed(int16_t SelGrid) const;

    // Runs between the waits of a refresh, as the window system's event processing does.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }
    // Called by kill().
    void setUnloadHandler(std::function<void()> handler) { m_unload = std::move(handler); }
    // Time-outs of the vendor page requests (the request object's defaults until set).
    void setRequestTimeouts(long connectMs, long totalMs);
    // True while a refresh runs.
    bool refreshing() const { return m_refreshing; }

    // JRA client events (the client raises them on the store while one of its methods runs).
    void SetRaceRest(std::string& InHTML, bool& Cancel) override { jra_SetRaceRest(InHTML, Cancel); }
    void SetGridOzTanPuku(ResponseStream& s, bool& c) override { jra_SetGridOzTanPuku(s, c); }
    void SetGridOzTanPukuOff() override { jra_SetGridOzTanPukuOff(); }
    void SetGridOzWaku(ResponseStream& s, bool& c) override { jra_SetGridOzWaku(s, c); }
    void SetGridOzWakuOff() override { jra_SetGridOzWakuOff(); }
    void SetGridOzUmaRen(ResponseStream& s, bool& c) override { jra_SetGridOzUmaRen(s, c); }
    void SetGridOzUmaRenOff() override { jra_SetGridOzUmaRenOff(); }
    void SetGridOzWide(ResponseStream& s, bool& c) override { jra_SetGridOzWide(s, c); }
    void SetGridOzWideOff() override { jra_SetGridOzWideOff(); }
    void SetGridOzUmaTan(ResponseStream& s, bool& c) override { jra_SetGridOzUmaTan(s, c); }
    void SetGridOzUmaTanOff() override { jra_SetGridOzUmaTanOff(); }
    void SetGridOz3Ren(ResponseStream& s, bool& c) override { jra_SetGridOz3Ren(s, c); }
    void SetGridOz3RenOff() override { jra_SetGridOz3RenOff(); }
    void SetGridOz3Tan(ResponseStream& s, bool& c) override { jra_SetGridOz3Tan(s, c); }
    void SetGridOz3TanOff() override { jra_SetGridOz3TanOff(); }
    void OnPreDataLoad(ResponseStream& s, bool& c) override { jra_OnPreDataLoad(s, c); }
    void OffPreDataLoad() override { jra_OffPreDataLoad(); }
    // Notes that a request of the running JRA refresh failed; the client logs it as usual.
    bool TakeRequestFailure(const std::string& method, const std::string& description) override;

private:
    using JraMethod = int16_t (JraClientApi::*)();
    struct GridEntry;
    const GridEntry* findEntry(int16_t id) const;
    // The store's grid of an id that has one, else null.
    Grid* gridOf(int16_t id);
    void runRefresh(int16_t id);
    void GetGData(int16_t mode);
    void DoEvents();
    // Resets a grid for a refresh: one row of `cols` empty cells, no fixed rows or columns.
    static void ResetGrid(Grid& grid, int cols);
    void FitColumns(Grid& grid);
    std::unique_ptr<HttpRequest> NewVendorRequest() const;
    std::vector<std::string> DaysInScope(const char* label) const;
    void EnsureSharedDocument();

    // Grid 50.
    void SetGridIPATInfo();

    // JRA refreshes of grids 4 to 11 (frmDG_JraRefresh.cpp).
    void RunJraRefresh(const char* name, Grid& grid, int cols, JraMethod method);
    void SetGridRaceRest();
    void SetGridOzTanPuku();
    void SetGridOzWaku();
    void SetGridOzUmaRen();
    void SetGridOzWide();
    void SetGridOzUmaTan();
    void SetGridOz3Ren();
    void SetGridOz3Tan();

    // JRA page handlers (frmDG_JraPages.cpp).
    void jra_SetRaceRest(std::string& InHTML, bool& Cancel);
    void jra_SetGridOzTanPuku(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOzWaku(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOzUmaRen(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOzWide(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOzUmaTan(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOz3Ren(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOz3Tan(ResponseStream& ResponceStream, bool& Cancel);
    void jra_SetGridOzTanPukuOff();
    void jra_SetGridOzWakuOff();
    void jra_SetGridOzUmaRenOff();
    void jra_SetGridOzWideOff();
    void jra_SetGridOzUmaTanOff();
    void jra_SetGridOz3RenOff();
    void jra_SetGridOz3TanOff();

    // Pre-race analysis data (frmDG_PreData.cpp).
    void SetGridPreData(int16_t mode);
    void BuildDayLists();
    void WriteItemTitles();
    void jra_OnPreDataLoad(ResponseStream& ResponceStream, bool& Cancel);
    void jra_OffPreDataLoad();

    // Strongest-axis data (frmDG_Trq.cpp).
    void SetGridTRQData();
    void SetGridTRQCsvData();

    // Meeting days and timetable (frmDG_DayPages.cpp).
    void SetGridKaisaiDay();
    void SetGridTimeTable();
    void RefreshDayGrid(const char* label, Grid& grid, int cols);
    bool Get_SCAData(const std::string& fileName, int32_t& status);
    void AddKaisaiDayRow(const std::vector<std::string>& cells);
    void AddTimeTableRow(const std::vector<std::string>& cells);

    // Race cards (frmDG_RaceCard.cpp).
    void SetGridRaceList();
    bool Get_SCBData(const std::string& fileName, int32_t& status);
    bool Get_SYBData(const std::string& fileName, int32_t& status);
    void AddRaceListRow(const std::vector<std::string>& cells);
    void AddRunnerRow(const std::vector<std::string>& cells, std::string& lastKey);
    void StartRaceList(const char* label);
    void FinishRaceList(const char* label);
    // The race card from the pages an opening read.
    void ApplyRaceCard(const std::vector<VendorDayPage>& raceLists, const std::vector<VendorDayPage>& runners);

    // Fetches one vendor day page ("/kestrova/bgmdata/" + fileName, always http) and hands each
    // data row's trimmed cells to `onRow`. The shared frame of the three day-page readers.
    bool ReadDayPage(const char* name, const std::string& fileName, int32_t& status,
                     const std::function<void(const std::vector<std::string>&)>& onRow);
    // Appends one complete row to a grid at CurRow (the reset row is reused for the first).
    void AppendRow(Grid& grid, const std::vector<std::string>& texts);

    JraClientFactory m_jraFactory;
    TextMeasurer& lblGetCellWidth;
    IpatInfoSource* m_ipat;
    std::function<void()> m_pump;
    std::function<void()> m_unload;
    long m_connectTimeoutMs = 0;  // 0: the request object's default
    long m_totalTimeoutMs = 0;
    bool m_refreshing = false;
    // The pages of the race asked for ahead of its opening (PrepareRace), until an opening takes
    // or drops them.
    std::shared_ptr<RaceOpeningPages> m_prepared;
    // Pages asked for ahead and let go before they were all in; the store outlives them.
    std::vector<std::shared_ptr<RaceOpeningPages>> m_letGo;
    void letGo(std::shared_ptr<RaceOpeningPages> pages);
    RaceOpeningRequest raceOpeningRequest(const std::string& key, const char* label) const;
    // Puts one grid an opening read in the store, as its own refresh would leave it.
    void takeOpenedGrid(OpenedJraGrid& opened, const char* label);
    // What the running or last opening replaced: each store grid with what it held before (in the
    // order replaced), and the JRA grids whose fetch had failed then.
    struct RaceLeft {
        std::vector<std::pair<Grid*, Grid>> grids;
        std::set<const Grid*> jraFailed;
    };
    std::unique_ptr<RaceLeft> m_raceLeft;
    // The race card as it is, kept before an opening puts its own in.
    void keepRaceCard();

    // The JRA client of the running refresh; null between refreshes.
    std::unique_ptr<JraClientApi> jra;
    // Whether a request of the running JRA refresh failed, and the JRA grids whose last refresh
    // could not read the site.
    bool m_jraRequestFailed = false;
    std::set<const Grid*> m_jraFailedGrids;
    // The shared HTML document and its stream adapter, made on first use.
    std::unique_ptr<HtmlDocument> m_document;
    std::unique_ptr<PersistStreamInit> m_stream;

    // The row being filled by the running refresh.
    int32_t CurRow = 0;
    // The meeting key of the last meeting-day row.
    std::string LastKaisaiKey;

    Grid GridKaisaiDay{1, 3, 0, 0};
    Grid GridTimeTable{1, 7, 0, 0};
    Grid GridRaceList{1, 11, 0, 0};
    Grid GridRaceRest{1, 17, 0, 0};
    Grid GridOzTanPuku{1, 15, 0, 0};
    Grid GridOzWaku{1, 7, 0, 0};
    Grid GridOzUmaRen{1, 7, 0, 0};
    Grid GridOzWide{1, 7, 0, 0};
    Grid GridOzUmaTan{1, 7, 0, 0};
    Grid GridOz3Ren{1, 7, 0, 0};
    Grid GridOz3Tan{1, 7, 0, 0};
    Grid GridIPATInfo{1, 15, 0, 0};
    Grid GridPreData{1, 1, 0, 0};
    Grid GridTRQ{1, 3, 0, 0};
};

}  // namespace kestrova
