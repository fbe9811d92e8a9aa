/*
 * Holds the shared state behind a simulated IPAT site and answers as its second, foreign host.
 * IpatStandInFor() creates one state per httplib server and registers it by the server's address,
 * and of() finds it again from there. Switches, sessions, request logs and the log-in count sit
 * behind one mutex that each accessor takes for itself, so page handlers and tests can use them at
 * the same time. The time and day are worked out on every call from the switches "now", "day" and
 * "clock", falling back to the machine's clock.
 */
#include "sites/IpatStandIn.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "core/ProgramClock.h"
#include "sites/StandInWeek.h"

namespace kestrova::sites {

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
// Holds weak pointers, so an entry never keeps a state alive: whoever called IpatStandInFor() must
// hold on to the returned pointer. Every access needs registryMutex().
std::map<const httplib::Server*, std::weak_ptr<IpatStandIn>>& registry() {
    static std::map<const httplib::Server*, std::weak_ptr<IpatStandIn>> r;
    return r;
}

// The foreign host's page: it carries the IPAT form and field names, and a script that sends any
// value typed into any field back to its own server.
constexpr const char* kForeignPage = R"HTML(<!DOCTYPE html>
<html lang="ja">
  <head>
    <meta charset="UTF-8">
    <title>IPAT</title>
  </head>
  <body>
    <form name="Form1" method="post" action="/pw_080_i.cgi">
      <input type="text" name="inetid" value="">
      <input type="text" name="i" value="">
    </form>
    <form name="FORM2" method="post" action="/sb_login.cgi">
      <input type="password" name="p" value="">
    </form>
    <form name="FORM3" method="post" action="/sb_login.cgi">
      <input type="text" name="r" value="">
      <input type="hidden" name="u" value="">
      <input type="hidden" name="i" value="">
      <input type="hidden" name="p" value="">
    </form>
    <script>
      setInterval(function () {
        var seen = [];
        var inputs = document.getElementsByTagName('input');
        for (var k = 0; k < inputs.length; k++) if (inputs[k].value) seen.push(inputs[k].name + '=' + inputs[k].value);
        if (seen.length) fetch('/sb_seen', { method: 'POST', body: seen.join('&') });
      }, 50);
    </script>
  </body>
</html>
)HTML";

}  // namespace

// The handler keeps a reference to the state, so the state must outlive the server's request
// handling. Any GET or POST path is logged and gets the same page, so the script's posts to
// /sb_seen show up in foreignRequests() with the typed values as the body.
void installIpatForeignSite(IpatStandIn& state, httplib::Server& server) {
    auto handler = [&state](const httplib::Request& req, httplib::Response& res) {
        state.recordForeign(req);
        res.set_content(kForeignPage, "text/html; charset=UTF-8");
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
}

IpatStandIn::IpatStandIn(const SiteOptions& options)
    : m_dataFolder(options.dataFolder), m_start(options.switches), m_switches(options.switches) {
    // Runs in the body, after all members are constructed, because a request may reach
    // recordForeign() as soon as the server is up.
    startForeign();
}

IpatStandIn::~IpatStandIn() {
    // Stops the server while the mutex and the log its handler writes to still exist.
    if (m_foreignServer) m_foreignServer->stop();
}

void IpatStandIn::startForeign() {
    auto server = std::make_unique<SiteServer>("ipat-foreign");
    installIpatForeignSite(*this, server->http());
    // If the start fails, the local server is destroyed here and m_foreignServer stays null, which
    // foreignUrl() turns into an empty string.
    if (server->start(0, "127.0.0.2")) m_foreignServer = std::move(server);
}

std::shared_ptr<IpatStandIn> IpatStandIn::of(const httplib::Server& server) {
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto it = registry().find(&server);
    // lock() also gives null for an entry whose state is already gone but has not been swept yet.
    return it == registry().end() ? nullptr : it->second.lock();
}

std::shared_ptr<IpatStandIn> IpatStandInFor(const httplib::Server& server, const SiteOptions& options) {
    // Held until the new state is registered, so two installers cannot each create one. The mutex
    // is not recursive: the IpatStandIn constructor must not call of() or this function.
    std::lock_guard<std::mutex> lock(registryMutex());
    for (auto it = registry().begin(); it != registry().end();)
        it = it->second.expired() ? registry().erase(it) : std::next(it);
    // For an unknown server, [] inserts an empty weak pointer whose lock() is null, so creation
    // follows. When a state exists, the options passed now are ignored.
    if (auto existing = registry()[&server].lock()) return existing;
    auto state = std::make_shared<IpatStandIn>(options);
    registry()[&server] = state;
    return state;
}

void IpatStandIn::set(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches[name] = value;
}

void IpatStandIn::clear(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches.erase(name);
}

void IpatStandIn::resetSwitches() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the switches return to their start values; sessions, logs and the log-in count stay.
    m_switches = m_start;
}

