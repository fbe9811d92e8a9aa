#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The sites the program talks to. Their hosts are read from section SYS_HOST of the settings
// file, one key per site. A value is a host with an optional port ("www.example.jp",
// "127.0.0.1:18081") or a whole base address with its own scheme ("http://127.0.0.1:18081"),
// which then overrides the scheme the caller asks for. The JRA site and the IPAT site default to
// their public hosts; the vendor's sites, the blog and the contest site have no default.
enum class HostSite { VendorData, VendorMember, Jra, Ipat, Blog, Contest };

// The key of SYS_HOST for the site: "VENDOR_DATA", "VENDOR_MEMBER", "JRA", "IPAT", "BLOG",
// "CONTEST".
const char* SysHostKey(HostSite site);

// The public host used when SYS_HOST has no value for the site; "" when the site has none.
const char* DefaultSiteHost(HostSite site);

// "scheme://authority" from one SYS_HOST value and the scheme asked for (a value's own http or
// https scheme wins; one trailing "/" is dropped). Empty when the value is blank or not a plain
// host: another scheme, a path, a query, user information, blanks or control characters.
std::optional<std::string> ComposeBaseUrl(std::string_view value, std::string_view scheme);

// The site's base address for the scheme. Throws ComError (5) with a description naming the key
// when the site has no host or its value cannot be used; the callers' error traps report it.
std::string SiteBaseUrl(HostSite site, std::string_view scheme);

// The base address followed by the path ("/kestrova/data/MAST.html"). Throws as SiteBaseUrl.
std::string SiteUrl(HostSite site, std::string_view scheme, std::string_view path);

// The scheme of the vendor pages that follow the protocol switch: "http" when Revniw is "10",
// else "https".
std::string VendorScheme();

}  // namespace kestrova
