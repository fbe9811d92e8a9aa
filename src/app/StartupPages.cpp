#include "app/StartupPages.h"

#include <exception>
#include <memory>
#include <vector>

#include "core/ComError.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/PersistStreamInit.h"
#include "core/ProgramVersion.h"
#include "core/SiteHosts.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace {
constexpr int32_t kTimeoutError = static_cast<int32_t>(0x80072EE2u);
constexpr int32_t kSendError = static_cast<int32_t>(0x80072EFDu);
constexpr int32_t kSubscriptOutOfRange = 9;

// Fetches the page and loads it into `document`, tracing name, name + "1" and name + "2" as the
// steps pass. Throws ComError on any failure.
void loadPage(const std::string& name, const std::string& url, bool requireOk, HtmlDocument& document) {
    AppLog.TraceLog(name);
    auto request = CreateHttpRequest();
    if (!request->open("GET", url)) throw ComError(kSendError, request->error());
    if (!request->send()) throw ComError(request->timedOut() ? kTimeoutError : kSendError, request->error());
    if (requireOk && request->status() != 200)
        throw ComError(kSendError,
                       "サーバーの応答が正常ではありません (HTTP " + std::to_string(request->status()) + ")");
    PersistStreamInit stream;
    stream.setObject(&document);
    stream.Load(*request);
    request.reset();
    AppLog.TraceLog(name + "1");
    // The document is parsed in one go: it is complete now or it never will be.
    if (document.readyState() != "complete") throw ComError(kSendError, "ページを読み込めませんでした。");
    AppLog.TraceLog(name + "2");
}

// Cell `index` of a row as trimmed text; a row without that cell is an error.
std::string cellText(const HtmlElement& row, size_t index) {
    const std::vector<HtmlElement*> cells = row.cells();
    if (index >= cells.size())
        throw ComError(kSubscriptOutOfRange, "表の行にセル " + std::to_string(index) + " がありません。");
    return Trim(cells[index]->innerText());
}

void warn(const std::string& name, const std::exception& e) {
    MsgWarning(name + "<<" + e.what() + ">>");
}
}  // namespace

std::string GetMast(const std::string& key) {
    std::string result;
    try {
        HtmlDocument document;
        loadPage("GetMast", SiteUrl(HostSite::VendorData, VendorScheme(), kMastPagePath), false, document);
        for (const HtmlElement* table : document.getElementsByTagName("table")) {
            for (const HtmlElement* row : table->rows()) {
                if (cellText(*row, 0) == key) {
                    result = cellText(*row, 1);
                    break;
                }
            }
        }
        AppLog.TraceLog("GetMast3");
        return result;
    } catch (const std::exception& e) {
        warn("GetMast", e);
    }
    return {};
}

bool IsNewerRelease(const std::string& stamp) {
    return Utf8ToUtf16(stamp) > Utf8ToUtf16(kBuildStamp);
}

bool VerChk() {
    try {
        HtmlDocument document;
        loadPage("VerChk", SiteUrl(HostSite::VendorData, VendorScheme(), kVersionPagePath), false, document);
        for (const HtmlElement* table : document.getElementsByTagName("table")) {
            for (const HtmlElement* row : table->rows()) {
                LatestVersion = cellText(*row, 1);
                ReleaseStamp = cellText(*row, 2);
                UpdateBaseUrl = cellText(*row, 3);
                UpdateFileName = cellText(*row, 4);
                UpdateExeName = cellText(*row, 5);
            }
        }
        AppLog.TraceLog("VerChk3");
        UpdateAvailable = IsNewerRelease(ReleaseStamp) ? 1 : 0;
        return true;
    } catch (const std::exception& e) {
        warn("VerChk", e);
    }
    return false;
}

bool Get_WeekInfo(int16_t kind) {
    try {
        std::vector<std::string>& days = kind == 1 ? ThisWeekDays : PrevWeekDays;
        HtmlDocument document;
        loadPage("Get_WeekInfo",
                 SiteUrl(HostSite::VendorData, "http", kind == 1 ? kThisWeekPagePath : kPrevWeekPagePath),
                 true, document);
        size_t count = 0;
        for (const HtmlElement* table : document.getElementsByTagName("table")) {
            const std::vector<HtmlElement*> rows = table->rows();
            for (size_t i = 1; i < rows.size(); ++i) {
                const std::string day = cellText(*rows[i], 1);
                days.resize(count + 1);
                days[count] = day;
                ++count;
            }
        }
        AppLog.TraceLog("Get_WeekInfo3");
        return true;
    } catch (const std::exception& e) {
        warn("Get_WeekInfo", e);
    }
    return false;
}

bool Get_MsgInfo() {
    try {
        NoticeFlag = "0";
        NoticeText.clear();
        HtmlDocument document;
        loadPage("Get_MsgInfo", SiteUrl(HostSite::VendorData, "http", kNoticePagePath), true, document);
        for (const HtmlElement* table : document.getElementsByTagName("table")) {
            const std::vector<HtmlElement*> rows = table->rows();
            for (size_t i = 1; i < rows.size(); ++i) {
                NoticeFlag = cellText(*rows[i], 0);
                NoticeText = cellText(*rows[i], 1);
            }
        }
        AppLog.TraceLog("Get_MsgInfo3");
        return true;
    } catch (const std::exception& e) {
        warn("Get_MsgInfo", e);
    }
    return false;
}

}  // namespace kestrova
