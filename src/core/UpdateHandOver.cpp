/*
 * Decides by plain text comparison which executable name and which download address are
 * acceptable, and joins a folder and a file name into such an address. The functions keep no state
 * and do not call each other. An address built by DownloadAddress is therefore checked only when
 * the caller passes it to DownloadAddressProblem.
 */
#include "core/UpdateHandOver.h"

#include <cctype>

namespace kestrova {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> InstalledExeName(std::string_view name, std::string_view programName) {
    if (programName.empty()) return std::nullopt;
    if (name == programName) return std::string(programName);
    constexpr std::string_view kExe = ".exe";
    // Equal length guarantees that nothing follows the extension: for the program "Foo", "Foo.EXE"
    // passes and "Foo.exe.exe" does not.
    if (name.size() == programName.size() + kExe.size() &&
        name.substr(0, programName.size()) == programName &&
        equalsNoCase(name.substr(programName.size()), kExe))
        return std::string(programName);
    return std::nullopt;
}

std::string DownloadAddressProblem(std::string_view url) {
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, because bytes from 0x80 up would be negative in a signed char and
        // count as control characters.
        if (u <= 0x20 || u == 0x7f) return "アドレスに空白または制御文字があります。";
    }
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos) return "アドレスに \"://\" がありません。";
    const std::string_view scheme = url.substr(0, colon);
    if (scheme != "http" && scheme != "https") return "http または https のアドレスではありません。";
    const std::string_view rest = url.substr(colon + 3);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return "ホストの後に \"/\" がありません。";
    if (slash == 0) return "ホストがありません。";
    if (slash + 1 == rest.size()) return "ファイルのパスがありません。";
    return {};
}

std::string DownloadAddress(std::string_view folderUrl, std::string_view fileName) {
    std::string url(folderUrl);
    if (url.empty() || url.back() != '/') url += '/';
    url += fileName;
    return url;
}

}  // namespace kestrova
