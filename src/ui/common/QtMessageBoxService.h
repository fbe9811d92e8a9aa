#pragma once

#include "core/UserInterface.h"

namespace kestrova {

// Message boxes as QMessageBox: the icon and buttons that the style names (mb::k…), modal to the
// application, answering 1 OK, 2 Cancel, 6 Yes, 7 No. CR LF in the text becomes a line break.
// Closing the box without a button answers Cancel when the box has one, No for a Yes/No box,
// else OK.
class QtMessageBoxService : public MessageBoxService {
public:
    int show(const std::string& text, const std::string& title, int style) override;
};

}  // namespace kestrova
