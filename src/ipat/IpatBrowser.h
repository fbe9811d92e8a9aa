#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// What a page script returned: null, a bool, a number, a text, a list or a map (a JavaScript
// object), as the browser hands them back.
struct ScriptValue {
    enum class Kind { Null, Bool, Number, String, List, Map };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<ScriptValue> list;
    std::map<std::string, ScriptValue> map;

    static ScriptValue makeBool(bool b);
    static ScriptValue makeNumber(double n);
    static ScriptValue makeString(std::string s);

    bool isTrue() const { return kind == Kind::Bool && boolean; }
    // The text of a String value; "" for any other kind.
    const std::string& str() const;
    // A member of a map; a null value when missing or not a map.
    const ScriptValue& at(const std::string& key) const;
    // The items of a list; empty for any other kind.
    const std::vector<ScriptValue>& items() const { return list; }
};

// One page script. `name` is what the log may show; the source is never logged. A script that
// carries a secret (an account value) must not reach any log, console line or message.
struct IpatScript {
    std::string name;
    std::string source;  // the body of a function: it ends with a `return`
    bool carriesSecret = false;
};

// How a wait for a page ended.
enum class LoadOutcome {
    Loaded,        // a page other than about:blank finished loading
    TimedOut,      // nothing finished within the time-out
    Failed,        // the load failed (connection refused or dropped, page destroyed)
    NoNavigation,  // the script started nothing (it found nothing to submit or refused to)
};

// A message box a page tried to show, and the progress mark a script had logged last before it
// (-1 when none since the dialogs were last taken).
struct PageDialog {
    std::string text;
    long mark = -1;
};

// The browser the IPAT driver works through. Every wait has a time-out and keeps the program's
// events running. Scripts run isolated from the page's own scripts; a script's exception comes
// back as a map {"error": <exception name>}.
class IpatBrowser {
public:
    virtual ~IpatBrowser() = default;
    // Loads the address and waits until the page has finished loading.
    virtual LoadOutcome navigate(const std::string& url, int timeoutMs) = 0;
    // Runs a script that returns true when it started a navigation (a submit or a click), then
    // waits for the page it started. Any other return value gives NoNavigation and is left in
    // `returned` (when given), so the caller can tell why nothing was started.
    virtual LoadOutcome runAndWait(const IpatScript& script, int timeoutMs, ScriptValue* returned = nullptr) = 0;
    // Runs a script and returns its value; nothing on a time-out or when the page is gone.
    virtual std::optional<ScriptValue> run(const IpatScript& script, int timeoutMs) = 0;
    // The address of the page shown now.
    virtual std::string currentUrl() = 0;
    // The texts of the alert/confirm/prompt boxes the pages tried to show since the last call
    // (the boxes themselves are never shown; confirm and prompt are answered "cancel").
    virtual std::vector<std::string> takeDialogs() = 0;
    // What a script writes to the console, followed by a number, to mark its progress: a console
    // line of that form is a mark, never shown or logged. "" when this browser keeps no marks.
    virtual std::string markPrefix() { return {}; }
    // The dialogs as takeDialogs gives them, each with the mark in force when it came.
    virtual std::vector<PageDialog> takeMarkedDialogs() {
        std::vector<PageDialog> out;
        for (auto& text : takeDialogs()) out.push_back({std::move(text), -1});
        return out;
    }
    // Makes the page visible for the user to work on.
    virtual void showForUser() = 0;
    // Ends the load in progress, if any: its request is given up.
    virtual void stop() {}
};

}  // namespace kestrova
