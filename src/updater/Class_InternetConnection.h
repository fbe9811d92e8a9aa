#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// One HTTP request of the updater: split a URL into scheme, server and object path, open the
// request (directly or through a proxy), send it, read the status and the Content-Length, and
// hand out the response body in chunks.
//
// The URL's scheme is honoured: http and https only (https is never downgraded), the server part
// may carry a port. The transfer is bounded by a connect time-out, a total time-out and a size
// cap; redirects are followed within http and https, and from https only to https. A body shorter than its
// Content-Length, a time-out or an exceeded cap make SendRequest fail. The class writes no log; its only
// output is a message box for an invalid port or an incomplete URL.
class Class_InternetConnection {
public:
    static constexpr long kConnectTimeoutMs = 15'000;
    static constexpr long kTotalTimeoutMs = 10 * 60'000;
    static constexpr int64_t kMaxBodyBytes = 256LL * 1024 * 1024;

    Class_InternetConnection();
    // Releases the request.
    ~Class_InternetConnection();
    Class_InternetConnection(const Class_InternetConnection&) = delete;
    Class_InternetConnection& operator=(const Class_InternetConnection&) = delete;

    // The response's Content-Length; 0 when there is no response or it announced none.
    int32_t ContentLength() const;
    // The response's HTTP status; 0 when there is no response.
    int16_t StatusCode() const;

    const std::string& ProxyPassword() const { return m_proxyPassword; }
    int32_t ProxyPort() const { return m_proxyPort; }
    const std::string& ProxyServer() const { return m_proxyServer; }
    const std::string& ProxyUser() const { return m_proxyUser; }
    // scheme "://" server "/" object path.
    std::string URL() const;

    void setProxyPassword(const std::string& NewValue) { m_proxyPassword = NewValue; }
    // 0 to 65535; any other value shows "ポート番号が正しくありません。" and keeps the old port.
    void setProxyPort(int32_t NewValue);
    void setProxyServer(const std::string& NewValue) { m_proxyServer = NewValue; }
    void setProxyUser(const std::string& NewValue) { m_proxyUser = NewValue; }
    // Splits "scheme://server/object path". Throws ComError 5 (invalid argument) when "://" or
    // the "/" after the server is missing; the parts computed before the failure keep their new
    // values.
    void setURL(const std::string& NewValue);

    // Prepares the request for the stored URL. An incomplete URL shows "URLが正しく指定されて
    // いません。" and returns false; a scheme other than http or https, a verb that is not a
    // plain upper-case token or a request object that cannot be created returns false.
    bool OpenConnection(const std::string& Verb);

    // Sends the opened request with the extra header lines (CR LF separated) and the optional
    // body, and receives the whole response. True when the transfer completed, whatever its
    // status; false without an open request, on a refused header line, on a failed or
    // incomplete transfer, a time-out or a body over the cap.
    bool SendRequest(const std::string& Header, std::string_view data = {});

    // Copies up to `Length` bytes of the body, continuing where the last call stopped, to
    // `Buffer`; `Length` returns the number copied. True when at least one byte was copied.
    bool GetData(char* Buffer, int32_t& Length);

    // Why the last OpenConnection or SendRequest failed; "" after success.
    const std::string& ErrorDescription() const { return m_error; }

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    void closeRequest();

    void* m_request = nullptr;  // CURL*, created by OpenConnection
    std::string m_verb;
    std::string m_proxyServer;
    int32_t m_proxyPort = 0;
    std::string m_proxyUser;
    std::string m_proxyPassword;
    std::string m_scheme;
    std::string m_server;
    std::string m_objectPath;

    bool m_received = false;
    int16_t m_status = 0;
    int64_t m_contentLength = -1;
    std::string m_body;
    size_t m_readPos = 0;
    bool m_tooLarge = false;
    std::string m_error;
};

}  // namespace kestrova
