#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class Grid;

// What one race's fetch ended with.
enum class RefundStatus {
    Fetched,        // the refunds were written to the race's refund list file
    WriteFailed,    // a result was found but the refund list file could not be written
    RequestFailed,  // a page of the result chain could not be fetched
    NotFinal,       // no result was found (not published yet)
};

// The status word of a progress line: "取得成功", "取得失敗" (write or request failed) or "未確定".
std::string RefundStatusText(RefundStatus status);

// The closing box of a fetch: "取得終了しました。", followed by how many races ended "取得失敗"
// when there were any.
std::string RefundClosingText(int failedRaces);

// The progress line prefix of a race key K: "yyyy/mm/dd(曜) 場名 nnR･･･" (the weekday as its
// one-character Japanese name, the racecourse name of characters 9-10, empty for an unknown code;
// the last two characters and "R"; three half-width middle dots). Characters are counted as
// UTF-16 code units; a short key gives empty parts, a date that is not a calendar day "()".
std::string RefundProgressPrefix(const std::string& raceKey);

// Where the fetch loop shows its progress (the refund window's list). The loop never calls a sink
// after it was detached.
class RefundProgressSink {
public:
    virtual ~RefundProgressSink() = default;
    virtual void ClearLines() = 0;
    virtual void AddLine(const std::string& line) = 0;
};

// The refund fetch over the timetable, without a window: for each race of the data store's
// timetable (grid 2) it fetches the race's result through a fresh JRA client, parses it into
// GridRaceRestAuto and writes the refund list file, reporting one progress line per race.
//
// All work runs on the interface thread. The client and the event handler let window events run
// between pages, so a stop (the window closing) may be asked for while a race is being fetched:
// the loop then ends after that race without touching the sink again, and the busy flag is put
// back to 0 as after a normal end.
class RefundFetch : public JraEvents {
public:
    // Hands out the timetable grid; null when there is no data store.
    using TimetableSource = std::function<Grid*()>;

    // `factory` makes the client of each race. The timetable is taken from DataForm unless a
    // source is given.
    explicit RefundFetch(JraClientFactory factory, TimetableSource timetable = {});
    ~RefundFetch() override;
    RefundFetch(const RefundFetch&) = delete;
    RefundFetch& operator=(const RefundFetch&) = delete;

    // How the loop ended.
    enum class LoopEnd { Finished, NoRaces, Stopped, Failed };

    // The "GetData" button: asks "払戻データを取得します。よろしいですか？"; No does nothing. With
    // RefundBusy set shows the busy message and starts nothing; otherwise sets RefundBusy, runs
    // RaceRestAuto and clears RefundBusy again whatever happens.
    void GetData(RefundProgressSink& sink);

    // The fetch loop over the timetable (the caller holds RefundBusy). Shows
    // "取得できるレース結果はありません。" for an empty timetable (the sink keeps its lines), else
    // rebuilds the sink's lines race by race and ends with RefundClosingText unless stopped.
    LoopEnd RaceRestAuto(RefundProgressSink& sink);

    // One race: sets AutoRaceKey, fills GridRaceRestAuto and writes the refund list file when a
    // result was found. The main window's silent fetch can run its races through this too.
    RefundStatus FetchRace(const std::string& raceKey);

    // Fills GridRaceRestAuto with the result of AutoRaceKey through a new client held in `jra`:
    // the grid is reset to one row of 17 columns, the client's GetRaceRestAuto is called, and a
    // grid without a result ends as one empty cell (GridCls). False when a request of the chain
    // failed (the client then ends without its closing event).
    bool SetGridRaceRestAuto();

    // Asks a running loop to end after the race being fetched; the sink is not called again.
    void requestStop() { m_stop = true; }
    // Forget the sink for good (the window is going away); implies a stop.
    void detachSink() {
        m_sink = nullptr;
        m_stop = true;
    }
    bool running() const { return m_running; }

    // Runs between pages instead of the application's event processing (tests).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // The parsed result of the race being fetched (17 columns, row 0 empty).
    Grid GridRaceRestAuto{1, 17, 0, 0};

    // Client events.
    void SetRaceRestAuto(std::string& InHTML, bool& Cancel) override;
    void SetRaceRestAutoOff() override;

private:
    std::vector<std::string> timetableKeys(bool& empty);
    bool stopped() const { return m_stop || m_sink == nullptr; }

    JraClientFactory m_factory;
    TimetableSource m_timetable;
    std::function<void()> m_pump;
    std::unique_ptr<JraClientApi> jra;  // the client of the race being fetched; null between races
    RefundProgressSink* m_sink = nullptr;
    int32_t m_curRow = 0;
    bool m_offRaised = false;
    bool m_stop = false;
    bool m_running = false;
};

}  // namespace kestrova
