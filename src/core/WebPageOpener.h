#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// Opens an address in the user's browser. The UI layer installs a QDesktopServices
// implementation; tests install a recording one.
class WebPageOpener {
public:
    virtual ~WebPageOpener() = default;
    // True when the browser accepted the address.
    virtual bool openUrl(const std::string& url) = 0;
};

// Installs the opener (nullptr removes it). The caller keeps ownership.
void SetWebPageOpener(WebPageOpener* opener);

// Results of OpenWebPage, in the shell's convention: above 32 when the page was handed to the
// browser.
inline constexpr int32_t kWebPageOpened = 42;
inline constexpr int32_t kWebPageNotOpened = 0;   // unknown code, empty parameter, no host
inline constexpr int32_t kWebPageNoBrowser = 31;  // the browser refused or none is installed

// The address of a page code (1, 5, 8, 11, 100, 101, 102), always over http unless the site's
// SYS_HOST value names its own scheme. Code 5 is the newspaper document of a race: `parameter` is
// the race key, or "y" and the race key for the landscape edition; the path is
// "/kestrova/newspaper/" + the first 8 characters of the parameter + NewspaperPathKey + "/" +
// parameter + ".pdf". The other codes ignore the parameter. "" for an unknown code or code 5 with
// an empty parameter. Throws ComError when the site has no usable host.
std::string WebPageUrl(int16_t code, const std::string& parameter);

// Opens the page of `code` in the user's browser; see WebPageUrl. Returns kWebPageOpened,
// kWebPageNoBrowser, or kWebPageNotOpened when there is nothing to open (a site without a host is
// logged as "OpenWebPage<<description>>").
int32_t OpenWebPage(int16_t code, const std::string& parameter);

// OpenWebPage for a button the user pressed: without a browser to hand the page to, a warning box
// tells the user so, with the address to open by other means. Returns OpenWebPage's result.
int32_t OpenWebPageForUser(int16_t code, const std::string& parameter);

}  // namespace kestrova
