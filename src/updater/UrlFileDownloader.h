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

    // 0 on success. Otherwise the HTTP status when the server answered outside 200 to 299, or
    // one of the negative results above, with the reason in `description`.
    int32_t download(const std::string& url, const std::string& path, std::string& description);

    // Writes the received body of a sent request to the new file `path` in chunks of 4096 bytes,
    // calling `betweenChunks` after each one (may be empty), and keeps it only when it is not
    // empty and matches the announced Content-Length. 0 or a negative result as above.
    static int32_t saveBody(Class_InternetConnection& connection, const std::string& path,
                            const std::function<void()>& betweenChunks, std::string& description);
};

}  // namespace kestrova
