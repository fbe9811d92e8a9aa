#pragma once

#include <QIcon>
#include <QString>

namespace kestrova {

// The main window's image list ImgLst: 28 images of 32 × 32 pixels looked up by key ("I_END",
// "I_IPAT_PANEL"…). An unknown key gives a null icon.
class MainImageList {
public:
    static QIcon icon(const QString& key);
    static bool contains(const QString& key);
};

}  // namespace kestrova
