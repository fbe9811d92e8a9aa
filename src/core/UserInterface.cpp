/*
 * Routes message boxes, pointer changes and window lookups to the installed services, and supplies
 * a fallback where one is not installed. The message functions choose a style and pass through
 * showBox, which fills in the title. SetMousePointer also consults the counter that
 * EventsHeldForSetUp raises and lowers. The service pointers and the counter are plain globals
 * without locking.
 */
#include "core/UserInterface.h"

#include <exception>

#include "core/BusyPointer.h"
#include "core/SsLogging.h"

namespace kestrova {

namespace {
MessageBoxService* g_messageBoxes = nullptr;
PointerService* g_pointer = nullptr;
WindowRegistry* g_windows = nullptr;
// A counter rather than a flag, so that holds may nest: events run again only when the last hold
// is destroyed.
int g_eventsHeld = 0;  // the UI thread's own: EventsHeldForSetUp alive

// Without a window system nobody can answer: OK for information, Cancel (or No) for questions.
int showBox(const std::string& text, const std::string& title, int style) {
    const std::string t = title.empty() ? kProductName : title;
    if (g_messageBoxes) return g_messageBoxes->show(text, t, style);
    // This is the button result even for a style with kReportDismissal, so MsgQuestionOrDismiss
    // then returns Cancel and not kResultDismissed.
    return mb::CancelResult(style);
}
}  // namespace

int mb::CancelResult(int style) {
    // The low four bits hold the button set; the icons start at 16 and kReportDismissal lies far
    // above. For 32 + 3 + 0x10000 the mask leaves 3, which gives Cancel.
    const int buttons = style & 15;
    if (buttons == kYesNoCancel || buttons == kOkCancel) return kResultCancel;
    if (buttons == kYesNo) return kResultNo;
    return kResultOk;
}

int mb::DismissalResult(int style) {
    // CancelResult never returns 0, so kResultDismissed cannot be mistaken for a button.
    return style & kReportDismissal ? kResultDismissed : CancelResult(style);
}

void SetMessageBoxService(MessageBoxService* service) { g_messageBoxes = service; }
void SetPointerService(PointerService* service) { g_pointer = service; }
void SetWindowRegistry(WindowRegistry* registry) { g_windows = registry; }
MessageBoxService* CurrentMessageBoxService() { return g_messageBoxes; }

int MsgInfo(const std::string& message, const std::string& title, bool withCancel) {
    return showBox(message, title, mb::kIconInformation | (withCancel ? mb::kOkCancel : mb::kOk));
}

int MsgQuestion(const std::string& message, const std::string& title, bool withCancel) {
    return showBox(message, title, mb::kIconQuestion | (withCancel ? mb::kYesNoCancel : mb::kYesNo));
}

int MsgQuestionOrDismiss(const std::string& message, const std::string& title) {
    return showBox(message, title, mb::kIconQuestion | mb::kYesNoCancel | mb::kReportDismissal);
}

std::string MsgErrorText(const std::string& message, const ErrorInfo* error) {
    // With number 0 a filled description or source is not shown either.
    if (!error || error->number == 0) return message;
    return message + "\r\n\r\n  [内容] : " + error->description + "\r\n  [場所] : " + error->source +
           "\r\n  [番号] : " + std::to_string(error->number);
}

void MsgError(const std::string& message, const ErrorInfo* error, const std::string& title) {
    showBox(MsgErrorText(message, error), title, mb::kIconStop | mb::kOk);
}

void MsgWarning(const std::string& message, const std::string& title) {
    showBox(message, title, mb::kIconExclamation | mb::kOk);
}

void DoEvents() {
    // The hold counter is not consulted here: a direct call runs events even during a set-up.
    if (g_pointer) g_pointer->processEvents();
}

void SetMousePointer(int16_t mode) {
    if (!g_pointer) return;
    g_pointer->setBusy(mode == 0);
    // Window event handlers may run before this returns, so a caller's state can change across the
    // call.
    if (g_eventsHeld == 0) g_pointer->processEvents();
}

EventsHeldForSetUp::EventsHeldForSetUp() {
    ++g_eventsHeld;
}

EventsHeldForSetUp::~EventsHeldForSetUp() {
    --g_eventsHeld;
}

void SetBusyPointer(bool busy) {
    if (g_pointer) g_pointer->setBusy(busy);
}

bool FormLdChk(const std::string& name, int16_t mode) {
    try {
        if (!g_windows) return false;
        const int index = g_windows->find(name);
        if (index < 0) return false;
        // The result stays true after the unload: it tells that the window was found, not that it
        // is still loaded.
        if (mode == 1) g_windows->unload(index);
        return true;
    } catch (const std::exception& e) {
        LogProcError("FormLdChk", e.what());
    } catch (...) {
        LogProcError("FormLdChk", "unknown error");
    }
    return false;
}

}  // namespace kestrova
