#include "tfjv/ContestServer.h"

#include <exception>
#include <memory>

#include "core/BackgroundWait.h"
#include "core/ComError.h"
#include "core/Currency.h"
#include "core/Globals.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/Options.h"
#include "core/SiteHosts.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UrlText.h"
#include "core/UserInterface.h"
#include "racedata/VendorPage.h"
#include "racefiles/PurchaseList.h"

namespace kestrova {

namespace {

// Shown while a member-server request runs.
constexpr const char* kMemberWaitMessage = "Corvaneサーバーと通信中...";
constexpr long kWaitMarginMs = 5'000;

long g_connectTimeoutMs = kContestConnectTimeoutMs;
long g_totalTimeoutMs = kContestTotalTimeoutMs;

std::vector<std::string> FirstCellsOf(const HtmlDocument& document) {
    std::vector<std::string> cells;
    const auto tables = document.getElementsByTagName("table");
    if (tables.empty()) return cells;
    for (const HtmlElement* row : tables.back()->rows()) {
        const auto rowCells = row->cells();
        cells.push_back(rowCells.empty() ? std::string() : CellText(*rowCells.front()));
    }
    return cells;
}

// Sends one GET and reads the first cells of the answer's last table. Throws on any failure of
// the request, a status other than 200 or a page that does not load.
std::vector<std::string> FetchFirstCells(const std::string& url) {
    // The request runs away from the windows, which keep painting while the server answers; the
    // wait ends with the request's own time-outs (the limit only guards against a stuck thread).
    struct Fetch {
        std::unique_ptr<HttpRequest> request;
        std::exception_ptr failure;
    };
    auto fetch = std::make_shared<Fetch>();
    fetch->request = CreateHttpRequest();
    fetch->request->setConnectTimeoutMs(g_connectTimeoutMs);
    fetch->request->setTotalTimeoutMs(g_totalTimeoutMs);
    const long limitMs = g_connectTimeoutMs + g_totalTimeoutMs + kWaitMarginMs;
    const bool ended = RunInBackground(kMemberWaitMessage, limitMs, [fetch, url] {
        try {
            SendVendorRequest(*fetch->request, "GET", url);
        } catch (...) {
            fetch->failure = std::current_exception();
        }
    });
    if (!ended) throw ComError(kRequestTimeoutNumber, "The member server did not answer in time");
    if (fetch->failure) std::rethrow_exception(fetch->failure);
    const HttpRequest* request = fetch->request.get();
    if (request->status() != 200)
        throw std::runtime_error("The server answered with status " + std::to_string(request->status()));
    HtmlDocument document;
    LoadVendorDocument(*request, document);
    return FirstCellsOf(document);
}

// Runs one member-server request under the procedure's error trap: a failure shows the warning
// box "<name><<description>>" and leaves the result as it was.
template <typename Body>
void Trapped(const char* name, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        MsgWarning(std::string(name) + "<<" + e.what() + ">>", kProductName);
    }
}

}  // namespace

void SetContestTimeouts(long connectMs, long totalMs) {
    g_connectTimeoutMs = connectMs;
    g_totalTimeoutMs = totalMs;
}

std::vector<std::string> LastTableFirstCells(std::string_view page, std::string_view charset) {
    HtmlDocument document;
    if (!document.load(page, charset)) return {};
    return FirstCellsOf(document);
}

int32_t ContestResultCode(const std::vector<std::string>& firstCells) {
    if (firstCells.empty()) return -1;
    const auto value = ParseWholeNumber(Trim(firstCells.front()), INT32_MIN, INT32_MAX);
    return value ? static_cast<int32_t>(*value) : -1;
}

std::string HandleCreatePath(const std::string& mail, const std::string& name) {
    return "/webdb/secure/zelvo/kestro_hdname_create.jsp?mailaddr=" + EncodeURL(mail) +
           "&hdname=" + EncodeURL(name);
}

std::string HandleGetPath(const std::string& mail) {
    return "/webdb/secure/zelvo/kestro_hdname_get.jsp?mailaddr=" + EncodeURL(mail);
}

std::string ContestVotePath(int32_t handleId, const std::string& handleName, const std::string& voteList) {
    return "/webdb/kestro_vtcont.jsp?&hdid=" + std::to_string(handleId) + "&hdname=" + EncodeURL(handleName) +
           "&vtcont=" + voteList;
}

int32_t hdname_create(const std::string& name) {
    static constexpr const char* kName = "hdname_create";
    AppLog.TraceLog(kName);
    int32_t result = -1;
    Trapped(kName, [&] {
        const auto cells =
            FetchFirstCells(SiteUrl(HostSite::VendorMember, "https", HandleCreatePath(MemberMail, name)));
        AppLog.TraceLog(std::string(kName) + "C");
        result = ContestResultCode(cells);
    });
    return result;
}

int32_t HdName_Get(int32_t& id, std::string& name) {
    static constexpr const char* kName = "HdName_Get";
    AppLog.TraceLog(kName);
    int32_t result = -1;
    Trapped(kName, [&] {
        const auto cells =
            FetchFirstCells(SiteUrl(HostSite::VendorMember, "https", HandleGetPath(MemberMail)));
        AppLog.TraceLog(std::string(kName) + "C");
        result = ContestResultCode(cells);
        if (result != 1) return;
        // Rows 2 and 3 carry the id and the name; a shorter answer leaves both alone.
        if (cells.size() < 3) {
            result = -1;
            return;
        }
        const auto value = ParseWholeNumber(Trim(cells[1]), INT32_MIN, INT32_MAX);
        id = value ? static_cast<int32_t>(*value) : 0;
        name = Trim(cells[2]);
    });
    return result;
}

void Send_Corvane(int32_t& result) {
    static constexpr const char* kName = "Send_Corvane";
    AppLog.TraceLog(kName);
    result = -1;
    Trapped(kName, [&] {
        const auto cells = FetchFirstCells(SiteUrl(
            HostSite::VendorMember, "http", ContestVotePath(CORVANEHDID, CORVANEHDNM, ContestVoteList)));
        result = ContestResultCode(cells);
    });
}

}  // namespace kestrova
