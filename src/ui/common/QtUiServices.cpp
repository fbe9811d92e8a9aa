/*
 * Registers this object's member services in the program-wide slots and takes them out at
 * destruction. The slots receive pointers to members, so this object must outlive any use of the
 * services through them.
 */
#include "ui/common/QtUiServices.h"

namespace kestrova {

// The text measurer is not registered here; it is reached through textMeasurer().
QtUiServices::QtUiServices() {
    SetMessageBoxService(&m_messageBoxes);
    SetInputBoxService(&m_inputBox);
    SetPopupMenuService(&m_popupMenu);
    SetPointerService(&m_pointer);
    SetWindowRegistry(&m_windows);
    SetFolderPicker(&m_folderPicker);
    SetWebPageOpener(&m_webPages);
    SetSoundPlayer(&m_sound);
    SetProgramLauncher(&m_launcher);
    SetClipboardService(&m_clipboard);
    SetBackgroundWaitService(&m_backgroundWait);
}

QtUiServices::~QtUiServices() {
    // Cleared only while the slot still points to this object's service, so one installed later by
    // other code stays in place.
    if (CurrentMessageBoxService() == &m_messageBoxes) SetMessageBoxService(nullptr);
    if (CurrentInputBoxService() == &m_inputBox) SetInputBoxService(nullptr);
    if (CurrentPopupMenuService() == &m_popupMenu) SetPopupMenuService(nullptr);
    SetPointerService(nullptr);
    SetWindowRegistry(nullptr);
    SetFolderPicker(nullptr);
    SetWebPageOpener(nullptr);
    SetSoundPlayer(nullptr);
    if (CurrentProgramLauncher() == &m_launcher) SetProgramLauncher(nullptr);
    SetClipboardService(nullptr);
    if (CurrentBackgroundWaitService() == &m_backgroundWait) SetBackgroundWaitService(nullptr);
}

}  // namespace kestrova
