#include "sites/UpdateDownload.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "sites/SiteServer.h"

namespace kestrova::sites {

std::string DefaultUpdateBody() {
    return "#!/bin/sh\n"
           "# Kestrova stand-in release\n"
           "echo \"Kestrova stand-in release\"\n";
}

namespace {

// The version and build stamp of a version page's release row: its second and third cells.
bool ReleaseOf(const std::string& page, std::string& version, std::string& stamp) {
    static const std::regex row(R"(<tr><td>1</td><td>([^<]+)</td><td>([^<]+)</td>)");
    std::smatch m;
    if (!std::regex_search(page, m, row)) return false;
    version = m[1];
    stamp = m[2];
    return true;
}

// Replaces a NUL-bounded text that occurs exactly once; false when it is not so.
bool ReplaceOnce(std::string& bytes, const std::string& from, const std::string& to) {
    if (from.size() != to.size() || from.empty()) return false;
    const std::string bounded = std::string(1, '\0') + from + std::string(1, '\0');
    const size_t at = bytes.find(bounded);
    if (at == std::string::npos || bytes.find(bounded, at + 1) != std::string::npos) return false;
    bytes.replace(at + 1, from.size(), to);
    return true;
}

}  // namespace

std::string AsOfferedRelease(const std::string& program, const std::string& currentPage, const std::string& offeredPage) {
    std::string version, stamp, newVersion, newStamp;
    if (!ReleaseOf(currentPage, version, stamp) || !ReleaseOf(offeredPage, newVersion, newStamp)) return program;
    std::string out = program;
    ReplaceOnce(out, version, newVersion);
    ReplaceOnce(out, stamp, newStamp);
    return out;
}

namespace {

// Waits until the file exists, two minutes at the most or until the client has gone.
void waitForFile(const std::string& path, httplib::DataSink& sink) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::error_code ec;
    while (!std::filesystem::exists(path, ec) && sink.is_writable() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void installUpdateDownload(httplib::Server& server, const SiteOptions& options) {
    const std::string path = std::string(kUpdateFolderPath) + kUpdateFileName;
    server.Get(path, [options](const httplib::Request&, httplib::Response& res) {
        // "update_file" serves a file of this machine as the new release (the demo run serves the
        // freshly built program); "update_body" serves the given text.
        std::string body = DefaultUpdateBody();
        if (options.switches.count("update_file")) {
            std::ifstream in(options.value("update_file"), std::ios::binary);
            body.assign(std::istreambuf_iterator<char>(in), {});
            body = AsOfferedRelease(body, ReadDataFile(options, "vendor/kestrova/verchk/mst/KestroVerMN.html"),
                                    ReadDataFile(options, "vendor/kestrova/verchk/mst/KestroVerMN_update.html"));
        } else if (options.switches.count("update_body")) {
            body = options.value("update_body");
        }
        res.status = std::stoi(options.value("update_status", "200"));
        const std::string mode = options.value("update_mode");
        if (mode == "empty") {
            res.set_content("", "application/octet-stream");
        } else if (mode == "partial") {
            // Content-Length says the whole body; half of it is sent, then the connection drops.
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         const size_t half = body.size() / 2;
                                         if (offset < half) sink.write(body.data() + offset, half - offset);
                                         return offset < half;
                                     });
        } else if (mode == "chunked") {
            res.set_chunked_content_provider(
                "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    if (offset < body.size()) {
                        sink.write(body.data() + offset, std::min<size_t>(1000, body.size() - offset));
                    } else {
                        sink.done();
                    }
                    return true;
                });
        } else if (const int slowMs = std::atoi(options.value("update_slow").c_str());
                   slowMs > 0 || options.switches.count("update_hold")) {
            // A slow line: the body in pieces with a pause before each one; the last one held.
            constexpr size_t kPieces = 20;
            const size_t piece = std::max<size_t>(1, (body.size() + kPieces - 1) / kPieces);
            const auto pause = std::chrono::milliseconds(std::max(slowMs, 0) / static_cast<int>(kPieces));
            const std::string hold = options.value("update_hold");
            res.set_content_provider(
                body.size(), "application/octet-stream",
                [body, piece, pause, hold](size_t offset, size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(pause);
                    const size_t length = std::min(piece, body.size() - offset);
                    if (!hold.empty() && offset + length == body.size()) waitForFile(hold, sink);
                    if (!sink.is_writable()) return false;
                    return sink.write(body.data() + offset, length);
                });
        } else {
            res.set_content(body, "application/octet-stream");
        }
    });
}

const RouteRegistration kUpdateDownload(Site::VendorData, &installUpdateDownload);

}  // namespace
}  // namespace kestrova::sites
