#pragma once

#include "core/WebPageOpener.h"

namespace kestrova {

// Hands an address to the user's browser through QDesktopServices.
class QtWebPageOpener : public WebPageOpener {
public:
    bool openUrl(const std::string& url) override;
};

}  // namespace kestrova
