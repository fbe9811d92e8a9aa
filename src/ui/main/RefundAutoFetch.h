#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class frmDG;

// The main window's automatic refund fetch, without a window: for every race of the data store's
// timetable it walks the JRA result chain with a client of its own, parses the result page into
// GridRaceRestAuto and writes the refunds of each race that has a result as the race's refund list
// file. Receives the JRA client's result events.
class RefundAutoFetch : public JraEvents {
public:
    explicit RefundAutoFetch(JraClientFactory factory) : m_factory(std::move(factory)) {}

    // Runs one check unless a fetch is already running here or in the refund window (RefundBusy):
    // RefundBusy is 1 for the whole run and 0 again afterwards, whatever happens inside. The race
    // keys are taken from the store's timetable (grid 2) once, before the first page is fetched,
    // so a store replaced while pages are fetched changes nothing. False when refused.
    bool Run(frmDG* store);

    // Fetches and saves the refunds of every race of the timetable (no busy guard).
    void RaceRestAuto(frmDG* store);
    // Fetches the result page of AutoRaceKey into GridRaceRestAuto (only row 0: no result).
    void SetGridRaceRestAuto();

    const Grid& GridRaceRestAuto() const { return m_grid; }
    bool running() const { return m_running; }

    // The race keys of a timetable grid: cells 0 and 1 of every row; none when cell (0, 0) is empty.
    static std::vector<std::string> TimetableRaceKeys(const Grid& timetable);

    // JRA client events.
    void SetRaceRestAuto(std::string& InHTML, bool& Cancel) override;
    void SetRaceRestAutoOff() override;
    // A failed request of a race's chain is not logged by the client: the run counts it and logs
    // one line for all of them at its end.
    bool TakeRequestFailure(const std::string& method, const std::string& description) override;

private:
    JraClientFactory m_factory;
    Grid m_grid{1, 17, 0, 0};
    int32_t m_curRow = 0;  // the result-page handler's row counter
    bool m_running = false;
    bool m_raceFailed = false;   // a request of the current race failed
    std::string m_firstFailure;  // the first failure of the run: race key, method and description
};

}  // namespace kestrova
