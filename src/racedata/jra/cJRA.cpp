#include "racedata/jra/cJRA.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/HttpRequest.h"
#include "core/SsLogging.h"
#include "racedata/jra/JraHost.h"
#include "racedata/jra/JraMessagePump.h"
#include "racedata/jra/JraPageCodes.h"
#include "racedata/jra/JraPageMemo.h"
#include "racedata/jra/JraRaceCodes.h"

namespace kestrova {

namespace {

int16_t clampCount(size_t n) {
    return static_cast<int16_t>(std::min<size_t>(n, std::numeric_limits<int16_t>::max()));
}

// One chain's request object: opened once for the chain's access page, then one POST per page.
// fetch() logs its failures under the method's name and returns nothing after any of them. On a
// thread that keeps its connections (the opening's workers) the object is that thread's kept one
// for the JRA host, so the chain goes over the connection the thread's earlier requests opened.
class ChainSession {
public:
    ChainSession(std::string method, const std::string& path, long connectTimeoutMs, long totalTimeoutMs,
                 JraEvents* holder = nullptr)
        : m_method(std::move(method)), m_holder(holder) {
        try {
            const std::string url = JraBaseUrl() + path;
            m_lease = std::make_unique<HttpRequestLease>(url);
            m_request = m_lease->get();
            m_request->setConnectTimeoutMs(connectTimeoutMs);
            m_request->setTotalTimeoutMs(totalTimeoutMs);
            if (!m_request->open("POST", url)) fail(m_request->error());
            if (!m_request->setRequestHeader("Content-Type", "application/x-www-form-urlencoded"))
                fail("the request header was refused");
        } catch (const std::exception& e) {
            fail(e.what());
        }
    }

    // Names the page the next fetches ask for in the chain's own error lines, e.g. "レース
    // 2026032206020811、馬連オッズのレースのページ" (empty: the lines name no page).
    void setPage(std::string page) { m_page = std::move(page); }

    // The response of one posted body; nothing after a failed send or a status other than 200.
    const HttpRequest* fetch(std::string_view body) {
        int status = 0;
        try {
            if (!m_request) throw std::runtime_error("no request object");
            if (!m_request->send(body)) throw std::runtime_error(m_request->error());
            status = m_request->status();
        } catch (const std::exception& e) {
            fail(e.what());
        }
        if (status != 200) {
            fail(cJRA::kHtmlFailed, status == 0 ? std::string("応答なし") : "応答 " + std::to_string(status));
            return nullptr;
        }
        return m_request;
    }

    // The response of one posted body, or nothing, without a log line or a word to the holder (a
    // remembered page tried before the walk).
    const HttpRequest* fetchQuietly(std::string_view body) {
        try {
            if (m_request && m_request->send(body) && m_request->status() == 200) return m_request;
        } catch (const std::exception&) {
        }
        return nullptr;
    }

    // The page text (CP932 decoded) of one posted body.
    std::optional<std::string> fetchText(std::string_view body) {
        const HttpRequest* r = fetch(body);
        if (!r) return std::nullopt;
        return Cp932ToUtf8(r->responseBody());
    }

    // fetchText through `memo` (when given) under `key`: a page another walk of the opening has
    // read is not read again. A failure of another walk's request is this walk's failure too.
    std::optional<std::string> fetchShared(JraPageMemo* memo, const std::string& key, std::string_view body) {
        if (!memo) return fetchText(body);
        bool fetched = false;
        auto text = memo->text(key, [&] { return fetchText(body); }, fetched);
        if (!text && !fetched) fail(cJRA::kHtmlFailed, "応答なし");
        return text;
    }

private:
    // Logged under the method's name, with the page and `detail` when a page is named, unless the
    // holder takes the failure (its plain description) to report it itself.
    void fail(std::string_view description, const std::string& detail = {}) {
        if (m_holder && m_holder->TakeRequestFailure(m_method, std::string(description))) return;
        std::string where = m_page;
        if (!where.empty() && !detail.empty()) where += "、" + detail;
        LogProcError(m_method, where.empty() ? std::string(description)
                                             : std::string(description) + "（" + where + "）");
    }

