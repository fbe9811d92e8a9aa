#pragma once

#include "core/Clipboard.h"

namespace kestrova {

// The system clipboard through QClipboard. A text counts as copied only when the clipboard reads
// it back.
class QtClipboardService : public ClipboardService {
public:
    bool setText(const std::string& text) override;
};

}  // namespace kestrova
