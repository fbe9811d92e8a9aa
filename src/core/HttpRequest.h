#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// A synchronous HTTP request object: open, set headers, send, then read the status and the
// response. One object serves one request or one chain of requests (the connection is kept
// between them) and is dropped afterwards, unless a thread keeps it for its later requests to the
// same host (KeptHttpRequests below).
//
// Every send is bounded by a connect time-out, a total time-out and a cap on the response size;
// hitting any of them is a failed send. Redirects are followed (at most 10, http and https only;
// a POST answered with 301/302/303 continues as GET); an https address is never redirected to
// plain http (the send fails). No proxy is used, whatever the environment says. The object writes nothing to
// the log: request bodies may carry secrets.
class HttpRequest {
public:
    static constexpr long kDefaultConnectTimeoutMs = 10'000;
    static constexpr long kDefaultTotalTimeoutMs = 60'000;
    static constexpr int64_t kDefaultMaxResponseBytes = 32 * 1024 * 1024;

    // Throws ComError (object-error base + 1) when the underlying handle cannot be created.
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Prepares a request: verb "GET" or "POST" (any case), full address. Clears the headers and
    // the response of an earlier request. Returns false (and sets error()) for any other verb or
    // an empty address; send then fails.
    bool open(std::string_view verb, std::string_view url);

    // Adds a request header, replacing one of the same name (case-insensitive). A name or value
    // holding CR or LF, or an empty name, is refused: returns false and the header is not sent.
    bool setRequestHeader(std::string_view name, std::string_view value);

    // Sends the request and waits for the whole response. The body is sent with POST only.
    // Returns false on any failure (no connection, time-out, response over the cap, send before
    // open); error() then describes it and status() is 0.
    bool send(std::string_view body = {});

    // HTTP status of the last response (after redirects); 0 before or after a failed send.
    int status() const { return m_status; }
    // Raw bytes of the response body.
    const std::string& responseBody() const { return m_body; }
    // The response's Content-Type header; "" when it had none.
    std::string contentType() const { return m_contentType; }
    // The charset parameter of the Content-Type header, without quotes; "" when absent.
    std::string charset() const;
    // Description of the last failure; "" after a successful send.
    const std::string& error() const { return m_error; }
    // True when the last send failed because a time-out ran out.
    bool timedOut() const { return m_timedOut; }
    // The value of a header of the last response (after redirects; name case-insensitive), "" when
    // it had none.
    std::string responseHeader(std::string_view name) const;

    void setConnectTimeoutMs(long ms) { m_connectTimeoutMs = ms; }
    void setTotalTimeoutMs(long ms) { m_totalTimeoutMs = ms; }
    void setMaxResponseBytes(int64_t bytes) { m_maxResponseBytes = bytes; }
    // Trusts the certificate authorities in this PEM file instead of the system's (a loopback
    // https server in tests); "" restores the system's.
    void setCaFile(std::string path) { m_caFile = std::move(path); }
    long connectTimeoutMs() const { return m_connectTimeoutMs; }
    long totalTimeoutMs() const { return m_totalTimeoutMs; }
    int64_t maxResponseBytes() const { return m_maxResponseBytes; }

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    void resetResponse();

    void* m_curl = nullptr;  // CURL*, created with the object, kept to reuse connections
    std::string m_verb;
    std::string m_url;
    std::vector<std::pair<std::string, std::string>> m_headers;
    long m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    long m_totalTimeoutMs = kDefaultTotalTimeoutMs;
    int64_t m_maxResponseBytes = kDefaultMaxResponseBytes;
    std::string m_caFile;

    int m_status = 0;
    std::string m_body;
    std::string m_contentType;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;
    std::string m_error;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

// A new request object. Throws ComError (object-error base + 1) when none can be created.
std::unique_ptr<HttpRequest> CreateHttpRequest();

// The request objects a thread keeps between its requests, one per host (scheme, host and port),
// so that the thread's later requests to a host go over the connection its earlier ones opened (a
// connection the server has closed meanwhile is opened again by the request itself). Kept only
// while an object of this class lives on the thread (a worker that makes requests for others);
// on any other thread every lease is a new object, as CreateHttpRequest makes.
class KeptHttpRequests {
public:
    KeptHttpRequests();
    ~KeptHttpRequests();
    KeptHttpRequests(const KeptHttpRequests&) = delete;
    KeptHttpRequests& operator=(const KeptHttpRequests&) = delete;

    // Closes the kept connections (none may be leased at the moment).
    void clear();
    size_t size() const { return m_requests.size(); }

private:
    friend class HttpRequestLease;
    struct Kept {
        std::unique_ptr<HttpRequest> request;
        bool leased = false;
    };
    std::map<std::string, Kept, std::less<>> m_requests;  // by host
    KeptHttpRequests* m_outer = nullptr;
};

// A request object for requests to the host of `url`: the calling thread's kept one when it keeps
// them and that one is free (with the default limits; the caller sets its time-outs), else a new
// one that ends with the lease. Throws ComError as CreateHttpRequest does.
class HttpRequestLease {
public:
    explicit HttpRequestLease(std::string_view url);
    ~HttpRequestLease();
    HttpRequestLease(const HttpRequestLease&) = delete;
    HttpRequestLease& operator=(const HttpRequestLease&) = delete;

    HttpRequest& operator*() const { return *m_request; }
    HttpRequest* operator->() const { return m_request; }
    HttpRequest* get() const { return m_request; }

private:
    std::unique_ptr<HttpRequest> m_own;
    HttpRequest* m_request = nullptr;
    bool* m_leased = nullptr;
};

}  // namespace kestrova
