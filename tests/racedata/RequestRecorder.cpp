#include "RequestRecorder.h"

#include <mutex>

namespace kestrova::test {

namespace {

std::mutex& seenMutex() {
    static std::mutex m;
    return m;
}
std::vector<SeenRequest>& seen() {
    static std::vector<SeenRequest> requests;
    return requests;
}

// Installed on every vendor and JRA stand-in; records only when the test asked for it. The
// handler is set before the server starts listening and runs before the answer is sent, so a
// request is recorded by the time its client has the answer.
void installRecorder(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kRecordSwitch)) return;
    server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        SeenRequest r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        r.hasContentType = req.has_header("Content-Type");
        r.contentType = req.get_header_value("Content-Type");
        r.contentLength = req.get_header_value("Content-Length");
        if (req.has_param("cname")) r.cname = req.get_param_value("cname");
        r.remotePort = req.remote_port;
        r.status = res.status;
        std::lock_guard<std::mutex> lock(seenMutex());
        seen().push_back(std::move(r));
    });
}

const sites::RouteRegistration kVendorRecorder(sites::Site::VendorData, &installRecorder);
const sites::RouteRegistration kJraRecorder(sites::Site::Jra, &installRecorder);

}  // namespace

std::vector<SeenRequest> SeenRequests() {
    std::lock_guard<std::mutex> lock(seenMutex());
    return seen();
}

void ClearSeenRequests() {
    std::lock_guard<std::mutex> lock(seenMutex());
    seen().clear();
}

}  // namespace kestrova::test
