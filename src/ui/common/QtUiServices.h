#pragma once

#include "ui/common/QtBackgroundWait.h"
#include "ui/common/QtClipboardService.h"
#include "ui/common/QtDialogServices.h"
#include "ui/common/QtFolderPicker.h"
#include "ui/common/QtMessageBoxService.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtProgramLauncher.h"
#include "ui/common/QtSoundPlayer.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWebPageOpener.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

// The Qt implementations of every interface seam the UI-free layers use: message boxes, the
// input box, the pop-up menu, the pointer, the loaded-window list, the folder picker, web pages,
// sound, program starts, the clipboard and the wait for slow requests. The constructor installs
// them (a QApplication must exist); the destructor removes them again.
class QtUiServices {
public:
    QtUiServices();
    ~QtUiServices();
    QtUiServices(const QtUiServices&) = delete;
    QtUiServices& operator=(const QtUiServices&) = delete;

    QtWindowRegistry& windows() { return m_windows; }
    QtTextMeasurer& textMeasurer() { return m_measurer; }

private:
    QtMessageBoxService m_messageBoxes;
    QtInputBoxService m_inputBox;
    QtPopupMenuService m_popupMenu;
    QtPointerService m_pointer;
    QtWindowRegistry m_windows;
    QtTextMeasurer m_measurer;
    QtFolderPicker m_folderPicker;
    QtWebPageOpener m_webPages;
    QtSoundPlayer m_sound;
    QtProgramLauncher m_launcher;
    QtClipboardService m_clipboard;
    QtBackgroundWait m_backgroundWait;
};

}  // namespace kestrova
