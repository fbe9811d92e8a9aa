/*
 * Drives one HTTP or HTTPS transfer at a time through a libcurl easy handle. The order is setURL,
 * then OpenConnection, which checks the stored parts and creates the handle, then SendRequest,
 * which blocks for the whole transfer while onWrite gathers the body in memory, and last GetData,
 * which hands that body out in pieces. Proxy settings are read inside SendRequest, so they may
 * still change after OpenConnection. The status and length accessors give 0 until m_received is
 * set, at the very end of a completed transfer.
 */
#include "updater/Class_InternetConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/ComError.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace {

constexpr int32_t kInvalidArgument = 5;
constexpr const char* kAgent = "Riduda23";

// libcurl wants its global set-up done before an easy handle is made, and not by two threads at
// once; call_once gives both, on the first OpenConnection that passes its checks.
void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The verb can reach the request line unchanged through CURLOPT_CUSTOMREQUEST, so nothing but A to
// Z may pass: "GET" does, "get" and "" do not.
bool isToken(const std::string& verb) {
    return !verb.empty() &&
           std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Owns the header lines. libcurl keeps only the pointer given to CURLOPT_HTTPHEADER, so this
// object must outlive the transfer.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool append(const std::string& line) {
        // A failed append returns null and leaves the old list intact; storing the result
        // unchecked would leak the lines added so far.
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next) return false;
        list = next;
        return true;
    }
};

}  // namespace

Class_InternetConnection::Class_InternetConnection() = default;

Class_InternetConnection::~Class_InternetConnection() {
    closeRequest();
}

void Class_InternetConnection::closeRequest() {
    if (m_request) curl_easy_cleanup(static_cast<CURL*>(m_request));
    // Back to null, so that a later close or the destructor does not free the handle twice.
    m_request = nullptr;
}

int32_t Class_InternetConnection::ContentLength() const {
    // libcurl reports an unannounced length as -1, which becomes 0 here; one above INT32_MAX is
    // capped rather than wrapped to a negative number.
    if (!m_request || !m_received || m_contentLength < 0) return 0;
    return m_contentLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m_contentLength);
}

int16_t Class_InternetConnection::StatusCode() const {
    return m_request && m_received ? m_status : 0;
}

std::string Class_InternetConnection::URL() const {
    return m_scheme + "://" + m_server + "/" + m_objectPath;
}

void Class_InternetConnection::setProxyPort(int32_t NewValue) {
    if (NewValue < 0 || NewValue > 65535) {
        MsgError("ポート番号が正しくありません。", nullptr, "メッセージ");
        return;
    }
    m_proxyPort = NewValue;
}

void Class_InternetConnection::setURL(const std::string& NewValue) {
    const auto p = NewValue.find("://");
    if (p == std::string::npos)
        throw ComError(kInvalidArgument, "プロシージャの呼び出し、または引数が不正です。");
    m_scheme = NewValue.substr(0, p);
    // With "srv:8080/a/b.zip" after the "://", the first "/" gives server "srv:8080" and object
    // path "a/b.zip". The slash itself is dropped, and URL() puts it back.
    const std::string rest = NewValue.substr(p + 3);
    const auto q = rest.find('/');
    if (q == std::string::npos)
        throw ComError(kInvalidArgument, "プロシージャの呼び出し、または引数が不正です。");
    m_server = rest.substr(0, q);
    m_objectPath = rest.substr(q + 1);
}

bool Class_InternetConnection::OpenConnection(const std::string& Verb) {
    m_error.clear();
    // The object path is required too, so an address ending right after the server's "/" can be
    // stored by setURL but is refused here.
    if (m_scheme.empty() || m_server.empty() || m_objectPath.empty()) {
        MsgError("URLが正しく指定されていません。", nullptr, "メッセージ");
        m_error = "The URL is incomplete.";
        return false;
    }
    // The comparison is case-sensitive: "HTTP" is refused.
    if (m_scheme != "http" && m_scheme != "https") {
        m_error = "Unsupported scheme \"" + m_scheme + "\".";
        return false;
    }
    if (!isToken(Verb)) {
        m_error = "Invalid verb \"" + Verb + "\".";
        return false;
    }
    globalInitOnce();
    // Frees the handle of an earlier request, which would leak once m_request is overwritten.
    closeRequest();
    m_request = curl_easy_init();
    if (!m_request) {
        m_error = "Cannot create the request.";
        return false;
    }
    m_verb = Verb;
    m_received = false;
    return true;
}

