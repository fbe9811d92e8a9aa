// The switch "record=FILE": every request a site answered is appended to FILE as one line, so that
// a benchmark can replay what the program asked for with a bare client. A line is
//   <answered, ns since 1970> TAB <method> TAB <address with path and query> TAB <If-None-Match>
//   TAB <If-Modified-Since> TAB <body>
// with an absent header as "-", and tab, line breaks and "%" in any field written as %XX. Each line
// is one write to a file opened for appending, after the answer was sent.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "sites/SiteServer.h"

namespace kestrova::sites {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string HeaderOrDash(const httplib::Request& req, const char* name) {
    return req.has_header(name) ? Escaped(req.get_header_value(name)) : "-";
}

void installRecord(httplib::Server& server, const SiteOptions& options) {
    const std::string file = options.value("record");
    if (file.empty()) return;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "kestrova-sites: cannot open the record file %s\n", file.c_str());
        return;
    }
    // The descriptor lives as long as the process: the servers answer until it ends.
    server.set_logger([fd](const httplib::Request& req, const httplib::Response&) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::string line = std::to_string(ns) + '\t' + Escaped(req.method) + '\t' + "http://" +
                           Escaped(req.local_addr) + ':' + std::to_string(req.local_port) +
                           Escaped(req.target.empty() ? req.path : req.target) + '\t' +
                           HeaderOrDash(req, "If-None-Match") + '\t' + HeaderOrDash(req, "If-Modified-Since") +
                           '\t' + Escaped(req.body) + '\n';
        static std::mutex writing;
        std::lock_guard<std::mutex> lock(writing);
        const char* p = line.data();
        size_t left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n <= 0) break;  // a lost line only shortens the benchmark's replay
            p += n;
            left -= static_cast<size_t>(n);
        }
    });
}

const RouteRegistration kRecordVendorData(Site::VendorData, &installRecord);
const RouteRegistration kRecordVendorMember(Site::VendorMember, &installRecord);
const RouteRegistration kRecordJra(Site::Jra, &installRecord);
const RouteRegistration kRecordIpat(Site::Ipat, &installRecord);
const RouteRegistration kRecordBlog(Site::Blog, &installRecord);
const RouteRegistration kRecordContest(Site::Contest, &installRecord);

}  // namespace
}  // namespace kestrova::sites
