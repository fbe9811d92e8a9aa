/*
 * Walks the IPAT site through a browser to log in, fill the grid with meetings and sales, and read
 * the balance into IpatInfo. The steps depend on their order, as each works on the page the one
 * before it left. Inside a step, helpers report trouble by throwing, and RunStep turns that into
 * the result, the message and the log line. IpatErrCode is a second signal beside the result: a
 * step can succeed and still set it, so LogIn tests both.
 */
#include "ipat/IpatDriver.h"

#include "core/Globals.h"
#include "core/Options.h"
#include "core/SiteHosts.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "ipat/IpatPages.h"
#include "ipat/IpatScripts.h"

namespace kestrova {

namespace {

constexpr const char* kType = "frmIpatBr:";

// Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, shown as "2 s".
std::string seconds(int ms) { return std::to_string((ms + 999) / 1000) + " s"; }

}  // namespace

IpatDriver::IpatDriver(IpatBrowser& browser, Timeouts timeouts)
    : m_browser(browser),
      m_timeouts(timeouts),
      m_inetId(IpatInetId),
      m_kanyuNo(IpatKanyuNo),
      m_anNo(IpatAnNo),
      m_parsNo(IpatParsNo) {
    // A bad site address does not stop the driver from being made. The reason is kept and thrown
    // by SiteAddress, so that it surfaces as an ordinary step failure.
    try {
        m_base = SiteBaseUrl(HostSite::Ipat, "https");
        m_origin = OriginOf(m_base);
    } catch (const std::exception& e) {
        m_base.clear();
        m_baseError = e.what();
    }
}

void IpatDriver::RunStep(const char* name, int16_t& result, const std::function<void()>& body) {
    AppLog.InfoLog(std::string(kType) + name);
    result = 0;
    // The order of the handlers matters, as WindowGone and StepRefusal are also std::exceptions:
    // caught by the last one, a closed window would bring up a box and a refusal would lose its
    // text.
    try {
        body();
        result = -1;
    } catch (const WindowGone& e) {
        AppLog.ErrorLog(std::string(kType) + name + "<<" + e.what() + ">>");
    } catch (const StepRefusal& e) {
        FailStep(name, &e.text, e.what());
    } catch (const std::exception& e) {
        FailStep(name, nullptr, e.what());
    }
}

void IpatDriver::FailStep(const char* name, const std::string* refusal, const std::string& description) {
    // Without a refusal, a message already in IpatErrMsg is kept and shown; the default only fills
    // an empty one.
    if (refusal) IpatErrMsg = *refusal;
    if (IpatErrMsg.empty()) IpatErrMsg = ipat_text::kDefaultError;
    ShowBox(IpatErrMsg);
    AppLog.ErrorLog(std::string(kType) + name + "<<" + description + ">>");
}

void IpatDriver::ShowBox(const std::string& text) {
    if (m_boxes)
        m_boxes(text);
    else
        MsgInfo(text);
}

void IpatDriver::CheckAlive() {
    if (m_alive && !m_alive()) throw WindowGone();
}

void IpatDriver::BrWait(LoadOutcome outcome, const std::string& what) {
    // Tested before the outcome, so that a window closed during the wait is not reported as a
    // failed load.
    CheckAlive();
    switch (outcome) {
        case LoadOutcome::Loaded: return;
        case LoadOutcome::TimedOut:
            throw StepError(what + " did not finish loading within " + seconds(m_timeouts.pageMs));
        case LoadOutcome::Failed: throw StepError(what + " could not be loaded");
        case LoadOutcome::NoNavigation: throw StepError(what + " was not started");
    }
}

void IpatDriver::Navigate(const std::string& url) {
    AppLog.InfoLog(std::string(kType) + "BrWait");
    BrWait(m_browser.navigate(url, m_timeouts.pageMs), "the page");
}

void IpatDriver::SubmitAndWait(const IpatScript& script) {
    ScriptValue returned;
    AppLog.InfoLog(std::string(kType) + "BrWait");
    const LoadOutcome outcome = m_browser.runAndWait(script, m_timeouts.pageMs, &returned);
    CheckAlive();
    if (outcome == LoadOutcome::NoNavigation) {
        // The script tells why it started nothing: "origin", "missing:" and the element's name, or
        // a map with an error. "missing:Form1" becomes "the page has no Form1", the prefix being 8
        // characters long.
        const std::string why = returned.str();
        if (why == "origin")
            throw StepRefusal(ipat_text::kForeignPage,
                              "the page or its form is not on the IPAT site " + m_origin + " (" + script.name + ")");
        if (why.rfind("missing:", 0) == 0) throw StepError("the page has no " + why.substr(8) + " (" + script.name + ")");
        // str() is empty for a map, so a script's exception passes the two tests above and is
        // picked up here.
        const std::string error = returned.at("error").str();
        if (!error.empty()) throw StepError("the page script " + script.name + " failed: " + error);
        throw StepError("the page script " + script.name + " did not run");
    }
    BrWait(outcome, "the page after " + script.name);
}

ScriptValue IpatDriver::Read(const IpatScript& script) {
    const auto value = m_browser.run(script, m_timeouts.scriptMs);
    CheckAlive();
    if (!value) throw StepError("the page script " + script.name + " gave no answer");
    const std::string error = value->at("error").str();
    if (!error.empty()) throw StepError("the page script " + script.name + " failed: " + error);
    return *value;
}

void IpatDriver::ReadPageBody() {
    // Cleared first, so that a failed read does not leave the previous page's HTML to be taken for
    // this one's.
    m_pageBody.clear();
    m_pageBody = Read(ipat_script::PageBody()).str();
}

std::string IpatDriver::SiteAddress(const std::string& path) const {
    if (m_base.empty()) throw StepError(m_baseError.empty() ? "no IPAT site is configured" : m_baseError);
    return m_base + path;
}

void IpatDriver::CheckPageOrigin() {
    const std::string page = OriginOf(m_browser.currentUrl());
    // An empty configured origin is refused on its own, as it would otherwise equal the empty
    // origin of a page without one.
    if (m_origin.empty() || page != m_origin)
        throw StepRefusal(ipat_text::kForeignPage, "the page " + page + " is not on the IPAT site " + m_origin);
}

void IpatDriver::IpatInit(int16_t& result) {
    RunStep("IpatInit", result, [&] {
        IpatErrCode = 0;
        Navigate(SiteAddress("/"));
        ReadPageBody();
        // A closed site is no failure of the step: the result is still -1 and no box appears, but
        // the code makes LogIn stop.
        if (m_pageBody.find(ipat_text::kClosed) != std::string::npos) IpatErrCode = 1;
    });
}

void IpatDriver::IpatINET(int16_t& result) {
    RunStep("IpatINET", result, [&] {
        // The page is checked before a script carrying the INET-ID is run in it.
        CheckPageOrigin();
        SubmitAndWait(ipat_script::FillAndSubmit("IpatINET", "Form1", "inetid", m_inetId, SiteAddress("/pw_080_i.cgi"),
                                                 m_origin, true));
        ReadPageBody();
        // The text searched for in the page also serves as the message shown to the user.
        if (m_pageBody.find(ipat_text::kWrongInetId) != std::string::npos)
            throw StepRefusal(ipat_text::kWrongInetId, "");
    });
}

void IpatDriver::IpatLOGIN(int16_t& result) {
    RunStep("IpatLOGIN", result, [&] {
        IpatErrCode = 0;
        CheckPageOrigin();
        SubmitAndWait(ipat_script::Login(m_kanyuNo, m_anNo, m_parsNo, m_origin));
        ReadPageBody();
        switch (ClassifyLogin(m_pageBody)) {
            case LoginAnswer::Notice:
                // The notice stands between the log-in and the top page, so its own form is
                // submitted and the body read again; PageBody then holds the page after it.
                SubmitAndWait(ipat_script::SubmitOwnAction("IpatLOGIN:notice", "Form1", m_origin));
                ReadPageBody();
                break;
            case LoginAnswer::WrongNumbers:
                // Set before the throw, which skips the rest of the body, so the caller finds both
                // the code and the failed result.
                IpatErrCode = 2;
                throw StepRefusal(ipat_text::kWrongNumbers, "");
            case LoginAnswer::APatHours:
                IpatErrCode = 3;
                throw StepRefusal(ipat_text::kAPatMessage, "");
            case LoginAnswer::Other: break;
        }
        // Reached after a notice or an ordinary answer. The value returned is not used, but a
        // script that fails or gives no answer still fails the log-in.
        Read(ipat_script::ClickTodayTab());
    });
}

void IpatDriver::KaisaiInfo(Grid& InGrid, int16_t& result) {
    AppLog.InfoLog(std::string(kType) + "KaisaiInfo");
    result = 0;
    // Handled here and not by RunStep, so a failure brings up no box and leaves IpatErrMsg alone.
    try {
        const ScriptValue snapshot = Read(ipat_script::TopPageSnapshot());
        std::string error;
        if (!FillIpatInfoGrid(snapshot, InGrid, error)) throw StepError(error);
        result = -1;
    } catch (const std::exception& e) {
        // Only logged: the side panel shows what the grid holds.
        InGrid.setRedraw(true);
        AppLog.ErrorLog(std::string(kType) + "KaisaiInfo<<" + e.what() + ">>");
    }
}

void IpatDriver::IpatZandaka(int16_t& result) {
    RunStep("IpatZandaka", result, [&] {
        // The balance lies two submits away: FORM6 is looked for only once the page that FORM0
        // leads to has loaded.
        SubmitAndWait(ipat_script::FillAndSubmit("IpatZandaka:FORM0", "FORM0", "", "", SiteAddress("/pw_090_i.cgi"),
                                                 m_origin, false));
        SubmitAndWait(ipat_script::FillAndSubmit("IpatZandaka:FORM6", "FORM6", "", "", SiteAddress("/pw_100_i.cgi"),
                                                 m_origin, false));
        const ScriptValue tables = Read(ipat_script::BalanceSnapshot());
        std::string error;
        if (!FillBalance(tables, IpatInfo, error)) throw StepError(error);
    });
}

bool IpatDriver::LogIn() {
    int16_t ok = 0;
    IpatInit(ok);
    // Success is -1, so !ok means a failed step; the code catches a closed site, where the step
    // itself succeeded.
    if (!ok || IpatErrCode != 0) return false;
    IpatINET(ok);
    if (!ok) return false;
    IpatLOGIN(ok);
    return ok && IpatErrCode == 0;
}

void IpatDriver::GetIPATInfo(Grid& InGrid) {
    AppLog.InfoLog(std::string(kType) + "GetIPATInfo");
    // Taken before IpatErrMsg is cleared, so a refused call does not wipe the message of the run
    // in progress. The mark is given back on every return below.
    IpatBusyScope busy;
    if (!busy.acquired()) {
        AppLog.WarnLog(std::string(kType) + "GetIPATInfo: refused while another IPAT run is in progress");
        return;
    }
    // The steps catch their own failures; this catches what escapes them, such as an exception
    // thrown while a failing step shows its box.
    try {
        IpatErrMsg.clear();
        if (!LogIn()) return;
        int16_t ok = 0;
        KaisaiInfo(InGrid, ok);
        // Without the meetings the balance is not asked for, and IpatInfo is left as it was.
        if (!ok) return;
        IpatZandaka(ok);
    } catch (const std::exception& e) {
        AppLog.ErrorLog(std::string(kType) + "GetIPATInfo<<" + e.what() + ">>");
    }
}

}  // namespace kestrova