// libcurl calls this for each piece of body that arrives. A return value other than the size
// offered aborts the transfer, so the 0 stops an oversized body, and m_tooLarge lets SendRequest
// name the cap instead of a general write error.
size_t Class_InternetConnection::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* c = static_cast<Class_InternetConnection*>(self);
    const size_t n = size * count;
    if (static_cast<int64_t>(c->m_body.size() + n) > kMaxBodyBytes) {
        c->m_tooLarge = true;
        return 0;
    }
    c->m_body.append(data, n);
    return n;
}

bool Class_InternetConnection::SendRequest(const std::string& Header, std::string_view data) {
    m_error.clear();
    // The previous response is wiped before the open check, so even a refused send leaves no old
    // status or body to read.
    m_received = false;
    m_status = 0;
    m_contentLength = -1;
    m_body.clear();
    m_readPos = 0;
    m_tooLarge = false;
    if (!m_request) {
        m_error = "The request is not open.";
        return false;
    }
    CURL* curl = static_cast<CURL*>(m_request);
    HeaderList headers;
    size_t start = 0;
    // Each pass takes one line and steps over its CR LF. For "A: 1\r\nB: 2" (10 characters) start
    // goes 0, 6, 12 and the loop ends. Empty lines, as after a trailing CR LF, are skipped.
    while (start <= Header.size()) {
        size_t end = Header.find("\r\n", start);
        if (end == std::string::npos) end = Header.size();
        const std::string line = Header.substr(start, end - start);
        if (!line.empty()) {
            // A lone CR or LF inside a line would split it into two headers on the wire, so it is
            // refused, as is a line without a colon.
            if (line.find_first_of("\r\n") != std::string::npos || line.find(':') == std::string::npos ||
                !headers.append(line)) {
                m_error = "Invalid header line.";
                return false;
            }
        }
        start = end + 2;
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string url = URL();
    // Clears options left by an earlier send on this handle, such as NOBODY or a custom verb.
    // Everything below must therefore be set after it.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for time-outs, which are process-wide and unsuitable with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address is never redirected to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, m_scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    // Fails early when the announced length is over the cap; onWrite catches bodies that announce
    // none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Class_InternetConnection::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    std::string proxy;
    if (!m_proxyServer.empty() || m_proxyPort != 0) {
        proxy = m_proxyServer + ":" + std::to_string(m_proxyPort);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // never a proxy from the environment
    }
    if (!m_proxyUser.empty() || !m_proxyPassword.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_proxyUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_proxyPassword.c_str());
    }
    // A GET that carries data goes to the last branch: POSTFIELDS alone would turn it into a POST,
    // so CUSTOMREQUEST puts the verb back.
    if (m_verb == "GET" && data.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (m_verb == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (!data.empty() || m_verb == "POST") {
            // The explicit size lets the body contain zero bytes. libcurl does not copy the data,
            // so the caller's buffer must stay valid until the transfer ends.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.data());
        }
        if (m_verb != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, m_verb.c_str());
    }

    const CURLcode rc = curl_easy_perform(curl);
    // The handle lives on in m_request, while the buffer, the header list and the caller's data
    // may not; their pointers are cleared.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    // Only transfer failures arrive here; a 404 counts as a completed transfer and returns true.
    // The partial body is dropped and m_received stays false, so GetData yields nothing.
    if (rc != CURLE_OK) {
        m_body.clear();
        if (m_tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            m_error = "The response is larger than " + std::to_string(kMaxBodyBytes) + " bytes.";
        else
            m_error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
        return false;
    }
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    m_status = static_cast<int16_t>(std::clamp(code, 0L, 32767L));
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    m_contentLength = length;
    m_received = true;
    return true;
}

bool Class_InternetConnection::GetData(char* Buffer, int32_t& Length) {
    // m_readPos moves through m_body: a 10-byte body read with Length 4 gives 4, 4 and 2 bytes,
    // then false with Length 0. As Length is overwritten, the caller must set it again before each
    // call.
    if (!Buffer || Length <= 0 || !m_received || m_readPos >= m_body.size()) {
        Length = 0;
        return false;
    }
    const size_t n = std::min(static_cast<size_t>(Length), m_body.size() - m_readPos);
    std::memcpy(Buffer, m_body.data() + m_readPos, n);
    m_readPos += n;
    Length = static_cast<int32_t>(n);
    return true;
}

}  // namespace kestrova
