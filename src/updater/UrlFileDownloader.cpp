/*
 * Fetches a URL with a GET request and streams the response body into a new file, reporting the
 * result as a number plus a description. The request is opened on the calling thread, while
 * sending and saving pass through the caller's step runner. The saving half works on any
 * connection whose request has been sent, so callers can also use it alone.
 */
#include "updater/UrlFileDownloader.h"

#include <exception>
#include <vector>

#include "updater/Class_InternetConnection.h"
#include "updater/NewFileWriter.h"

namespace kestrova {

int32_t UrlFileDownloader::download(const std::string& url, const std::string& path,
                                    std::string& description, const StepRunner& runStep) {
    description.clear();
    // The steps capture locals by reference, so a runner must not return before its step has
    // finished.
    const auto run = [&](const std::function<void()>& step) {
        if (runStep)
            runStep(step);
        else
            step();
    };
    try {
        Class_InternetConnection connection;
        connection.setURL(url);
        // Stays false when opening fails as well as when sending fails, so one check covers both.
        bool sent = false;
        if (connection.OpenConnection("GET")) run([&] { sent = connection.SendRequest(""); });
        if (!sent) {
            description = connection.ErrorDescription();
            return kTransferFailed;
        }
        const int status = connection.StatusCode();
        if (status < 200 || status > 299) {
            description = "HTTP status " + std::to_string(status);
            return status;
        }
        int32_t rc = 0;
        run([&] { rc = saveBody(connection, path, description); });
        return rc;
    } catch (const std::exception& e) {
        description = e.what();
        return kTransferFailed;
    }
}

int32_t UrlFileDownloader::saveBody(Class_InternetConnection& connection, const std::string& path,
                                    std::string& description) {
    NewFileWriter file;
    if (!file.open(path, description)) return kFileFailed;
    std::vector<char> buffer(4096);
    for (;;) {
        // Reset on each pass: it offers GetData the whole buffer, then serves as the byte count to
        // write.
        int32_t length = static_cast<int32_t>(buffer.size());
        if (!connection.GetData(buffer.data(), length)) break;
        if (!file.write(std::string_view(buffer.data(), static_cast<size_t>(length)), description))
            return kFileFailed;
    }
    // Tested before the length, so a body without bytes gives kEmptyBody even when a length was
    // announced.
    if (file.bytesWritten() == 0) {
        description = "The download is empty.";
        return kEmptyBody;
    }
    // A ContentLength of zero or less skips this check. With 8192 bytes received of 10000
    // announced, the result is kWrongLength and finish() is not reached.
    if (connection.ContentLength() > 0 && file.bytesWritten() != connection.ContentLength()) {
        description = "Received " + std::to_string(file.bytesWritten()) + " of " +
                      std::to_string(connection.ContentLength()) + " bytes.";
        return kWrongLength;
    }
    if (!file.finish(description)) return kFileFailed;
    return 0;
}

}  // namespace kestrova
