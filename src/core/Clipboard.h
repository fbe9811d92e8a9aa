#pragma once

#include <string>

namespace kestrova {

// The system clipboard as plain text. The UI installs a Qt implementation; tests install a
// scripted one. Without one, nothing can be copied.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard's content with `text`; false when the clipboard refused it (its
    // content is then as it was).
    virtual bool setText(const std::string& text) = 0;
};

// Installs the service (nullptr removes it); the caller keeps ownership.
void SetClipboardService(ClipboardService* service);

// Puts `text` on the clipboard; false when there is no clipboard or it refused the text.
bool ClipboardSetText(const std::string& text);

}  // namespace kestrova
