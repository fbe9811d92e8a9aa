#include "ui/common/EditHelpers.h"

#include <QLineEdit>

namespace kestrova {

void TextSelAll(QLineEdit& box) {
    box.setSelection(0, static_cast<int>(box.text().size()));
}

}  // namespace kestrova
