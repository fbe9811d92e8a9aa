#pragma once

#include <string>
#include <vector>

#include "core/WebPageOpener.h"

namespace kestrova::test {

// A browser for tests: records each address it is offered and accepts it, or, with
// `browserInstalled` false, refuses it as a machine without a browser does.
class RecordingWebPageOpener : public WebPageOpener {
public:
    std::vector<std::string> urls;
    bool browserInstalled = true;
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return browserInstalled;
    }
};

}  // namespace kestrova::test
