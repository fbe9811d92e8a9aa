#include "ui/ipat/QtIpatBrowser.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <memory>

#include "core/SsLogging.h"
#include "ui/common/StackedRun.h"

namespace kestrova {

// The page: captures the dialogs of the pages, refuses new windows, and logs console messages
// without their text (a page may echo what was typed into it). A console line of the program's
// own scripts that starts with the page's mark prefix (random, so a page cannot guess it) is a
// progress mark: it is kept as the mark of the dialogs that follow, and not logged. Lines and
// dialogs of one document reach the page in the order the document sent them.
class IpatWebPage : public QWebEnginePage {
public:
    IpatWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
            AppLog.ErrorLog("frmIpatBr: a certificate error of " + error.url().host().toStdString() + " was refused");
            auto copy = error;
            copy.rejectCertificate();
        });
    }
    std::vector<PageDialog> dialogs;
    long mark = -1;
    const QString markPrefix = QStringLiteral("kestrova-mark-%1-%2:")
                                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));

protected:
    void javaScriptAlert(const QUrl&, const QString& msg) override { capture("alert", msg); }
    bool javaScriptConfirm(const QUrl&, const QString& msg) override {
        capture("confirm", msg);
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*) override {
        capture("prompt", msg);
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString&) override {
        if (message.startsWith(markPrefix)) {
            bool ok = false;
            const long n = message.mid(markPrefix.size()).toLong(&ok);
            if (ok) {
                mark = n;
                return;
            }
        }
        AppLog.DebugLog("frmIpatBr: page console message (level " + std::to_string(static_cast<int>(level)) +
                        ", line " + std::to_string(line) + ")");
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        AppLog.WarnLog("frmIpatBr: a page asked for a new window; refused");
        return nullptr;
    }

private:
    void capture(const char* kind, const QString& msg) {
        AppLog.InfoLog(std::string("frmIpatBr: the page showed a ") + kind + " box (not shown)");
        dialogs.push_back({msg.toStdString(), mark});
    }
};

namespace {

ScriptValue toScriptValue(const QVariant& v) {
    ScriptValue out;
    if (!v.isValid() || v.isNull()) return out;
    switch (v.typeId()) {
        case QMetaType::Bool: return ScriptValue::makeBool(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double: return ScriptValue::makeNumber(v.toDouble());
        case QMetaType::QString: return ScriptValue::makeString(v.toString().toStdString());
        case QMetaType::QVariantList: {
            out.kind = ScriptValue::Kind::List;
            for (const QVariant& item : v.toList()) out.list.push_back(toScriptValue(item));
            return out;
        }
        case QMetaType::QVariantMap: {
            out.kind = ScriptValue::Kind::Map;
            const QVariantMap map = v.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) out.map[it.key().toStdString()] = toScriptValue(it.value());
            return out;
        }
        default: return ScriptValue::makeString(v.toString().toStdString());
    }
}

// Wraps a script body so that an exception comes back as {error: name} and nothing else of it.
QString wrapped(const IpatScript& script) {
    return QStringLiteral("(function () { try {\n") + QString::fromStdString(script.source) +
           QStringLiteral("\n} catch (e) { return { error: String((e && e.name) || 'Error') }; } })()");
}

}  // namespace

QtIpatBrowser::QtIpatBrowser(QObject* parent) : QObject(parent) {
    m_profile = new QWebEngineProfile(this);  // no storage name: off the record
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_page = new IpatWebPage(m_profile, this);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
}

QtIpatBrowser::~QtIpatBrowser() {
    // The page goes before its profile.
    delete m_page.data();
}

QWebEnginePage* QtIpatBrowser::page() const { return m_page.data(); }