    std::string m_method;
    std::string m_page;
    JraEvents* m_holder = nullptr;
    std::unique_ptr<HttpRequestLease> m_lease;
    HttpRequest* m_request = nullptr;
};

enum class Walk { FirstMatch, All };

// The codes of a page that may be sent: a code with characters outside the page-code alphabet
// (cut out of a damaged or forged page) is dropped with a log line under the method's name.
std::vector<std::string> sendableCodes(std::string_view method, std::vector<std::string> codes) {
    std::erase_if(codes, [&](const std::string& code) {
        if (IsPageCode(code)) return false;
        std::string shown = CnameBody(code).substr(6);
        if (shown.size() > 120) shown = shown.substr(0, 120) + "…";
        LogProcError(method, "ページコードに使えない文字があるため送信しません：" + shown);
        return true;
    });
    return codes;
}

// Remembers the codes a meeting page lists for the other races of the meeting (the walk's own race
// is remembered once its page has named it), as the walk of each would choose them: the first code
// of the race and the count of its codes. A code is checked against its page when it is used.
void rememberListedRaces(JraRaceCodes& codes, std::string_view marker, bool skipRepeated,
                         const std::vector<std::string>& listed, const std::string& raceKey) {
    std::map<std::string, std::vector<std::string>> byRace;
    for (const std::string& code : listed) {
        if (code.size() < 21 || raceKey.size() < 16) continue;
        const std::string key = raceKey.substr(0, 14) + code.substr(19, 2);
        if (key == raceKey) continue;
        std::vector<std::string>& of = byRace[key];
        if (skipRepeated && std::find(of.begin(), of.end(), code) != of.end()) continue;
        of.push_back(code);
    }
    for (const auto& entry : byRace) {
        const std::string& key = entry.first;
        const std::vector<std::string>& of = entry.second;
        const auto chosen = std::find_if(of.begin(), of.end(),
                                         [&](const std::string& code) { return RaceCodeChosen(code, key); });
        if (chosen != of.end()) codes.remember(key, marker, {*chosen, clampCount(of.size())});
    }
}

}  // namespace

// The constants of one result or odds chain.
struct cJRA::RaceChain {
    const char* name;
    const char* pages;  // what the chain's pages show, for its error lines ("馬連オッズ")
    bool infoEntry;
    const char* path;
    const char* firstBody;
    const char* meetingMarker;
    const char* raceMarker;
    const std::string* raceKey;
    Walk walk;
    bool skipRepeatedCodes;
    // Raises the page event with the race page (the response for odds, its text for results).
    std::function<void(const HttpRequest& page, bool& cancel)> raise;
    std::function<void()> raiseOff;
};

cJRA::cJRA(JraEvents& events) : m_events(events) {}

void cJRA::setRequestTimeouts(long connectMs, long totalMs) {
    if (connectMs > 0) m_connectTimeoutMs = connectMs;
    if (totalMs > 0) m_totalTimeoutMs = totalMs;
}

JraClientFactory cJRA::Factory() {
    return [](JraEvents& events) -> std::unique_ptr<JraClientApi> { return std::make_unique<cJRA>(events); };
}

int16_t cJRA::walkRaceChain(const RaceChain& chain) {
    const std::string* own = chain.raceKey == &CurRaceKey ? m_events.RaceKey() : nullptr;
    const std::string& raceKey = own ? *own : *chain.raceKey;
    if (chain.infoEntry)
        AppLog.InfoLog(chain.name);
    else
        AppLog.TraceLog(chain.name);

    ChainSession session(chain.name, chain.path, m_connectTimeoutMs, m_totalTimeoutMs, &m_events);
    const std::string where = "レース " + raceKey + "、" + chain.pages + "の";
    // The race's page straight from its remembered code; a code the site refuses is forgotten and
    // the whole chain read again, so a wrong memory costs one request.
    JraRaceCodes* codes = m_events.RaceCodes();
    if (codes) {
        if (const auto known = codes->find(raceKey, chain.raceMarker)) {
            const HttpRequest* page = session.fetchQuietly(CnameBody(known->code));
            if (page && RacePageNamesRace(page->responseBody(), raceKey)) {
                raisePage(chain, *page);
                chain.raiseOff();
                return known->count;
            }
            codes->forget(raceKey, chain.raceMarker);
        }
    }
    JraPageMemo* memo = m_events.PageMemo();
    const std::string site = std::string(chain.path) + "?";
    session.setPage(where + "開催一覧のページ");
    const auto first = session.fetchShared(memo, site + chain.firstBody, chain.firstBody);
    if (!first) return 0;
    const std::vector<std::string> meetings =
        sendableCodes(chain.name, CollectPageCodes(*first, chain.meetingMarker));
    if (meetings.empty()) {
        // The first page was read and names no meeting (no result or odds yet): unlike a failed
        // request, the walk ends with its closing event.
        chain.raiseOff();
        return 0;
    }

    std::vector<std::string> races;
    session.setPage(where + "レース一覧のページ");
    for (const std::string& meeting : meetings) {
        if (!MeetingCodeMatches(meeting, raceKey)) continue;
        const std::string body = CnameBody(meeting);
        const auto page = session.fetchShared(memo, site + body, body);
        if (!page) return 0;
        std::vector<std::string> listed =
            sendableCodes(chain.name, CollectPageCodes(*page, chain.raceMarker));
        if (codes)
            rememberListedRaces(*codes, chain.raceMarker, chain.skipRepeatedCodes, listed, raceKey);
        for (std::string& code : listed) {
            if (chain.skipRepeatedCodes && std::find(races.begin(), races.end(), code) != races.end()) continue;
            if (RaceNumberMatches(code, raceKey)) races.push_back(std::move(code));
        }
        if (chain.walk == Walk::FirstMatch) break;
    }

    session.setPage(where + "レースのページ");
    for (const std::string& code : races) {
        if (!RaceCodeChosen(code, raceKey)) continue;
        const HttpRequest* page = session.fetch(CnameBody(code));
        if (!page) return 0;
        if (codes && RacePageNamesRace(page->responseBody(), raceKey))
            codes->remember(raceKey, chain.raceMarker, {code, clampCount(races.size())});
        raisePage(chain, *page);
        break;
    }
    chain.raiseOff();
    return clampCount(races.size());
}

void cJRA::raisePage(const RaceChain& chain, const HttpRequest& page) {
    bool cancel = false;
    try {
        chain.raise(page, cancel);
    } catch (const std::exception& e) {
        LogProcError(chain.name, e.what());
    }
    if (!cancel) JraDoEvents();
}

namespace {

// The page event of an odds chain: the race page's bytes and charset.
template <typename Event>
auto oddsEvent(JraEvents& events, Event event) {
    return [&events, event](const HttpRequest& page, bool& cancel) {
        ResponseStream stream{page.responseBody(), page.charset()};
        (events.*event)(stream, cancel);
    };
}

template <typename Event>
auto textEvent(JraEvents& events, Event event) {
    return [&events, event](const HttpRequest& page, bool& cancel) {
        std::string text = Cp932ToUtf8(page.responseBody());
        (events.*event)(text, cancel);
    };
}

template <typename Event>
std::function<void()> offEvent(JraEvents& events, Event event) {
    return [&events, event] { (events.*event)(); };
}

constexpr const char* kOddsPath = "/JRADB/accessO.html";
constexpr const char* kOddsFirst = "cname=pw15oli00%2F6D";
constexpr const char* kResultPath = "/JRADB/accessS.html";
constexpr const char* kResultFirst = "cname=pw01sli00%2FAF";

}  // namespace

int16_t cJRA::GetRaceRestAuto() {
    return walkRaceChain({"GetRaceRestAuto", "成績・払戻", false, kResultPath, kResultFirst, "pw01srl",
                          "pw01sde", &AutoRaceKey, Walk::FirstMatch, false,
                          textEvent(m_events, &JraEvents::SetRaceRestAuto),
                          offEvent(m_events, &JraEvents::SetRaceRestAutoOff)});
}

int16_t cJRA::GetRaceRest() {
    return walkRaceChain({"GetRaceRest", "成績・払戻", true, kResultPath, kResultFirst, "pw01srl", "pw01sde",
                          &CurRaceKey, Walk::FirstMatch, false, textEvent(m_events, &JraEvents::SetRaceRest),
                          offEvent(m_events, &JraEvents::SetRaceRestOff)});
}

int16_t cJRA::GetGridOz3Tan() {
    return walkRaceChain({"GetGridOz3Tan", "３連単オッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw158ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOz3Tan),
                          offEvent(m_events, &JraEvents::SetGridOz3TanOff)});
}

int16_t cJRA::GetGridOz3Ren() {
    return walkRaceChain({"GetGridOz3Ren", "３連複オッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw157ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOz3Ren),
                          offEvent(m_events, &JraEvents::SetGridOz3RenOff)});
}

int16_t cJRA::GetGridOzUmaTan() {
    return walkRaceChain({"GetGridOzUmaTan", "馬単オッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw156ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOzUmaTan),
                          offEvent(m_events, &JraEvents::SetGridOzUmaTanOff)});
}

int16_t cJRA::GetGridOzWide() {
    return walkRaceChain({"GetGridOzWide", "ワイドオッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw155ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOzWide),
                          offEvent(m_events, &JraEvents::SetGridOzWideOff)});
}

int16_t cJRA::GetGridOzUmaRen() {
    return walkRaceChain({"GetGridOzUmaRen", "馬連オッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw154ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOzUmaRen),
                          offEvent(m_events, &JraEvents::SetGridOzUmaRenOff)});
}

int16_t cJRA::GetGridOzWaku() {
    return walkRaceChain({"GetGridOzWaku", "枠連オッズ", false, kOddsPath, kOddsFirst, "pw15orl", "pw153ou",
                          &CurRaceKey, Walk::All, false, oddsEvent(m_events, &JraEvents::SetGridOzWaku),
                          offEvent(m_events, &JraEvents::SetGridOzWakuOff)});
}

int16_t cJRA::GetGridOzTanPuku() {
    return walkRaceChain({"GetGridOzTanPuku", "単勝・複勝オッズ", false, kOddsPath, kOddsFirst, "pw15orl",
                          "pw151ou", &CurRaceKey, Walk::FirstMatch, true,
                          oddsEvent(m_events, &JraEvents::SetGridOzTanPuku),
                          offEvent(m_events, &JraEvents::SetGridOzTanPukuOff)});
}

int16_t cJRA::GetRaceList() { return walkCardChain(true); }

int16_t cJRA::GetKaisaiDay() { return walkCardChain(false); }

int16_t cJRA::walkCardChain(bool raceCards) {
    const char* name = raceCards ? "GetRaceList" : "GetKaisaiDay";
    AppLog.TraceLog(name);
    ChainSession session(name, "/JRADB/accessD.html", m_connectTimeoutMs, m_totalTimeoutMs);
    const auto first = session.fetchText("cname=pw01dli00%2FF3");
    if (!first) return 0;
    const std::vector<std::string> meetings = sendableCodes(name, CollectPageCodes(*first, "pw01drl"));
    if (meetings.empty()) return 0;

    // Raises a page event; false when the handler asked to stop.
    auto handOver = [&](std::string& text, void (JraEvents::*event)(std::string&, bool&)) {
        bool cancel = false;
        try {
            (m_events.*event)(text, cancel);
        } catch (const std::exception& e) {
            LogProcError(name, e.what());
        }
        if (cancel) return false;
        JraDoEvents();
        return true;
    };

    if (!raceCards) {
        for (const std::string& meeting : meetings) {
            auto page = session.fetchText(CnameBody(meeting));
            if (!page) return 0;
            if (!handOver(*page, &JraEvents::SetKaisaiDay)) break;
        }
        m_events.SetKaisaiDayOff();
        return clampCount(meetings.size());
    }

    std::vector<std::string> races;
    for (const std::string& meeting : meetings) {
        const auto page = session.fetchText(CnameBody(meeting));
        if (!page) return 0;
        for (std::string& code : sendableCodes(name, CollectPageCodes(*page, "pw01des")))
            races.push_back(std::move(code));
    }
    for (const std::string& code : races) {
        auto page = session.fetchText(CnameBody(code));
        if (!page) return 0;
        if (!handOver(*page, &JraEvents::SetRaceList)) break;
    }
    m_events.SetRaceListOff();
    return clampCount(races.size());
}

}  // namespace kestrova
