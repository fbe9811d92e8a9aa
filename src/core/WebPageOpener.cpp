/*
 * Maps a page code to an address and hands that address to the installed opener. WebPageUrl only
 * builds the text, OpenWebPage turns its outcome into a result code, and OpenWebPageForUser adds a
 * warning box. The opener is a shared global that must be installed before a page can open.
 */
#include "core/WebPageOpener.h"

#include <algorithm>
#include <exception>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/SiteHosts.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace {
WebPageOpener* g_opener = nullptr;

// The first n characters (UTF-16 code units), or the whole text when shorter.
std::string leftChars(const std::string& text, size_t n) {
    // Cut in UTF-16 units, since cutting UTF-8 bytes could split a character.
    const std::u16string u = Utf8ToUtf16(text);
    return Utf16ToUtf8(u.substr(0, std::min(n, u.size())));
}
}  // namespace

void SetWebPageOpener(WebPageOpener* opener) {
    g_opener = opener;
}

std::string WebPageUrl(int16_t code, const std::string& parameter) {
    switch (code) {
        case 1:
            return SiteUrl(HostSite::Blog, "http", "/archives/10641879.html");
        case 5:
            // A leading "y" counts among the eight characters: "y123456789" gives a folder
            // starting with "y1234567" and the file "y123456789.pdf".
            if (parameter.empty()) return {};
            return SiteUrl(HostSite::VendorData, "http",
                           "/kestrova/newspaper/" + leftChars(parameter, 8) + NewspaperPathKey + "/" +
                               parameter + ".pdf");
        case 8:
            return SiteUrl(HostSite::VendorData, "http", "/kestrova/monitor/data_explain.pdf");
        case 11:
            return SiteUrl(HostSite::Blog, "http", "/archives/cat_1264215.html");
        case 100:
            return SiteUrl(HostSite::Contest, "http", "/archives/27429340.html");
        case 101:
            return SiteUrl(HostSite::Contest, "http", "/privacy.html");
        case 102:
            return SiteUrl(HostSite::Contest, "http", "/handle_hyoji.html");
        default:
            return {};
    }
}

int32_t OpenWebPage(int16_t code, const std::string& parameter) {
    std::string url;
    try {
        url = WebPageUrl(code, parameter);
    } catch (const std::exception& e) {
        // Only an exception is logged; an empty address below gives the same result silently.
        LogProcError("OpenWebPage", e.what());
        return kWebPageNotOpened;
    }
    // Tested before the opener, so an unknown code reports kWebPageNotOpened even without a
    // browser, and the user gets no warning box.
    if (url.empty()) return kWebPageNotOpened;
    if (!g_opener) return kWebPageNoBrowser;
    return g_opener->openUrl(url) ? kWebPageOpened : kWebPageNoBrowser;
}

int32_t OpenWebPageForUser(int16_t code, const std::string& parameter) {
    const int32_t result = OpenWebPage(code, parameter);
    // This result arises only after WebPageUrl gave a non-empty address, so there is one to show.
    if (result == kWebPageNoBrowser)
        MsgWarning("Webブラウザが見つからないため、ページを開けませんでした。\r\n" + WebPageUrl(code, parameter));
    return result;
}

}  // namespace kestrova