LoadOutcome QtIpatBrowser::waitForLoad(const std::function<void(std::function<void(bool)>)>& start, int timeoutMs) {
    if (!m_page) return LoadOutcome::Failed;
    // The program ends: nothing more is sent to the site, and the wait ends as a time-out.
    if (RunCutShort()) return LoadOutcome::TimedOut;
    struct State {
        bool started = true;    // false once the starter said it started nothing
        bool decided = false;   // the starter has answered
        bool loading = false;   // a load began during this wait
        bool finished = false;  // a page finished loading
        bool ok = false;
    };
    auto state = std::make_shared<State>();
    // Woken by the page's signals, the script's answer or the time-out; each handler holds only
    // the shared state and the wait's own shared part, so a late one touches nothing gone.
    auto wait = std::make_shared<StackedWait>();
    QObject context;
    QPointer<IpatWebPage> page(m_page);
    // Only a load that began during this wait ends it (not the late end of a stopped one).
    connect(m_page, &QWebEnginePage::loadStarted, &context, [state] { state->loading = true; });
    connect(m_page, &QWebEnginePage::loadFinished, &context, [state, page, wait](bool ok) {
        if (!state->loading || !page || page->url().toString() == QStringLiteral("about:blank")) return;
        state->finished = true;
        state->ok = ok;
        if (state->decided) wait->wake();
    });
    connect(m_page, &QObject::destroyed, &context, [wait] { wait->wake(); });
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &context, [wait] { wait->wake(); });
    timer.start(timeoutMs);
    start([state, weak = std::weak_ptr<StackedWait>(wait)](bool started) {
        state->decided = true;
        state->started = started;
        if (auto w = weak.lock(); w && (!started || state->finished)) w->wake();
    });
    if (!(state->decided && (!state->started || state->finished))) wait->exec();
    timer.stop();
    if (!page) return LoadOutcome::Failed;
    if (state->decided && !state->started) return LoadOutcome::NoNavigation;
    if (!state->finished) {
        m_page->triggerAction(QWebEnginePage::Stop);
        return LoadOutcome::TimedOut;
    }
    return state->ok ? LoadOutcome::Loaded : LoadOutcome::Failed;
}

LoadOutcome QtIpatBrowser::navigate(const std::string& url, int timeoutMs) {
    return waitForLoad(
        [this, url](std::function<void(bool)> started) {
            m_page->load(QUrl(QString::fromStdString(url)));
            started(true);
        },
        timeoutMs);
}

LoadOutcome QtIpatBrowser::runAndWait(const IpatScript& script, int timeoutMs, ScriptValue* returned) {
    AppLog.DebugLog("frmIpatBr: page script " + script.name);
    auto value = std::make_shared<ScriptValue>();
    const LoadOutcome outcome = waitForLoad(
        [this, &script, value](std::function<void(bool)> started) {
            m_page->runJavaScript(wrapped(script), QWebEngineScript::ApplicationWorld,
                                  [value, started](const QVariant& result) {
                                      *value = toScriptValue(result);
                                      started(value->isTrue());
                                  });
        },
        timeoutMs);
    if (returned) *returned = *value;
    return outcome;
}

std::optional<ScriptValue> QtIpatBrowser::run(const IpatScript& script, int timeoutMs) {
    AppLog.DebugLog("frmIpatBr: page script " + script.name);
    if (!m_page || RunCutShort()) return std::nullopt;
    struct State {
        bool done = false;
        ScriptValue value;
    };
    auto state = std::make_shared<State>();
    auto wait = std::make_shared<StackedWait>();
    QObject context;
    connect(m_page, &QObject::destroyed, &context, [wait] { wait->wake(); });
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &context, [wait] { wait->wake(); });
    timer.start(timeoutMs);
    m_page->runJavaScript(wrapped(script), QWebEngineScript::ApplicationWorld,
                          [state, weak = std::weak_ptr<StackedWait>(wait)](const QVariant& r) {
                              state->done = true;
                              state->value = toScriptValue(r);
                              if (auto w = weak.lock()) w->wake();
                          });
    if (!state->done) wait->exec();
    timer.stop();
    if (!state->done) return std::nullopt;
    return state->value;
}

std::string QtIpatBrowser::currentUrl() { return m_page ? m_page->url().toString().toStdString() : std::string(); }

std::vector<std::string> QtIpatBrowser::takeDialogs() {
    std::vector<std::string> out;
    for (auto& d : takeMarkedDialogs()) out.push_back(std::move(d.text));
    return out;
}

std::string QtIpatBrowser::markPrefix() { return m_page ? m_page->markPrefix.toStdString() : std::string(); }

std::vector<PageDialog> QtIpatBrowser::takeMarkedDialogs() {
    if (!m_page) return {};
    std::vector<PageDialog> out;
    out.swap(m_page->dialogs);
    m_page->mark = -1;
    return out;
}

void QtIpatBrowser::stop() {
    if (m_page) m_page->triggerAction(QWebEnginePage::Stop);
}

void QtIpatBrowser::showForUser() {
    if (m_show) m_show();
}

}  // namespace kestrova
