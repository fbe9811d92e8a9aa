#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class HttpRequest;

// The JRA site client. Each method walks one page chain of the JRA site (every page reached by
// POSTing a "cname" code to an access page, the next codes cut out of the page just read), raises
// its page events on the holder and returns the count of the last list of codes it built; 0 when
// nothing was found or a request failed. A failed request (transport error, time-out or a status
// other than 200) is logged as "Method<<description>>" and ends the call with 0 without the Off
// event; a result or odds walk's line names the race, the page and the answer after the
// description, e.g. "GetGridOzUmaRen<<HTML の取得に失敗しました。（レース 2026032206020811、
// 馬連オッズのレースのページ、応答 404）>>". A result or odds walk whose first page names no
// meeting ends with 0 after its Off event, so that a caller can tell "nothing yet" from a failure. A code
// holding characters outside the page-code alphabet is never sent (logged and skipped). Result pages are
// handed over as text decoded from CP932, odds pages as the response bytes. The client keeps nothing between
// calls; the base address is read from SYS_HOST "JRA" at every call. A holder that remembers race
// page codes (JraEvents::RaceCodes) has a result or odds walk go straight to the race's page when its
// code is known (see JraRaceCodes).
class cJRA : public JraClientApi {
public:
    explicit cJRA(JraEvents& events);

    int16_t GetRaceRestAuto() override;
    int16_t GetRaceRest() override;
    int16_t GetGridOz3Tan() override;
    int16_t GetGridOz3Ren() override;
    int16_t GetGridOzUmaTan() override;
    int16_t GetGridOzWide() override;
    int16_t GetGridOzUmaRen() override;
    int16_t GetGridOzWaku() override;
    int16_t GetGridOzTanPuku() override;
    int16_t GetRaceList() override;
    int16_t GetKaisaiDay() override;
    // A pre-race analysis page of the vendor data server (SYS_HOST "VENDOR_DATA",
    // "/kestrova/data3/" + name): false when it was obtained, true otherwise.
    bool PreDataGet(const std::string& InFileNm, int16_t InMode) override;

    // Default time-outs of every request (connect and whole request), in milliseconds.
    static constexpr long kConnectTimeoutMs = 10'000;
    static constexpr long kTotalTimeoutMs = 30'000;
    // Replaces the time-outs of this client's later requests (a value of 0 or below keeps the
    // current one).
    void setRequestTimeouts(long connectMs, long totalMs);

    // A factory for holders that take one.
    static JraClientFactory Factory();

    // The description of a status failure.
    static constexpr const char* kHtmlFailed = "HTML の取得に失敗しました。";

private:
    struct RaceChain;
    int16_t walkRaceChain(const RaceChain& chain);
    void raisePage(const RaceChain& chain, const HttpRequest& page);
    int16_t walkCardChain(bool raceCards);

    JraEvents& m_events;
    long m_connectTimeoutMs = kConnectTimeoutMs;
    long m_totalTimeoutMs = kTotalTimeoutMs;
};

}  // namespace kestrova
