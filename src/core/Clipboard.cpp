/*
 * Hands text to the installed clipboard service; the pointer is tested first, so without one the
 * answer is false.
 */
#include "core/Clipboard.h"

namespace kestrova {

namespace {
ClipboardService* g_clipboard = nullptr;
}

void SetClipboardService(ClipboardService* service) {
    g_clipboard = service;
}

bool ClipboardSetText(const std::string& text) {
    return g_clipboard && g_clipboard->setText(text);
}

}  // namespace kestrova
