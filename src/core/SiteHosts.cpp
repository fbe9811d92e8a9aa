/*
 * Turns a site and a scheme into an address, with the host taken from the SYS_HOST section of the
 * settings or from a built-in default. SiteUrl relies on SiteBaseUrl, which looks up the value and
 * passes it to ComposeBaseUrl for checking. ComposeBaseUrl reports a bad value as an empty
 * optional, and SiteBaseUrl turns that into a ComError naming the key.
 */
#include "core/SiteHosts.h"

#include <cctype>

#include "core/ComError.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"

namespace kestrova {

namespace {
constexpr int32_t kInvalidArgument = 5;  // "Invalid procedure call or argument"

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The unsigned copy keeps bytes above 0x7F from turning negative and being taken for control
// characters. A leading ':' would be a port without a host.
bool plainAuthority(std::string_view a) {
    if (a.empty()) return false;
    for (const char c : a) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@') return false;
    }
    return a.front() != ':';
}
}  // namespace

const char* SysHostKey(HostSite site) {
    switch (site) {
        case HostSite::VendorData:
            return "VENDOR_DATA";
        case HostSite::VendorMember:
            return "VENDOR_MEMBER";
        case HostSite::Jra:
            return "JRA";
        case HostSite::Ipat:
            return "IPAT";
        case HostSite::Blog:
            return "BLOG";
        case HostSite::Contest:
            return "CONTEST";
    }
    return "";
}

const char* DefaultSiteHost(HostSite site) {
    switch (site) {
        case HostSite::Jra:
            return "www.jra.go.jp";
        case HostSite::Ipat:
            return "www.ipat.jra.go.jp";
        default:
            return "";
    }
}

std::optional<std::string> ComposeBaseUrl(std::string_view value, std::string_view scheme) {
    std::string_view v = trimBlanks(value);
    std::string useScheme = lower(scheme);
    if (const auto sep = v.find("://"); sep != std::string_view::npos) {
        useScheme = lower(v.substr(0, sep));
        v.remove_prefix(sep + 3);
    }
    if (useScheme != "http" && useScheme != "https") return std::nullopt;
    // Just one slash is dropped, so "host//" keeps one and is refused below.
    if (!v.empty() && v.back() == '/') v.remove_suffix(1);
    if (!plainAuthority(v)) return std::nullopt;
    return useScheme + "://" + std::string(v);
}

std::string SiteBaseUrl(HostSite site, std::string_view scheme) {
    const char* key = SysHostKey(site);
    std::string value;
    // A blank setting counts as a missing one and takes the default. A value that is present but
    // unusable does not fall back; it throws further down.
    if (!GetIniSetting(IniFilePath(), "SYS_HOST", key, "", value) || trimBlanks(value).empty())
        value = DefaultSiteHost(site);
    if (trimBlanks(value).empty())
        throw ComError(kInvalidArgument, std::string("SYS_HOST の ") + key + " が設定されていません。");
    auto base = ComposeBaseUrl(value, scheme);
    if (!base)
        throw ComError(kInvalidArgument,
                       std::string("SYS_HOST の ") + key + " の値 \"" + value + "\" は使えません。");
    return *base;
}

std::string SiteUrl(HostSite site, std::string_view scheme, std::string_view path) {
    std::string url = SiteBaseUrl(site, scheme);
    // The base has no trailing slash, so a path such as "data/a.html" gets one here. An empty path
    // leaves the base as it is.
    if (!path.empty() && path.front() != '/') url += '/';
    url += path;
    return url;
}

std::string VendorScheme() {
    return Revniw == "10" ? "http" : "https";
}

}  // namespace kestrova
