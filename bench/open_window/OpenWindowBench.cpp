// Opening a race and ▶ to the next race as the program does them, measured to the screen: the
// main window's area with the meeting calendar, the stand-in vendor and JRA sites in this process
// on loopback, and the user's actions as the program runs them (the calendar's double-click,
// frmKaisai::Kaime_Loads; the bet window's ▶ button). Each action is timed from its start to the
// end of the last paint of the bet window's heading and horse table (the odds are in both), once
// no paint is pending. Beside it, a bare libcurl client makes the requests the program made for
// the same action (recorded by the stand-ins), one after another over one connection a host (kept
// between replays, as the program keeps its own) and all at once, alternating with the program in
// one run.
//   BM_WindowOpen  中山6R (18 runners) opened from the calendar, the bet window closed in between
//                  and the next one built ahead, as while a person picks the race
//   BM_WindowNext  ▶ from 中京1R through the day's races in start order, by the toolbar's button
// Counters (medians over the iterations): program_ms, chain_ms, atonce_ms, the medians of the
// pairs' ratios (ratio_chain, ratio_atonce) and how the program's time splits:
//   before_ms   the action until the odds dialog shows (the calendar closes and the bet window
//               built ahead takes the race; at ▶ the race left's purchase list is saved, its
//               ticks are written beside)
//   pages_ms    until the window thread first measures a text: the store takes the race card
//               (requests and parsing before it, together)
//   take_ms     until the odds dialog hides: the window sets itself up from the card and the win
//               odds while the other odds still come, and the store takes those (the workers
//               fitted their columns) once they are in
//   setup_ms    the rest of the set-up once every grid is in, and the window shown
//   paint_ms    until the last paint of the heading and the horse table has ended
//   wire_ms     the action until the stand-ins sent the last answer of the opening's pages
//   window_pages_ms  of the set-up, until the last of the pages the window reads itself (the
//               race's Orvel, Ravn line and last-minute pages, one after another) was sent
// Run under an X server with a real screen depth, so that painting is real:
//   xvfb-run -a -s '-screen 0 1600x1000x24' taskset -c 0,1 build/bench/kestrova_open_bench
// (taskset before xvfb-run pins the X server too). KESTROVA_OPEN_BENCH_TRACE=1 lists each action's
// requests with the time their answers were sent, and the bare chain's time for each.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BareReplay.h"
#include "app/KestrovaApplication.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "racedata/RaceDataGlobals.h"
#include "sites/SiteServer.h"
#include "ui/bet/BetWindowAhead.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/QtUiServices.h"
#include "ui/data/frmODDSGET.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmKaisai.h"

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;
double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr const char* kOpenKey = "2026032206020806";   // 中山6R, 18 runners
constexpr const char* kNextStart = "2026032207010401";  // 中京1R: ▶ from here in start order
constexpr auto kPaintLimit = std::chrono::seconds(20);

// --- what the stand-ins answered

struct Recorded : bench::BareRequest {
    Clock::time_point answered;
};
std::mutex g_recordMutex;
bool g_recording = false;
std::vector<Recorded> g_recorded;
std::map<int, std::string> g_siteBase;  // local port -> the site's base address

// Called once an answer has been written.
void installRecorder(httplib::Server& server, const sites::SiteOptions&) {
    server.set_logger([](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        if (!g_recording) return;
        g_recorded.push_back({bench::BareRequestOf(req, g_siteBase[req.local_port]), Clock::now()});
    });
}
const sites::RouteRegistration kVendorRecorder(sites::Site::VendorData, &installRecorder);
const sites::RouteRegistration kJraRecorder(sites::Site::Jra, &installRecorder);

// --- the program's side

