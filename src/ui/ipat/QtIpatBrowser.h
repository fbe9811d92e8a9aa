#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ipat/IpatBrowser.h"

class QWebEngineProfile;
class QWebEnginePage;

namespace kestrova {

class IpatWebPage;

// The IPAT browser on Qt WebEngine: one off-the-record profile of its own (its cookies live and
// die with it, nothing is kept on disk), page dialogs captured instead of shown, new windows and
// certificate errors refused, console messages of the pages never logged with their text.
// Waits end on the page's signal or a timer and keep the program live while a page loads: inside a
// run on its own stack (a vote, StackedRun.h) they hand the thread back to the program's loops,
// elsewhere they run a nested event loop.
class QtIpatBrowser : public QObject, public IpatBrowser {
    Q_OBJECT
public:
    explicit QtIpatBrowser(QObject* parent = nullptr);
    ~QtIpatBrowser() override;

    LoadOutcome navigate(const std::string& url, int timeoutMs) override;
    LoadOutcome runAndWait(const IpatScript& script, int timeoutMs, ScriptValue* returned = nullptr) override;
    std::optional<ScriptValue> run(const IpatScript& script, int timeoutMs) override;
    std::string currentUrl() override;
    std::vector<std::string> takeDialogs() override;
    std::string markPrefix() override;
    std::vector<PageDialog> takeMarkedDialogs() override;
    void showForUser() override;
    void stop() override;

    QWebEnginePage* page() const;
    // What showForUser does (the window holding the view shows itself).
    void setShowHandler(std::function<void()> show) { m_show = std::move(show); }

private:
    // Starts `start` and waits until a page other than about:blank finished loading. `start`
    // returns false when it started nothing (the wait then ends at once with NoNavigation).
    LoadOutcome waitForLoad(const std::function<void(std::function<void(bool)>)>& start, int timeoutMs);

    QWebEngineProfile* m_profile = nullptr;
    QPointer<IpatWebPage> m_page;
    std::function<void()> m_show;
};

}  // namespace kestrova
