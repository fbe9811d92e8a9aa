#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kestrova {

class Class_InternetConnection;

// Downloads one address into a new file. Only a complete transfer with a status of 200 to 299
// and a body that is not empty and as long as its announced Content-Length is kept; anything
// else leaves no file.
class UrlFileDownloader {
public:
    static constexpr int32_t kTransferFailed = -1;
    static constexpr int32_t kEmptyBody = -2;
    static constexpr int32_t kFileFailed = -3;
    static constexpr int32_t kWrongLength = -4;

    // Runs one blocking step of a download (the transfer, the writing of the file) and returns
    // when it is done, passing on what it throws. Empty: the step runs in place.
    using StepRunner = std::function<void(const std::function<void()>&)>;

    // 0 on success. Otherwise the HTTP status when the server answered outside 200 to 299, or
    // one of the negative results above, with the reason in `description`. The request is
    // prepared on the calling thread (an incomplete address shows its message there); the
    // transfer and the writing go through `runStep`.
    int32_t download(const std::string& url, const std::string& path, std::string& description,
                     const StepRunner& runStep = {});

    // Writes the received body of a sent request to the new file `path` in chunks of 4096 bytes,
    // and keeps it only when it is not empty and matches the announced Content-Length. 0 or a
    // negative result as above.
    static int32_t saveBody(Class_InternetConnection& connection, const std::string& path,
                            std::string& description);
};

}  // namespace kestrova
