#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// Seams between the UI-free layers and the windows. core declares them; the UI layer installs
// Qt implementations at start-up; tests install scripted ones (ScriptedMessageBox…).

// Message box styles and results as the program uses them (the Windows numbers).
namespace mb {
constexpr int kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4;
constexpr int kIconStop = 16, kIconQuestion = 32, kIconExclamation = 48, kIconInformation = 64;
constexpr int kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7;
// Added to a style: the box reports its dismissal (Esc, its close box) as kResultDismissed instead
// of the result of its Cancel (or No, or only) button. For questions whose Cancel destroys something.
constexpr int kReportDismissal = 0x10000;
constexpr int kResultDismissed = 0;
// The result of the box's Cancel button, else of its No button, else OK.
int CancelResult(int style);
// What a box of this style returns when it is dismissed: kResultDismissed with kReportDismissal,
// else CancelResult.
int DismissalResult(int style);
}  // namespace mb

// Shows one modal box and returns the button pressed (mb::kResult…); a box dismissed without a
// button (Esc, its close box) returns mb::DismissalResult(style).
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const std::string& text, const std::string& title, int style) = 0;
};

// The mouse pointer: busy (hourglass) or normal, then let waiting window events run once.
class PointerService {
public:
    virtual ~PointerService() = default;
    virtual void setBusy(bool busy) = 0;
    virtual void processEvents() = 0;
};

// The application's list of loaded windows, in load order, by design name ("frmKaime").
class WindowRegistry {
public:
    virtual ~WindowRegistry() = default;
    // Index of the first loaded window with exactly this name, or -1.
    virtual int find(const std::string& name) = 0;
    // Unloads (closes) the window at that index.
    virtual void unload(int index) = 0;
};

// Installs a service (nullptr removes it). The caller keeps ownership; the object must outlive
// its installation.
void SetMessageBoxService(MessageBoxService* service);
void SetPointerService(PointerService* service);
void SetWindowRegistry(WindowRegistry* registry);
MessageBoxService* CurrentMessageBoxService();

// The run-time error shown by MsgError.
struct ErrorInfo {
    int64_t number = 0;
    std::string description;
    std::string source;
};

// The product name: the title of every box whose title is empty.
inline constexpr const char* kProductName = "Kestrova";

// Information box: OK, or OK and Cancel. Returns 1 (OK) or 2 (Cancel).
int MsgInfo(const std::string& message, const std::string& title = "", bool withCancel = false);
// Question box: Yes/No, or Yes/No/Cancel. Returns 6, 7 or 2.
int MsgQuestion(const std::string& message, const std::string& title = "", bool withCancel = false);
// Question box with Yes, No and Cancel whose dismissal (Esc, its close box) is not Cancel: returns
// 6, 7, 2, or mb::kResultDismissed when the box was dismissed without a button.
int MsgQuestionOrDismiss(const std::string& message, const std::string& title = "");
// Error box (stop icon, OK). With an error whose number is not 0 the details follow the message.
void MsgError(const std::string& message, const ErrorInfo* error = nullptr, const std::string& title = "");
// Warning box (exclamation icon, OK): the start-up and vendor page readers report their failures so.
void MsgWarning(const std::string& message, const std::string& title = "");

// The text MsgError shows.
std::string MsgErrorText(const std::string& message, const ErrorInfo* error);

// Lets waiting window events run once (clicks, timer ticks); nothing without a window system.
void DoEvents();

// 0: hourglass; any other value: the normal pointer. Then waiting window events run once, unless
// an EventsHeldForSetUp is alive.
void SetMousePointer(int16_t mode);

// While alive, SetMousePointer only sets the pointer: a window being set up, whose steps call it,
// runs no window event between them (nothing of it is painted or clicked half set up meanwhile).
class EventsHeldForSetUp {
public:
    EventsHeldForSetUp();
    ~EventsHeldForSetUp();
    EventsHeldForSetUp(const EventsHeldForSetUp&) = delete;
    EventsHeldForSetUp& operator=(const EventsHeldForSetUp&) = delete;
};

// True when a loaded window has exactly this name; mode 1 closes the first such window.
bool FormLdChk(const std::string& name, int16_t mode);

}  // namespace kestrova
