/*
 * Sends GET and POST requests through libcurl and lends out request objects that can be reused for
 * one host. A request is opened first, then given headers, then sent; while libcurl runs, its
 * callbacks fill the body and header fields that the accessors read afterwards. Failures in open
 * and send come back as false with a text in m_error, whereas a request that cannot be created
 * throws. Leases look for a kept request through a thread-local pointer to the innermost keeper,
 * and fall back to a request of their own.
 */
#include "core/HttpRequest.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/ComError.h"

namespace kestrova {

namespace {

// An eleventh redirect makes the transfer fail, so send returns false instead of handing back the
// redirect response.
constexpr long kMaxRedirects = 10;

void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter: tolower is undefined for negative char values, which UTF-8 bytes can be.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string upper(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::toupper(c); });
    return r;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Frees a curl header list on every path out of send.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool append(const std::string& line) {
        curl_slist* next = curl_slist_append(list, line.c_str());
        // On failure libcurl leaves the old list as it was, so keeping the old pointer lets the
        // destructor still free it.
        if (!next) return false;
        list = next;
        return true;
    }
};

}  // namespace

HttpRequest::HttpRequest() {
    globalInitOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw ComError(ComError::kObjectErrorBase + 1, "HTTP リクエストオブジェクトの作成に失敗しました。");
}

HttpRequest::~HttpRequest() {
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// Clears results alone; verb, address, headers and limits stay, so an opened request can be sent
// again.
void HttpRequest::resetResponse() {
    m_status = 0;
    m_body.clear();
    m_contentType.clear();
    m_responseHeaders.clear();
    m_error.clear();
    m_timedOut = false;
    m_tooLarge = false;
}

// Drops the headers of the previous use, so setRequestHeader has to come after it. The verb may be
// in any case. On failure m_verb is left empty, which is what makes a later send refuse to run.
bool HttpRequest::open(std::string_view verb, std::string_view url) {
    resetResponse();
    m_headers.clear();
    m_verb = upper(verb);
    m_url = std::string(url);
    if (m_verb != "GET" && m_verb != "POST") {
        m_error = "Unsupported HTTP verb \"" + std::string(verb) + "\"; only GET and POST are supported.";
        m_verb.clear();
        return false;
    }
    if (m_url.empty()) {
        m_error = "The address is empty.";
        m_verb.clear();
        return false;
    }
    return true;
}

bool HttpRequest::setRequestHeader(std::string_view name, std::string_view value) {
    // A line break would start a further header line, and a colon in the name would move the point
    // where the value begins.
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string_view::npos)
        return false;
    // Setting a name again replaces its value, so each name is sent once, in the spelling first
    // used.
    for (auto& h : m_headers) {
        if (equalsNoCase(h.first, name)) {
            h.second = std::string(value);
            return true;
        }
    }
    m_headers.emplace_back(std::string(name), std::string(value));
    return true;
}

size_t HttpRequest::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<HttpRequest*>(self);
    const size_t n = size * count;
    // The check comes before the append, so the body never grows past the limit; reaching it
    // exactly is allowed. With a limit of 100 and 90 bytes held, a chunk of 10 is taken and a
    // chunk of 11 stops the transfer.
    if (static_cast<int64_t>(req->m_body.size() + n) > req->m_maxResponseBytes) {
        req->m_tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    req->m_body.append(data, n);
    return n;
}

size_t HttpRequest::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<HttpRequest*>(self);
    const size_t n = size * count;
    std::string_view line(data, n);
    // A status line starts the headers of a response (each redirect's, then the last one's).
    if (line.rfind("HTTP/", 0) == 0) {
        req->m_responseHeaders.clear();
        return n;
    }
    const size_t colon = line.find(':');
    // The blank line that ends the headers has no colon and is skipped. Returning n is still
    // required, since any other count makes libcurl abort.
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() &&
           (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    req->m_responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return n;
}

// Returns the first match in order of arrival. A missing header and one with an empty value both
// give an empty string.
std::string HttpRequest::responseHeader(std::string_view name) const {
    for (const auto& [key, value] : m_responseHeaders)
        if (equalsNoCase(key, name)) return value;
    return {};
}

