#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrova {

class JraPageMemo;
class JraRaceCodes;

// The response of one page as the JRA site client hands it to a page handler: the body bytes as
// received and the charset the response named ("" when it named none).
struct ResponseStream {
    std::string body;
    std::string charset;
};

// The events of the JRA site client. The holder of a client (the data store, the refund windows)
// implements the ones it handles; the others do nothing. Page events carry the page and a Cancel
// flag that starts false; the "Off" events close a method's page search.
class JraEvents {
public:
    virtual ~JraEvents() = default;

    // Result pages, as text decoded from CP932.
    virtual void SetRaceRest(std::string& /*InHTML*/, bool& /*Cancel*/) {}
    virtual void SetRaceRestOff() {}
    virtual void SetRaceRestAuto(std::string& /*InHTML*/, bool& /*Cancel*/) {}
    virtual void SetRaceRestAutoOff() {}

    // Odds pages, as the response stream.
    virtual void SetGridOzTanPuku(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOzTanPukuOff() {}
    virtual void SetGridOzWaku(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOzWakuOff() {}
    virtual void SetGridOzUmaRen(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOzUmaRenOff() {}
    virtual void SetGridOzWide(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOzWideOff() {}
    virtual void SetGridOzUmaTan(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOzUmaTanOff() {}
    virtual void SetGridOz3Ren(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOz3RenOff() {}
    virtual void SetGridOz3Tan(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void SetGridOz3TanOff() {}

    // Race-card and meeting-day pages, as text.
    virtual void SetRaceList(std::string& /*InHTML*/, bool& /*Cancel*/) {}
    virtual void SetRaceListOff() {}
    virtual void SetKaisaiDay(std::string& /*InHTML*/, bool& /*Cancel*/) {}
    virtual void SetKaisaiDayOff() {}

    // The vendor's pre-race analysis pages.
    virtual void OnPreDataLoad(ResponseStream& /*ResponceStream*/, bool& /*Cancel*/) {}
    virtual void OffPreDataLoad() {}

    // A request of a result or odds chain failed: the method's name and what went wrong. True when
    // the holder reports it itself (the client then writes no log line for it); by default the
    // client logs it as "Method<<description>>".
    virtual bool TakeRequestFailure(const std::string& /*method*/, const std::string& /*description*/) {
        return false;
    }

    // The pages shared by the walks of one race opening (the first and meeting pages of the
    // result and odds sites); null: every walk reads its own.
    virtual JraPageMemo* PageMemo() { return nullptr; }

    // The race page codes remembered across openings (JraRaceCodes.h); null: every walk reads its
    // chain from the first page.
    virtual JraRaceCodes* RaceCodes() { return nullptr; }

    // The race the walks of CurRaceKey read instead of CurRaceKey (a copy of their own, so that the
    // global may change while they run on another thread); null: CurRaceKey.
    virtual const std::string* RaceKey() { return nullptr; }
};

// The JRA site client's methods. The race is the global CurRaceKey (AutoRaceKey for
// GetRaceRestAuto). Each method runs synchronously and raises its events on the holder; its
// result is the number of race links found for the race's meeting, 0 when none matched or after
// a failure.
class JraClientApi {
public:
    virtual ~JraClientApi() = default;
    virtual int16_t GetRaceRest() = 0;
    virtual int16_t GetRaceRestAuto() = 0;
    virtual int16_t GetGridOzTanPuku() = 0;
    virtual int16_t GetGridOzWaku() = 0;
    virtual int16_t GetGridOzUmaRen() = 0;
    virtual int16_t GetGridOzWide() = 0;
    virtual int16_t GetGridOzUmaTan() = 0;
    virtual int16_t GetGridOz3Ren() = 0;
    virtual int16_t GetGridOz3Tan() = 0;
    virtual int16_t GetRaceList() = 0;
    virtual int16_t GetKaisaiDay() = 0;
    // One vendor pre-race data page: mode 0 fetches and delivers it, any other mode only tests
    // that it exists. False when the page was obtained, true in every other case.
    virtual bool PreDataGet(const std::string& InFileNm, int16_t InMode) = 0;
};

// Makes a client whose events go to `events`. The data store takes one of these, so tests can
// hand it a fake client; the application wires the real one.
using JraClientFactory = std::function<std::unique_ptr<JraClientApi>(JraEvents& events)>;

}  // namespace kestrova