// The program's text measurer, noting the first measurement on the window's thread once armed:
// in an opening the first is the store's column fit, which begins its take of the grids.
class NotingMeasurer : public QtTextMeasurer {
public:
    double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                     std::string_view text) override {
        note();
        return QtTextMeasurer::textWidth(fontName, fontSize, bold, italic, text);
    }
    void textWidths(std::string_view fontName, double fontSize, bool bold, bool italic,
                    const std::vector<std::string_view>& texts, std::vector<double>& widths) override {
        note();
        QtTextMeasurer::textWidths(fontName, fontSize, bold, italic, texts, widths);
    }
    // The window thread's first measuring after arm() (the openings' workers fit their own grids).
    void note() {
        if (std::this_thread::get_id() == m_windowThread && m_armed) {
            m_armed = false;
            m_first = Clock::now();
        }
    }
    void arm() {
        m_armed = true;
        m_first = {};
    }
    Clock::time_point first() const { return m_first; }

private:
    std::thread::id m_windowThread = std::this_thread::get_id();
    bool m_armed = false;
    Clock::time_point m_first{};
};

// The moments of one action.
struct Moments {
    Clock::time_point start, dialogShown, takeBegun, dialogClosed, returned;
    Clock::time_point lastPaint[2];  // the heading, the horse table
    Clock::time_point lastPageAnswer;    // the last of the opening's pages (before the dialog closed)
    Clock::time_point lastWindowAnswer;  // the last of the pages the window reads while it is set up
};

// Watches every event of the application during an action: the odds dialog's show and hide,
// every update and paint, and the end of each paint of the bet window's heading labels and
// horse table (the probe paints them itself to see when the paint ends).
class PaintProbe : public QObject {
public:
    explicit PaintProbe(NotingMeasurer& measurer) : m_measurer(measurer) { qApp->installEventFilter(this); }
    ~PaintProbe() override { qApp->removeEventFilter(this); }

    void begin() {
        m_moments = {};
        m_moments.start = Clock::now();
        m_activity = 0;
        m_on = true;
    }
    Moments end() {
        m_on = false;
        return m_moments;
    }
    Moments& moments() { return m_moments; }
    long activity() const { return m_activity; }
    bool bothPainted() const {
        return m_moments.lastPaint[0] != Clock::time_point{} && m_moments.lastPaint[1] != Clock::time_point{};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_on) return false;
        switch (event->type()) {
            case QEvent::Show:
                if (qobject_cast<frmODDSGET*>(watched)) {
                    m_moments.dialogShown = Clock::now();
                    m_measurer.arm();
                }
                break;
            case QEvent::Hide:  // the openings' dialog is kept: it hides at the opening's end
                if (qobject_cast<frmODDSGET*>(watched)) {
                    m_moments.dialogClosed = Clock::now();
                    m_moments.takeBegun = m_measurer.first();
                }
                break;
            case QEvent::UpdateRequest:
            case QEvent::UpdateLater:
                ++m_activity;
                break;
            case QEvent::Paint: {
                ++m_activity;
                const int part = partOf(watched);
                if (part < 0) break;
                watched->event(event);
                m_moments.lastPaint[part] = Clock::now();
                return true;
            }
            default:
                break;
        }
        return false;
    }

private:
    // 0 for the bet window's heading labels, 1 for its horse table (any part of it), else -1.
    static int partOf(QObject* o) {
        for (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<frmKaime*>(w); w = w->parentWidget()) {
            const QString& name = w->objectName();
            if (name.startsWith(QLatin1String("lblRaceInfo_"))) return 0;
            if (name == QLatin1String("GridSBH")) return 1;
        }
        return -1;
    }

    NotingMeasurer& m_measurer;
    Moments m_moments;
    long m_activity = 0;
    bool m_on = false;
};

