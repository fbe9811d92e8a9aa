#pragma once

#include "core/UserInterface.h"

namespace kestrova {

// Message boxes of the updater, shown with QMessageBox (styles and results as in mb::).
class UpdaterMessageBoxService : public MessageBoxService {
public:
    int show(const std::string& text, const std::string& title, int style) override;
};

}  // namespace kestrova