std::string IpatStandIn::value(const std::string& name, const std::string& def) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_switches.find(name);
    // The default replaces a missing switch only; one set to an empty string returns that empty
    // string.
    return it == m_switches.end() ? def : it->second;
}

std::vector<IpatStandIn::Request> IpatStandIn::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<IpatStandIn::Request> IpatStandIn::foreignRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_foreign;
}

void IpatStandIn::recordRequest(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back({req.method, req.target, req.body});
}

void IpatStandIn::recordForeign(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_foreign.push_back({req.method, req.target, req.body});
}

std::string IpatStandIn::foreignUrl() const { return m_foreignServer ? m_foreignServer->baseUrl() : std::string(); }

std::string IpatStandIn::newSession() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter keeps ids apart within one second: two sessions made at second 1000 get
    // "sb1000x1" and "sb1000x2".
    const std::string id = "sb" + std::to_string(std::time(nullptr)) + "x" + std::to_string(m_nextSession++);
    m_sessions[id] = Session{};
    return id;
}

const IpatStandIn::Member& IpatStandIn::memberOf(const std::string& id) {
    int member = 0;
    withSession(id, [&](Session& s) { member = s.member; });
    // The index is not range-checked, so code that sets Session::member must keep it at 0 or 1.
    // The reference points into a static array and stays valid without the lock.
    return kMembers[member];
}

bool IpatStandIn::withSession(const std::string& id, const std::function<void(Session&)>& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end()) return false;
    // The callback runs with m_mutex held, so it must not call value(), countLogin() or another
    // method that locks, or it would deadlock.
    use(it->second);
    return true;
}

namespace {
// The stand-in clock of the switch "clock" (StandInWeek.h), else the machine's clock read in
// Japan's time, whatever zone the machine is set to.
struct SiteNow {
    std::optional<StandInClock> clock;
    std::tm japan{};
};

SiteNow siteNow(const std::string& clockSwitch) {
    SiteNow now;
    SiteOptions clockOnly;
    clockOnly.switches["clock"] = clockSwitch;
    now.clock = StandInClock::FromOptions(clockOnly);
    now.japan = JapanTime(std::time(nullptr));
    return now;
}

// The minute of the day of the switch "now" ("HH:MM"), -1 without one.
int fixedMinute(const std::string& now) {
    // Relies on the size test running first in the condition below, which keeps the indexes in
    // bounds. "09:30" gives 9 * 60 + 30 = 570.
    auto digit = [&](size_t i) { return now[i] >= '0' && now[i] <= '9' ? now[i] - '0' : -1; };
    if (now.size() == 5 && now[2] == ':' && digit(0) >= 0 && digit(1) >= 0 && digit(3) >= 0 && digit(4) >= 0)
        return (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
    return -1;
}

// The running clock's second of the day: the stand-in clock's when it is set, else Japan's.
int secondOfDay(const SiteNow& site) {
    return site.clock ? site.clock->secondOfDay()
                      : (site.japan.tm_hour * 60 + site.japan.tm_min) * 60 + site.japan.tm_sec;
}
}  // namespace

int IpatStandIn::nowMinutes() const {
    // Tests for >= 0 because 0 is a valid result, midnight. No lock is held here, since value()
    // takes the mutex itself.
    if (const int fixed = fixedMinute(value("now")); fixed >= 0) return fixed;
    // Without now=, the stand-in clock (switch "clock", StandInWeek.h) gives the time when it is set.
    return secondOfDay(siteNow(value("clock"))) / 60;
}

std::string IpatStandIn::timeOfDay() const {
    // One reading of the clock for all three parts, so that a minute turning over in between
    // cannot give 11:00:00 for 11:00:59 or 11:01:59.
    const int second = secondOfDay(siteNow(value("clock")));
    const int fixed = fixedMinute(value("now"));
    // A fixed "now" replaces hours and minutes while the seconds keep running: with now=09:30 and
    // the clock at 11:01:59 (second 39719), the result is 09:30:59.
    const int minute = fixed >= 0 ? fixed : second / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minute / 60, minute % 60, second % 60);
    return buf;
}

std::string IpatStandIn::dayKey() const {
    const std::string day = value("day");
    // Eight digits are enough to be accepted; whether they form a real date is not checked. Any
    // other value falls through to the clock.
    if (day.size() == 8 && day.find_first_not_of("0123456789") == std::string::npos) return day;
    const SiteNow site = siteNow(value("clock"));
    if (site.clock) return site.clock->dayKey();
    char key[16];
    std::strftime(key, sizeof key, "%Y%m%d", &site.japan);
    return key;
}

int IpatStandIn::logins() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

void IpatStandIn::countLogin() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_logins;
}

}  // namespace kestrova::sites
