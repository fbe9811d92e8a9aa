/*
 * Posts for one named analysis page and reduces the outcome to a flag, where true means there is
 * nothing to use. Depending on InMode, a page that was obtained is either just reported as present
 * or handed to the holder through OnPreDataLoad, followed by OffPreDataLoad. The body is passed on
 * as raw bytes with its charset.
 */
#include <stdexcept>

#include "core/HttpRequest.h"
#include "core/SsLogging.h"
#include "core/UrlText.h"
#include "core/UserInterface.h"
#include "racedata/jra/JraHost.h"
#include "racedata/jra/JraMessagePump.h"
#include "racedata/jra/cJRA.h"

namespace kestrova {

// The vendor's pre-race analysis page: POST to /kestrova/data3/<name> without body. 404 means
// "not published" (true, nothing logged); a time-out is told to the user.
bool cJRA::PreDataGet(const std::string& InFileNm, int16_t InMode) {
    static constexpr const char* kName = "PreDataGet";
    AppLog.TraceLog(kName);
    std::unique_ptr<HttpRequest> request;
    // Stays 0 when an exception ends the request early, so that case also reaches the status check
    // below and returns true.
    int status = 0;
    try {
        const std::string base = VendorDataBaseUrl();
        if (base.empty()) throw std::runtime_error("SYS_HOST VENDOR_DATA is not set");
        request = CreateHttpRequest();
        request->setConnectTimeoutMs(m_connectTimeoutMs);
        request->setTotalTimeoutMs(m_totalTimeoutMs);
        if (!request->open("POST", base + "/kestrova/data3/" + InFileNm)) throw std::runtime_error(request->error());
        if (!request->send()) {
            if (request->timedOut()) {
                MsgInfo("データ受信処理でタイムアウトが発生しました。再受信して下さい。");
                AppLog.TraceLog(std::string(kName) + "<<" + request->error() + ">>");
                return true;
            }
            throw std::runtime_error(request->error());
        }
        status = request->status();
    } catch (const std::exception& e) {
        LogProcError(kName, e.what());
    }
    if (status == 404) return true;
    if (status != 200) {
        LogProcError(kName, kHtmlFailed);
        return true;
    }
    // A nonzero mode only asks whether the page exists; no event is raised and the body is not
    // looked at.
    if (InMode != 0) return false;
    if (UTF8_to_UNICODE(request->responseBody()).empty()) return true;

    ResponseStream stream{request->responseBody(), request->charset()};
    bool cancel = false;
    try {
        m_events.OnPreDataLoad(stream, cancel);
    } catch (const std::exception& e) {
        // An exception from the handler is only logged: unless cancel was set before it, the
        // closing event still follows and the result is false.
        LogProcError(kName, e.what());
    }
    if (cancel) return true;
    JraDoEvents();
    m_events.OffPreDataLoad();
    return false;
}

}  // namespace kestrova
