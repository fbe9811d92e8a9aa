/*
 * Walks the timetable race by race, fetches each result and writes its refund list, letting window
 * events run between pages. GetData asks the user and takes the busy flag, RaceRestAuto copies the
 * race keys and loops, and FetchRace turns one race into a status. The current race travels
 * through the global AutoRaceKey, and the client reports back through the two event handlers of
 * this object while GetRaceRestAuto runs. Because window events can run in those calls, the stop
 * flag and the sink are tested again after each race.
 */
#include "ui/main/RefundFetch.h"

#include <exception>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/RaceResultParser.h"
#include "racefiles/DividendList.h"
#include "ui/main/RefundBusyGuard.h"

namespace kestrova {

namespace {

constexpr const char* kRaceRestAuto = "frmRefundData:RaceRestAuto";
constexpr const char* kGetData = "frmRefundData:GetData";

// A start past the end gives an empty text, where substr would throw; a length past the end is cut
// short.
std::string part(const std::u16string& text, size_t start, size_t length) {
    if (start >= text.size()) return {};
    return Utf16ToUtf8(text.substr(start, length));
}

}  // namespace

std::string RefundStatusText(RefundStatus status) {
    switch (status) {
        case RefundStatus::Fetched:
            return "取得成功";
        case RefundStatus::WriteFailed:
        case RefundStatus::RequestFailed:
            return "取得失敗";
        case RefundStatus::NotFinal:
            break;
    }
    return "未確定";
}

std::string RefundClosingText(int failedRaces) {
    if (failedRaces <= 0) return "取得終了しました。";
    return "取得終了しました。\r\n\r\n払戻データを取得できなかったレースが " + std::to_string(failedRaces) +
           " レースあります（取得失敗）。";
}

std::string RefundProgressPrefix(const std::string& raceKey) {
    const std::u16string k = Utf8ToUtf16(raceKey);
    const std::string y = part(k, 0, 4), m = part(k, 4, 2), d = part(k, 6, 2);
    // The race number is read from the end of the key, so a key ending in "05" gives "05R" with
    // its zero; a key under two characters is used whole.
    const std::string number = k.size() >= 2 ? Utf16ToUtf8(k.substr(k.size() - 2)) : Utf16ToUtf8(k);
    return y + "/" + m + "/" + d + "(" + WeekdayOfDayKey(y + m + d) + ") " + GET_JYOMEI(part(k, 8, 2)) + " " +
           number + "R･･･";
}

RefundFetch::RefundFetch(JraClientFactory factory, TimetableSource timetable)
    : m_factory(std::move(factory)), m_timetable(std::move(timetable)), m_pump([] { DoEvents(); }) {
    if (!m_timetable) {
        // DataForm is looked up at each call, so a store replaced after construction is still
        // found.
        m_timetable = []() -> Grid* {
            Grid* grid = nullptr;
            if (DataForm) DataForm->SetGridData(grid_id::TimeTable, grid);
            return grid;
        };
    }
}

RefundFetch::~RefundFetch() = default;

void RefundFetch::SetRaceRestAuto(std::string& InHTML, bool& /*Cancel*/) {
    ParseRaceResult(InHTML, GridRaceRestAuto, m_curRow, "frmRefundData:jra_SetRaceRestAuto");
}

void RefundFetch::SetRaceRestAutoOff() {
    // Marks that the chain reached its end. It is set before the pump, so the mark is in place
    // when window events run.
    m_offRaised = true;
    if (m_pump) m_pump();
}

bool RefundFetch::SetGridRaceRestAuto() {
    // Each step stands on its own: a failure is logged and the next step still runs.
    try {
        // Without a factory, or when it throws, jra stays null and the race counts as a failed
        // request.
        jra = m_factory ? m_factory(*this) : nullptr;
    } catch (const std::exception& e) {
        LogProcError("frmRefundData:SetGridRaceRestAuto", e.what());
    }
    GridRaceRestAuto.setRedraw(false);
    GridRaceRestAuto.setRows(1);
    GridRaceRestAuto.setCols(17);
    GridRaceRestAuto.setFixedRows(0);
    GridRaceRestAuto.setFixedCols(0);
    GridRaceRestAuto.clear();
    GridRaceRestAuto.setRedraw(true);
    m_curRow = 0;
    // Cleared before the request; a mark left over from the previous race would make a failed
    // chain look like one without a result.
    m_offRaised = false;

    int16_t found = 0;
    bool requestFailed = false;
    if (jra) {
        try {
            found = jra->GetRaceRestAuto();
        } catch (const std::exception& e) {
            LogProcError("frmRefundData:SetGridRaceRestAuto", e.what());
        }
        // A walk that ends without its closing event stopped at a failed request.
        requestFailed = found == 0 && !m_offRaised;
    } else {
        requestFailed = true;
    }
    if (found == 0) GridCls(GridRaceRestAuto);
    jra.reset();
    return !requestFailed;
}

RefundStatus RefundFetch::FetchRace(const std::string& raceKey) {
    AutoRaceKey = raceKey;
    // Tested before the grid, because a failed request also leaves an empty grid and would pass
    // for a race that is not final.
    if (!SetGridRaceRestAuto()) return RefundStatus::RequestFailed;
    if (GridZeroChk(GridRaceRestAuto)) return RefundStatus::NotFinal;
    return DividendGridToCsv(AutoRaceKey, GridRaceRestAuto) ? RefundStatus::Fetched
                                                            : RefundStatus::WriteFailed;
}

std::vector<std::string> RefundFetch::timetableKeys(bool& empty) {
    std::vector<std::string> keys;
    Grid* grid = m_timetable ? m_timetable() : nullptr;
    // An empty first cell means no races even when the grid has rows.
    empty = grid == nullptr || grid->text(0, 0).empty();
    if (empty) return keys;
    // The keys are taken before the first request: the store may refresh or replace the grid
    // while the loop lets window events run.
    for (int r = 0; r < grid->rows(); ++r) keys.push_back(grid->text(r, 0) + grid->text(r, 1));
    return keys;
}

RefundFetch::LoopEnd RefundFetch::RaceRestAuto(RefundProgressSink& sink) {
    AppLog.TraceLog(kRaceRestAuto);
    FlagGuard running(m_running);
    m_sink = &sink;
    m_stop = false;
    try {
        bool empty = true;
        const std::vector<std::string> keys = timetableKeys(empty);
        if (empty) {
            MsgInfo("取得できるレース結果はありません。");
            return LoopEnd::NoRaces;
        }
        sink.ClearLines();
        int failed = 0;
        for (const std::string& key : keys) {
            const RefundStatus status = FetchRace(key);
            // The race just fetched may already have its file, but gets no line: after detachSink
            // m_sink is null, so this test must come before AddLine.
            if (stopped()) return LoopEnd::Stopped;
            if (status == RefundStatus::RequestFailed || status == RefundStatus::WriteFailed) ++failed;
            m_sink->AddLine(RefundProgressPrefix(AutoRaceKey) + RefundStatusText(status));
        }
        MsgInfo(RefundClosingText(failed));
        return LoopEnd::Finished;
    } catch (const std::exception& e) {
        LogProcError(kRaceRestAuto, e.what());
        return LoopEnd::Failed;
    }
}

void RefundFetch::GetData(RefundProgressSink& sink) {
    AppLog.TraceLog(kGetData);
    try {
        // Cleared before the question, so that a stop requested while it is open can be seen
        // below.
        m_stop = false;
        if (MsgQuestion("払戻データを取得します。よろしいですか？") != mb::kResultYes) return;
        // A stop asked for while the question was open (the window closing) starts nothing.
        if (m_stop) return;
        // Tested after the question: a fetch that started while it was open is caught here.
        if (RefundBusy) {
            MsgInfo("払戻しデータの自動実行中です。しばらくして再実行して下さい。");
            return;
        }
        RefundBusyGuard busy;
        RaceRestAuto(sink);
    } catch (const std::exception& e) {
        RefundBusy = false;
        SetMousePointer(1);
        LogProcError(kGetData, e.what());
    }
}

}  // namespace kestrova