// Blocks until the transfer ends. True means a response arrived, whatever its status: a 404
// returns true with m_status 404. After a failed transfer m_status stays 0. The body is ignored
// for GET.
bool HttpRequest::send(std::string_view body) {
    resetResponse();
    if (m_verb.empty()) {
        m_error = "The request was not opened.";
        return false;
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_easy_reset(curl);  // keeps the connection cache for a chain of requests

    // Starts zeroed, so an empty first character later shows that libcurl wrote no detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HeaderList headers;
    bool ok = true;
    // libcurl reads "Name:" as an order to leave that header out; "Name;" is its form for sending
    // one with an empty value.
    for (const auto& [name, value] : m_headers)
        ok = ok && headers.append(value.empty() ? name + ";" : name + ": " + value);
    // No "Expect: 100-continue" round trip before a larger form body.
    ok = ok && headers.append("Expect:");
    // A POST carries only the content type its caller set (libcurl would add a form type).
    const bool hasContentType = std::any_of(m_headers.begin(), m_headers.end(), [](const auto& h) {
        return strcasecmp(h.first.c_str(), "Content-Type") == 0;
    });
    if (!hasContentType) ok = ok && headers.append("Content-Type:");
    if (!ok) {
        m_error = "Out of memory while preparing the request headers.";
        return false;
    }

    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // never a proxy from the environment
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address is never redirected to plain http.
    const bool secure = m_url.size() >= 8 && equalsNoCase(std::string_view(m_url).substr(0, 8), "https://");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    if (!m_caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_totalTimeoutMs);
    // Stops early when the server announces a size over the limit. A response without an announced
    // size is caught by onWrite as the bytes come in.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxResponseBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpRequest::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    if (m_verb == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes, which would otherwise end it.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());  // read during perform only
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode rc = curl_easy_perform(curl);
    // The handle outlives this call, but these three pointers refer to locals and the caller's
    // body, so they are taken back before any return.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);

    if (rc != CURLE_OK) {
        m_body.clear();
        // m_tooLarge is tested as well because a stop from onWrite is reported as a plain write
        // error.
        if (m_tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            m_error =
                "The response is larger than the limit of " + std::to_string(m_maxResponseBytes) + " bytes.";
        } else {
            if (secure && rc == CURLE_UNSUPPORTED_PROTOCOL) {
                m_error =
                    "The secure (https) address was redirected to a plain http address; the redirect was "
                    "refused.";
                return false;
            }
            m_timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            m_error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
            if (m_timedOut) m_error = "Time-out: " + m_error;
        }
        return false;
    }
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    m_status = static_cast<int>(code);
    // The string belongs to the handle, hence the copy; it stays null when the response had no
    // Content-Type.
    const char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) m_contentType = type;
    return true;
}

// Returns the first charset value in the server's own spelling, or an empty string if there is
// none. For text/html; a=b; charset="utf-8" the first pass sees a=b and moves on, the second
// strips the quotes and returns utf-8.
std::string HttpRequest::charset() const {
    // Content-Type: type/subtype *( ";" name "=" value ), the value possibly quoted.
    std::string_view rest(m_contentType);
    size_t semi = rest.find(';');
    while (semi != std::string_view::npos) {
        rest.remove_prefix(semi + 1);
        // Found before any continue, so that each pass moves on to the next parameter; at the last
        // one it is npos and the loop ends.
        semi = rest.find(';');
        std::string_view param = rest.substr(0, semi);
        while (!param.empty() && (param.front() == ' ' || param.front() == '\t')) param.remove_prefix(1);
        const size_t eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view name = param.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        if (!equalsNoCase(name, "charset")) continue;
        std::string_view value = param.substr(eq + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

std::unique_ptr<HttpRequest> CreateHttpRequest() {
    return std::make_unique<HttpRequest>();
}

namespace {

// Innermost keeper of the current thread, or null when there is none.
thread_local KeptHttpRequests* t_kept = nullptr;

// "scheme://host:port" of an address (the whole address when it has no path).
std::string_view hostOf(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t path = url.find_first_of("/?#", scheme == std::string_view::npos ? 0 : scheme + 3);
    return url.substr(0, path);
}

}  // namespace

// Keepers nest like a stack: m_outer takes the previous one before t_kept changes. They must
// therefore end in reverse order, on the thread that made them.
KeptHttpRequests::KeptHttpRequests() : m_outer(t_kept) {
    t_kept = this;
}

KeptHttpRequests::~KeptHttpRequests() {
    t_kept = m_outer;
}

void KeptHttpRequests::clear() {
    // A leased entry must stay, because its lease still points to the request and the flag inside
    // it.
    std::erase_if(m_requests, [](const auto& kept) { return !kept.second.leased; });
}

HttpRequestLease::HttpRequestLease(std::string_view url) {
    KeptHttpRequests* kept = t_kept;
    if (kept) {
        const std::string_view host = hostOf(url);
        auto it = kept->m_requests.find(host);
        if (it == kept->m_requests.end())
            it = kept->m_requests
                     .emplace(std::string(host), KeptHttpRequests::Kept{CreateHttpRequest(), false})
                     .first;
        // A second lease for the same host while the first is alive finds the flag set and gets
        // its own request below, so two users never share a handle.
        if (!it->second.leased) {
            HttpRequest& r = *it->second.request;
            // The previous user may have changed these settings, and open does not restore them.
            r.setConnectTimeoutMs(HttpRequest::kDefaultConnectTimeoutMs);
            r.setTotalTimeoutMs(HttpRequest::kDefaultTotalTimeoutMs);
            r.setMaxResponseBytes(HttpRequest::kDefaultMaxResponseBytes);
            r.setCaFile({});
            it->second.leased = true;
            m_leased = &it->second.leased;
            m_request = &r;
            return;
        }
    }
    m_own = CreateHttpRequest();
    m_request = m_own.get();
}

// Hands a kept request back by writing into the keeper's entry, so a lease must end before its
// keeper does. A request of its own leaves m_leased unset and is freed with m_own.
HttpRequestLease::~HttpRequestLease() {
    if (m_leased) *m_leased = false;
}

}  // namespace kestrova
