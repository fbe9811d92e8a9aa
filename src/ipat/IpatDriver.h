#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/Grid.h"
#include "ipat/IpatBrowser.h"

namespace kestrova {

// The IPAT steps over a browser: the log-in, the meeting, sales and balance information, and the
// information driver. Every step follows one convention: its result is -1 (success) or 0
// (failure) through the reference argument; a failing step sets IpatErrMsg (to the page's
// refusal, or the default text when it is empty), shows it in an information box, logs
// "frmIpatBr:<step><<description>>" at error level, and returns 0; the drivers only stop.
//
// The account (INET-ID, numbers, PIN) and the IPAT site's address are taken when the driver is
// made and used only from there. The account values go into page scripts only, never into a log
// line or a message, and only into pages and forms on the configured IPAT origin.
struct IpatTimeouts {
    int pageMs = 30000;    // one page load
    int scriptMs = 10000;  // one page script
};

class IpatDriver {
public:
    using Timeouts = IpatTimeouts;

    explicit IpatDriver(IpatBrowser& browser, Timeouts timeouts = IpatTimeouts());
    virtual ~IpatDriver() = default;
    IpatDriver(const IpatDriver&) = delete;
    IpatDriver& operator=(const IpatDriver&) = delete;

    // Asked after every wait: false when the window that holds the browser has gone meanwhile;
    // the running step then ends with failure (logged, no box) and touches nothing more.
    void setAliveCheck(std::function<bool()> alive) { m_alive = std::move(alive); }
    // Where a failing step's box goes; empty (the default): shown at once.
    void setBoxes(std::function<void(const std::string&)> boxes) { m_boxes = std::move(boxes); }

    // Logs in and reads the meetings and sales into `InGrid` (one row of 15 columns when called)
    // and the balance into IpatInfo. IpatErrMsg is cleared first. Refused at once (logged, the grid
    // untouched) while another IPAT driver runs. The caller unloads the window afterwards.
    void GetIPATInfo(Grid& InGrid);

    // The steps.
    void IpatInit(int16_t& result);
    void IpatINET(int16_t& result);
    void IpatLOGIN(int16_t& result);
    void KaisaiInfo(Grid& InGrid, int16_t& result);
    void IpatZandaka(int16_t& result);

    // The body HTML of the last page a step read.
    const std::string& PageBody() const { return m_pageBody; }
    // The configured IPAT origin ("https://host" or the stand-in's "http://127.0.0.1:port").
    const std::string& Origin() const { return m_origin; }

protected:
    // The entry page, the INET-ID and the log-in; false when one failed or IpatErrCode is set.
    bool LogIn();

    // A run-time failure of a step: IpatErrMsg stays as it is.
    struct StepError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // A refusal: IpatErrMsg becomes `message`; `description` goes into the error line.
    struct StepRefusal : std::runtime_error {
        StepRefusal(std::string message, const std::string& description)
            : std::runtime_error(description), text(std::move(message)) {}
        std::string text;
    };
    // The window holding the browser has gone.
    struct WindowGone : std::runtime_error {
        WindowGone() : std::runtime_error("the IPAT window was closed during the wait") {}
    };

    // Runs one step body under the convention: logs "frmIpatBr:<name>" on entry, sets `result`.
    void RunStep(const char* name, int16_t& result, const std::function<void()>& body);
    // The failure path of the convention (also for steps outside RunStep).
    void FailStep(const char* name, const std::string* refusal, const std::string& description);

    // Loads an address; throws StepError on a time-out or a failed load.
    void Navigate(const std::string& url);
    // Runs a script that submits or clicks and waits for the page; throws StepRefusal when the
    // page or form is not on the IPAT origin, StepError when an element is missing, the script
    // fails or the page does not load in time.
    void SubmitAndWait(const IpatScript& script);
    // Runs a read script; throws StepError when it fails.
    ScriptValue Read(const IpatScript& script);
    // Re-reads PageBody from the current page.
    void ReadPageBody();
    // The configured site's address of a path ("/pw_080_i.cgi"); throws StepError without one.
    std::string SiteAddress(const std::string& path) const;
    // Throws StepRefusal unless the page shown is on the IPAT origin.
    void CheckPageOrigin();
    void CheckAlive();

    // Shows a failing step's box, or hands it to the box sink.
    void ShowBox(const std::string& text);

    IpatBrowser& m_browser;
    Timeouts m_timeouts;
    std::function<void(const std::string&)> m_boxes;

    // The account as it was when the driver was made.
    std::string m_inetId, m_kanyuNo, m_anNo, m_parsNo;

private:
    void BrWait(LoadOutcome outcome, const std::string& what);

    std::function<bool()> m_alive;
    std::string m_base;       // "scheme://authority" of the IPAT site, "" when not configured
    std::string m_baseError;  // why it is not
    std::string m_origin;
    std::string m_pageBody;
};

}  // namespace kestrova