// Runs window events until a whole round of them (every posted event, every timer due, what the
// X server sent) delivered no update and no paint, and, when `painted` is given, until it says
// the parts watched have painted; never longer than the limit. False when the limit passed.
bool Settle(PaintProbe& probe, const std::function<bool()>& painted = {}) {
    const auto deadline = Clock::now() + kPaintLimit;
    QTimer wake;  // wakes the wait for events at the limit
    wake.setSingleShot(true);
    wake.start(std::chrono::duration_cast<std::chrono::milliseconds>(kPaintLimit));
    while (Clock::now() < deadline) {
        const long before = probe.activity();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (probe.activity() != before) continue;
        if (!painted || painted()) return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

// The program as the user runs it: the main window's area, the calendar, the data store.
struct Program {
    QtUiServices services;
    ScriptedMessageBox boxes;  // every box answered at once: no wait for the user is timed
    NotingMeasurer measurer;
    MainWiring wiring{measurer};
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    PaintProbe probe{measurer};

    Program() {
        main.setCentralWidget(area);
        main.resize(1600, 1000);
        main.show();
        MainWindows::setContext(&services.windows(), area);
        if (!DataFormLoader::Load()) std::abort();
        MainWindows::OpenKaisaiForm();
        Settle(probe);
    }
    ~Program() {
        for (QWidget* w : services.windows().windows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataFormLoader::Unload();
        MainWindows::setContext(nullptr, nullptr);
    }

    // Runs `action` as one measured user action, recording the requests the stand-ins answered.
    Moments measure(const std::function<void()>& action, std::vector<Recorded>& requests, std::string& error) {
        {
            std::lock_guard<std::mutex> lock(g_recordMutex);
            g_recorded.clear();
            g_recording = true;
        }
        probe.begin();
        action();
        probe.moments().returned = Clock::now();
        const bool settled = Settle(probe, [this] { return probe.bothPainted(); });
        Moments m = probe.end();
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_recording = false;
        requests = g_recorded;
        for (const Recorded& r : requests)
            (r.answered < m.dialogClosed ? m.lastPageAnswer : m.lastWindowAnswer) =
                std::max(r.answered < m.dialogClosed ? m.lastPageAnswer : m.lastWindowAnswer, r.answered);
        if (!settled) error = "the window did not finish painting in time";
        if (getenv("KESTROVA_OPEN_BENCH_TRACE"))
            for (const Recorded& r : requests)
                fprintf(stderr, "%8.1f %s %s\n", MsBetween(m.start, r.answered), r.method.c_str(), r.url.c_str());
        return m;
    }

    // The calendar shown and painted, the bet window closed (a closing bet window brings the
    // calendar back), and the program left waiting as a person picking a race leaves it: until
    // the bet window of the next opening has been built ahead.
    void backToCalendar() {
        if (KaimeForm) KaimeForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!KaisaiForm) MainWindows::OpenKaisaiForm();
        Settle(probe, [] { return BetWindowAheadReady(); });
    }
    // The calendar's double-click on `race`.
    static void doubleClick(const std::string& race) {
        CurRaceKey = race;
        KaisaiForm->Kaime_Loads();
    }
    static bool opened(const std::string& race, int runners) {
        return KaimeForm && KaimeForm->raceReady() && KaimeForm->raceKey() == race &&
               KaimeForm->SetGridData()->rows() >= runners + 1;
    }
};

Program* g_program = nullptr;

// --- the bare client

// The bare client's connections, one a host, kept from one replay to the next as the program keeps
// its own between openings (its workers' connections): neither pays a new connection, nor a
// server thread that has not yet made such a page, in the steady state.
struct BareConnections {
    std::map<std::string, CURL*> handles;
    ~BareConnections() {
        for (auto& [host, curl] : handles) curl_easy_cleanup(curl);
    }
};
BareConnections g_bareConnections;

// The requests one after another, over one connection a host (opened by its first request and
// kept). Milliseconds; -1 when a request failed.
double BareChain(const std::vector<Recorded>& requests) {
    std::map<std::string, CURL*>& handles = g_bareConnections.handles;
    bench::BareSetup setup;
    bool ok = true;
    const auto start = Clock::now();
    for (const Recorded& r : requests) {
        CURL*& curl = handles[r.url.substr(0, r.url.find('/', 8))];
        if (!curl) curl = curl_easy_init();
        setup.prepare(curl, r);
        const auto sent = Clock::now();
        ok = curl_easy_perform(curl) == CURLE_OK && ok;
        if (getenv("KESTROVA_OPEN_BENCH_TRACE"))
            fprintf(stderr, "  chain %6.1f ms %s\n", MsBetween(sent, Clock::now()), r.url.c_str());
    }
    const double ms = MsBetween(start, Clock::now());
    return ok ? ms : -1;
}

// Every request at once, each on a handle of its own, at most six connections a host as a
// browser keeps. Milliseconds; -1 when a request failed.
double BareAtOnce(const std::vector<Recorded>& requests) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    std::vector<CURL*> handles;
    std::vector<bench::BareSetup> setups(requests.size());
    const auto start = Clock::now();
    for (const Recorded& r : requests) {
        handles.push_back(curl_easy_init());
        setups[handles.size() - 1].prepare(handles.back(), r);
        curl_multi_add_handle(multi, handles.back());
    }
    int running = 1;
    while (running) {
        curl_multi_perform(multi, &running);
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    const double ms = MsBetween(start, Clock::now());
    bool ok = true;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->data.result != CURLE_OK) ok = false;
    for (CURL* h : handles) {
        curl_multi_remove_handle(multi, h);
        curl_easy_cleanup(h);
    }
    curl_multi_cleanup(multi);
    return ok ? ms : -1;
}

// --- side by side

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figures of one benchmark's iterations.
struct Figures {
    std::map<std::string, std::vector<double>> series;

    void add(const Moments& m, double chain, double atOnce) {
        const double program = MsBetween(m.start, std::max(m.lastPaint[0], m.lastPaint[1]));
        series["program_ms"].push_back(program);
        series["chain_ms"].push_back(chain);
        series["atonce_ms"].push_back(atOnce);
        series["ratio_chain"].push_back(program / chain);
        series["ratio_atonce"].push_back(program / atOnce);
        const auto takeBegun = m.takeBegun != Clock::time_point{} ? m.takeBegun : m.dialogClosed;
        series["before_ms"].push_back(MsBetween(m.start, m.dialogShown));
        series["pages_ms"].push_back(MsBetween(m.dialogShown, takeBegun));
        series["take_ms"].push_back(MsBetween(takeBegun, m.dialogClosed));
        series["setup_ms"].push_back(MsBetween(m.dialogClosed, m.returned));
        series["paint_ms"].push_back(MsBetween(m.returned, std::max(m.lastPaint[0], m.lastPaint[1])));
        series["wire_ms"].push_back(MsBetween(m.start, m.lastPageAnswer));
        if (m.lastWindowAnswer != Clock::time_point{})
            series["window_pages_ms"].push_back(MsBetween(m.dialogClosed, m.lastWindowAnswer));
    }
    // The program's time of the last action as the iteration's time.
    void timeIteration(benchmark::State& state) const {
        if (const auto p = series.find("program_ms"); p != series.end() && !p->second.empty())
            state.SetIterationTime(p->second.back() / 1000.0);
    }
    void report(benchmark::State& state) const {
        for (const auto& [name, values] : series) state.counters[name] = Median(values);
        if (const auto r = series.find("ratio_chain"); r != series.end() && !r->second.empty()) {
            state.counters["ratio_chain_lo"] = *std::min_element(r->second.begin(), r->second.end());
            state.counters["ratio_chain_hi"] = *std::max_element(r->second.begin(), r->second.end());
        }
        double load[1] = {0};
        if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
    }
};

// One iteration: the program's action and the bare client's two replays of its requests, the
// program first in every other iteration (the bare client replays the requests recorded when the
// program last made the same action; the first time, the program goes first).
void SideBySide(benchmark::State& state, Figures& figures, bool programFirst, const std::string& target,
                std::map<std::string, std::vector<Recorded>>& recorded, const std::function<void()>& action,
                const std::function<bool()>& done) {
    double chain = 0, atOnce = 0;
    const auto replay = [&] {
        const std::vector<Recorded>& requests = recorded[target];
        chain = BareChain(requests);
        atOnce = BareAtOnce(requests);
    };
    const bool bareFirst = !programFirst && recorded.count(target) != 0;
    if (bareFirst) replay();
    std::string error;
    std::vector<Recorded> requests;
    const Moments m = g_program->measure(action, requests, error);
    if (!error.empty() || !done()) {
        state.SkipWithError(error.empty() ? "the race was not set up" : error.c_str());
        return;
    }
    recorded[target] = requests;
    if (!bareFirst) replay();
    if (chain <= 0 || atOnce <= 0) {
        state.SkipWithError("a bare request failed");
        return;
    }
    figures.add(m, chain, atOnce);
}

void BM_WindowOpen(benchmark::State& state) {
    Program& program = *g_program;
    std::map<std::string, std::vector<Recorded>> recorded;
    const auto open = [] { Program::doubleClick(kOpenKey); };
    const auto done = [] { return Program::opened(kOpenKey, 18); };
    Figures warmUp;  // the process's first opening is not counted; its requests are recorded
    program.backToCalendar();
    SideBySide(state, warmUp, true, kOpenKey, recorded, open, done);
    Figures figures;
    bool programFirst = false;
    for (auto _ : state) {
        program.backToCalendar();
        SideBySide(state, figures, programFirst, kOpenKey, recorded, open, done);
        figures.timeIteration(state);
        programFirst = !programFirst;
    }
    program.backToCalendar();
    figures.report(state);
    state.counters["requests"] = static_cast<double>(recorded[kOpenKey].size());
}
BENCHMARK(BM_WindowOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// ▶ in laps of kLap races from 中京1R (opened from the calendar between laps, not timed): the
// program goes first in the first lap, the bare client in the second, and so on.
void BM_WindowNext(benchmark::State& state) {
    constexpr int kLap = 4;
    Program& program = *g_program;
    std::map<std::string, std::vector<Recorded>> recorded;
    Figures figures;
    const auto press = [] { KaimeForm->ToBar1_ButtonClick(QStringLiteral("NextRace")); };
    int pressed = 0;
    for (auto _ : state) {
        if (pressed % kLap == 0) {
            program.backToCalendar();
            Program::doubleClick(kNextStart);
            Settle(program.probe);
        }
        const std::optional<std::string> target =
            KaimeForm ? KaimeForm->raceIndex().nextByTime(KaimeForm->raceKey()) : std::nullopt;
        if (!target) {
            state.SkipWithError("▶ has no race to go to");
            break;
        }
        const bool programFirst = pressed / kLap % 2 == 0;
        SideBySide(state, figures, programFirst, *target, recorded, press,
                   [&] { return Program::opened(*target, 1); });
        figures.timeIteration(state);
        ++pressed;
    }
    program.backToCalendar();
    figures.report(state);
}
BENCHMARK(BM_WindowNext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
    using namespace kestrova;
    PrepareKestrovaProcess();
    QApplication app(argc, argv);
    SetUpKestrovaApplication(app);
    const auto home = std::filesystem::temp_directory_path() / ("kestrova-openbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("KESTROVA_HOME", home.c_str(), 1);
    AppLog.setLogFilePath((home / "logs").string());
    sites::SiteOptions options = sites::StandInSites::defaultOptions();
    options.switches["clock"] = "2026-03-22T23:00";
    sites::StandInSites sites(options);
    const std::vector<sites::Site> used = {sites::Site::VendorData, sites::Site::Jra};
    if (!sites.start(used) || !sites.writeSysHost(IniFilePath(), false) || !mDir()) return 1;
    for (const sites::Site site : used) {
        const std::string base = sites.url(site);
        g_siteBase[std::stoi(base.substr(base.rfind(':') + 1))] = base;
    }
    ThisWeekDays = {"20260321", "20260322"};
    WeekMode = "0";
    Revniw = "10";
    PnlTop = PnlLeft = PnlWidth = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        benchmark::AddCustomContext("screen", std::to_string(screen->size().width()) + "x" +
                                                  std::to_string(screen->size().height()) + "x" +
                                                  std::to_string(screen->depth()) + " " +
                                                  QGuiApplication::platformName().toStdString());
    {
        Program program;
        g_program = &program;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_program = nullptr;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sites.stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
