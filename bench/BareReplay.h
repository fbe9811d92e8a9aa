#pragma once
// The bare client the opening benchmarks set the program beside: the requests the stand-in sites
// answered for the program, made again by plain libcurl with nothing else around them.
#include <curl/curl.h>

#include <string>
#include <vector>

#include "sites/SiteServer.h"

namespace kestrova::bench {

// One request as the stand-ins received it.
struct BareRequest {
    std::string method, url, body;
    std::vector<std::string> headers;  // the conditions it carried, e.g. "If-None-Match: ..."
};

// The request `req` to the site at `base` (its address up to the path), with its conditions, so
// that an unchanged page is answered 304 to the bare client as it was to the program.
inline BareRequest BareRequestOf(const httplib::Request& req, const std::string& base) {
    BareRequest r{req.method, base + req.path, req.body, {}};
    for (const char* name : {"If-None-Match", "If-Modified-Since"})
        if (req.has_header(name)) r.headers.push_back(std::string(name) + ": " + req.get_header_value(name));
    return r;
}

inline size_t BareCountBytes(char*, size_t size, size_t count, void* bytes) {
    if (bytes) *static_cast<size_t*>(bytes) += size * count;
    return size * count;
}

// Makes a handle ready for one request; keeps the request's header list until the next one or its
// own end. `bytes` (may be null) adds up the body bytes received.
class BareSetup {
public:
    BareSetup() = default;
    BareSetup(const BareSetup&) = delete;
    BareSetup& operator=(const BareSetup&) = delete;
    ~BareSetup() { curl_slist_free_all(m_headers); }

    void prepare(CURL* curl, const BareRequest& r, size_t* bytes = nullptr) {
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
        for (const std::string& h : r.headers) m_headers = curl_slist_append(m_headers, h.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BareCountBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, bytes);
        if (r.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
    }

private:
    curl_slist* m_headers = nullptr;
};

}  // namespace kestrova::bench
