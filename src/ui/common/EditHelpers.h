#pragma once

class QLineEdit;

namespace kestrova {

// Selects the whole text of an edit box: from 0 over every character (UTF-16 code units) of its
// text. The windows call it when a box gets the focus.
void TextSelAll(QLineEdit& box);

}  // namespace kestrova
