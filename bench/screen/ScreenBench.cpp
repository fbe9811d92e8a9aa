// What the user sees of a race change in the installed program: the click sent through the X
// server (XTest), every change of the bet window's heading, horse table and odds time read from
// Xvfb's framebuffer file, beside the same requests made again by a bare libcurl client, one after
// another. bench/screen/run-screen-bench starts Xvfb (with -fbdir), openbox, the stand-in sites in
// their own process (recording every request they answer) and the installed program
// (scripts/run-installed), then runs this driver:
//
//   kestrova_screen_bench --display :N --fb FBDIR/Xvfb_screen0 --record FILE --log KESTROVA_LOG
//                         [--opens 9] [--laps 4] [--frames DIR] [--quiet-ms 1000] [--poll-ms 5]
//
// It measures, in this order:
//   control  a bare Qt window (this program with --control-window) that repaints on a click: the
//            floor of the watcher itself, click to the change on the screen
//   first    the first opening after the start: 中山6R double-clicked in the meeting calendar
//   open     the same opening again (the bet window closed in between), --opens times
//   next     ▶ on the bet window's toolbar, in laps of three from 中京6R (opened from the calendar
//            between laps, not measured), --laps laps
// Each opening and ▶ is paired with the bare client's replay of the requests the stand-ins answered
// for it: right after it, or (every other pair) right before it with the requests of the same
// action of the pair before, so that neither side always goes first. Reported: the medians of the
// click to the last change on the screen, of the bare replay and of their ratio, the number of
// changes of the watched region per action (with the moments of each), the split of the click to
// the last change (the click to the last of the action's requests answered, from there to the
// opening's last log line frmODDSGET:kill, from there to the last change), and the load at start
// and end.
// --frames DIR writes the picture of every change (PPM) for a look at what was painted.
// The watched region is looked at every --poll-ms (5): a change is seen up to that late. Looking
// more often takes a share of a core that, on a machine of two, the measured program then lacks.
#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScreenWatch.h"

namespace kestrova::screenbench {
namespace {

// --- where things are, relative to the main window's inside (the program's layout at 1600×1000)

struct Point {
    int x, y;
};
constexpr Point kCalendarOpenRace{438, 437};   // 中山6R in the meeting calendar
constexpr Point kCalendarLapRace{956, 437};    // 中京6R
constexpr Point kNextButton{648, 89};          // ▶ on the bet window's toolbar
constexpr Point kCloseButton{157, 89};         // 閉
constexpr Rect kWatched{138, 108, 820, 408};   // heading, odds time, Ravn line, horse table
constexpr const char* kOpenKey = "2026032206020806";
constexpr const char* kLapKey = "2026032207010406";
constexpr int kLapPresses = 3;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Join(const std::vector<double>& v, const char* format = "%.0f") {
    std::string out;
    for (double d : v) {
        char b[32];
        std::snprintf(b, sizeof b, format, d);
        out += (out.empty() ? "" : " ") + std::string(b);
    }
    return out;
}

double WallNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double Load1() {
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// --- the files the program and the sites write

// The part of a growing file written since an offset.
struct Tail {
    std::string path;
    std::streamoff offset = 0;
    void mark() {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        offset = in ? std::streamoff(in.tellg()) : 0;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(path, std::ios::binary);
        if (!in) return out;
        in.seekg(offset);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    }
};

// A log line's moment ("yyyy/mm/dd hh:mm:ss.mmm ..."), ms since 1970; nullopt when it has none.
std::optional<double> LogLineMs(const std::string& line) {
    std::tm tm{};
    int ms = 0;
    if (std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%d.%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms) != 7)
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm) * 1000.0 + ms;
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Request {
    double answeredMs = 0;  // since 1970
    std::string method, url, body;
    std::vector<std::string> headers;
};

// The record file's lines (see the sites' "record" switch).
std::vector<Request> ParseRecord(const std::vector<std::string>& lines) {
    std::vector<Request> out;
    for (const std::string& line : lines) {
        std::vector<std::string> f;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            f.push_back(line.substr(from, tab - from));
        f.push_back(line.substr(from));
        if (f.size() != 6) continue;
        Request r;
        r.answeredMs = std::stod(f[0]) / 1e6;
        r.method = Unescaped(f[1]);
        r.url = Unescaped(f[2]);
        if (f[3] != "-") r.headers.push_back("If-None-Match: " + Unescaped(f[3]));
        if (f[4] != "-") r.headers.push_back("If-Modified-Since: " + Unescaped(f[4]));
        r.body = Unescaped(f[5]);
        out.push_back(std::move(r));
    }
    return out;
}

// --- the bare client: the requests one after another, one connection a host, kept between replays

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

class BareClient {
public:
    ~BareClient() {
        for (auto& [host, curl] : m_handles) curl_easy_cleanup(curl);
    }
    // Milliseconds; -1 when a request failed.
    double chain(const std::vector<Request>& requests) {
        bool ok = true;
        const auto start = Clock::now();
        for (const Request& r : requests) {
            CURL*& curl = m_handles[r.url.substr(0, r.url.find('/', 8))];
            if (!curl) curl = curl_easy_init();
            curl_slist* headers = nullptr;
            for (const std::string& h : r.headers) headers = curl_slist_append(headers, h.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
            if (r.method == "POST") {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
            } else {
                curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            }
            ok = curl_easy_perform(curl) == CURLE_OK && ok;
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
            curl_slist_free_all(headers);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return ok ? ms : -1;
    }

private:
    std::map<std::string, CURL*> m_handles;
};

// --- one action, watched

struct Watched {
    bool ok = false;
    std::string error;
    std::vector<Change> changes;
    double lastMs = 0;                 // click to the last change
    std::optional<double> killMs;      // click to the opening's last log line
    std::optional<double> lastPageMs;  // click to the last of its requests answered
    std::vector<Request> requests;     // answered between the click and the last change
    std::string raceKey;               // the race the log says was set up
};

struct Options {
    std::string display, fb, record, log, frames;
    int opens = 9, laps = 4;
    double quietMs = 1000;
    double pollMs = 5;
};

class Driver {
public:
    Driver(const Options& o, XInput& x, Framebuffer& fb) : m_o(o), m_x(x), m_fb(fb) {}

    Point origin;  // the main window's inside on the screen

    Point at(Point p) const { return {origin.x + p.x, origin.y + p.y}; }
    Rect at(Rect r) const { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

    // Clicks at `p` (`times` 2: a double-click) and watches `rect` until the log has said
    // `expectLog` and the rectangle has then held still for the quiet time (at most 20 s). The
    // pointer is moved to `p` first, and what it covers there is left out of the comparison: the
    // server draws it into the same picture, and its busy shape is animated.
    Watched watch(const Rect& rect, Point p, int times, const std::string& expectLog, const std::string& label) {
        Watched w;
        Tail log{m_o.log}, record{m_o.record};
        m_x.moveTo(p.x, p.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log.mark();
        record.mark();
        RegionWatch region(m_fb, rect);
        region.masks.push_back(Rect{p.x - 24, p.y - 24, 72, 72});
        region.reset();
        const double wallStart = WallNowMs();
        const auto start = Clock::now();
        m_x.click(p.x, p.y, times);
        auto lastEvent = Clock::now();
        bool seen = expectLog.empty();
        const auto limit = start + std::chrono::seconds(20);
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(m_o.pollMs));
        auto next = start;
        while (Clock::now() < limit) {
            if (region.poll(start, w.changes, !m_o.frames.empty())) lastEvent = Clock::now();
            if (!seen) {
                for (const std::string& line : log.lines())
                    if (line.find(expectLog) != std::string::npos) seen = true;
                if (seen) lastEvent = std::max(lastEvent, Clock::now());
            }
            if (seen && Clock::now() - lastEvent > std::chrono::duration<double, std::milli>(m_o.quietMs)) break;
            next = std::max(next + period, Clock::now());
            std::this_thread::sleep_until(next);
        }
        if (!seen) {
            w.error = "the log never said \"" + expectLog + "\"";
            dismissBoxes();
            return w;
        }
        if (w.changes.empty()) {
            w.error = "nothing changed on the screen";
            return w;
        }
        w.lastMs = w.changes.back().ms;
        const std::string change = "frmKaime:RaceChange ";
        for (const std::string& line : log.lines()) {
            if (line.find("frmODDSGET:kill") != std::string::npos)
                if (const auto t = LogLineMs(line)) w.killMs = *t - wallStart;
            if (const size_t at = line.find(change); at != std::string::npos)
                w.raceKey = line.substr(at + change.size(), 16);
        }
        for (Request& r : ParseRecord(record.lines()))
            if (r.answeredMs >= wallStart && r.answeredMs <= wallStart + w.lastMs) w.requests.push_back(std::move(r));
        for (const Request& r : w.requests)
            w.lastPageMs = std::max(w.lastPageMs.value_or(0.0), r.answeredMs - wallStart);
        if (!m_o.frames.empty()) {
            for (size_t i = 0; i < w.changes.size(); ++i) {
                char name[256];
                std::snprintf(name, sizeof name, "%s/%s-%02zu-%+.0fms.ppm", m_o.frames.c_str(), label.c_str(), i,
                              w.changes[i].ms);
                m_fb.writePpm(rect, w.changes[i].pixels, name);
            }
        }
        w.ok = true;
        return w;
    }

    // Waits until the log has not grown for `ms` (the program idle), at most 30 s.
    void waitIdle(double ms = 700) {
        Tail log{m_o.log};
        log.mark();
        auto last = Clock::now();
        std::streamoff size = log.offset;
        const auto limit = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Tail now{m_o.log};
            now.mark();
            if (now.offset != size) {
                size = now.offset;
                last = Clock::now();
            } else if (Clock::now() - last > std::chrono::duration<double, std::milli>(ms)) {
                return;
            }
        }
    }

    // Answers a box the program shows (its title is the program's name) with its default button.
    void dismissBoxes() {
        for (const auto& [window, r] : m_x.windowsNamed("Kestrova", true)) {
            if (r.w >= 1000) continue;  // the main window
            std::printf("  (a box of the program was answered)\n");
            m_x.focus(window);
            m_x.key("Return");
        }
    }

    // Closes the bet window with its toolbar's 閉 and waits for the calendar and the program's
    // preparation of the next bet window.
    void backToCalendar() {
        watch(at(kWatched), at(kCloseButton), 1, "UmaChkGridToCsv", "close");
        waitIdle();
    }

private:
    const Options& m_o;
    XInput& m_x;
    Framebuffer& m_fb;
};

// The figures of one kind of action.
struct Series {
    explicit Series(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<double> program, bare, ratio, changes, lastPage, pageToKill, killToLast, requests;
    std::vector<std::string> moments;

    void add(const Watched& w, double bareMs) {
        program.push_back(w.lastMs);
        changes.push_back(static_cast<double>(w.changes.size()));
        requests.push_back(static_cast<double>(w.requests.size()));
        if (w.killMs) killToLast.push_back(w.lastMs - *w.killMs);
        if (w.lastPageMs) lastPage.push_back(*w.lastPageMs);
        if (w.lastPageMs && w.killMs) pageToKill.push_back(*w.killMs - *w.lastPageMs);
        std::vector<double> at;
        for (const Change& c : w.changes) at.push_back(c.ms);
        moments.push_back(Join(at));
        if (bareMs > 0) {
            bare.push_back(bareMs);
            ratio.push_back(w.lastMs / bareMs);
        }
    }
    void report() const {
        if (bare.empty()) {  // the control: no requests
            std::printf("%-8s n=%zu  click to change %.1f ms  changes %.0f (%s)\n", name.c_str(), program.size(),
                        Median(program), Median(changes), Join(changes).c_str());
            return;
        }
        std::printf("%-8s n=%zu  program %.1f ms  bare %.1f ms  ratio %.2f (%.2f..%.2f)  changes %.0f (%s)"
                    "  last page %.1f ms  page->kill %.1f ms  kill->last %.1f ms  requests %.0f\n",
                    name.c_str(), program.size(), Median(program), Median(bare), Median(ratio),
                    ratio.empty() ? 0 : *std::min_element(ratio.begin(), ratio.end()),
                    ratio.empty() ? 0 : *std::max_element(ratio.begin(), ratio.end()), Median(changes),
                    Join(changes).c_str(), Median(lastPage), Median(pageToKill), Median(killToLast),
                    Median(requests));
    }
};

void PrintAction(const char* name, int i, const Watched& w, double bareMs) {
    std::string at;
    for (const Change& c : w.changes) at += (at.empty() ? "" : " ") + std::to_string(static_cast<int>(c.ms));
    std::printf(
        "  %-6s %2d  %s  last change %6.1f ms  bare %6.1f ms  changes %zu at +[%s] ms  last page %s  kill %s  "
        "requests %zu\n",
        name, i, w.raceKey.c_str(), w.lastMs, bareMs, w.changes.size(), at.c_str(),
        w.lastPageMs ? std::to_string(static_cast<int>(*w.lastPageMs)).c_str() : "-",
        w.killMs ? std::to_string(static_cast<int>(*w.killMs)).c_str() : "-", w.requests.size());
    std::fflush(stdout);
}

// --- the control: a bare Qt window that repaints on a click

class ControlWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_dark ? QColor(20, 40, 160) : QColor(240, 230, 120));
    }
    void mousePressEvent(QMouseEvent*) override {
        m_dark = !m_dark;
        update();
    }

private:
    bool m_dark = false;
};

int RunControlWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    ControlWindow w;
    w.setWindowTitle(QStringLiteral("kestrova-screen-control"));
    w.resize(400, 300);
    w.show();
    QTimer::singleShot(300, &w, [&] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}

// Measures the control window: `clicks` clicks, each to its one change.
Series MeasureControl(Driver& d, XInput& x, const std::string& self, int clicks) {
    Series s("control");
    int out[2];
    if (pipe(out) != 0) return s;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(self.c_str(), self.c_str(), "--control-window", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[64] = {};
    pollfd ready{out[0], POLLIN, 0};
    const ssize_t got = poll(&ready, 1, 20000) == 1 ? read(out[0], buffer, sizeof buffer - 1) : 0;
    close(out[0]);
    std::vector<std::pair<Window, Rect>> found;
    for (int i = 0; i < 100 && found.empty() && got > 0; ++i) {
        found = x.windowsNamed("kestrova-screen-control");
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!found.empty()) {
        const Rect r = found.front().second;
        const Rect inside{r.x + 4, r.y + 4, r.w - 8, r.h - 8};
        for (int i = 0; i < clicks; ++i) {
            const Watched w = d.watch(inside, {r.x + r.w / 2, r.y + r.h / 2}, 1, "", "control-" + std::to_string(i));
            if (w.ok) s.add(w, 0);
            PrintAction("control", i, w, 0);
        }
    } else {
        std::printf("control: its window did not show\n");
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return s;
}

// One program action paired with the bare replay: `bareFirst` replays the requests of `before`
// (the same action's last recording) ahead of it, else its own requests are replayed after it.
void Pair(Series& s, const char* name, int i, BareClient& bare, std::vector<Request>& before, bool bareFirst,
          const std::function<Watched()>& action) {
    double bareMs = 0;
    if (bareFirst && !before.empty()) bareMs = bare.chain(before);
    const Watched w = action();
    if (!w.ok) {
        std::printf("  %-6s %2d  failed: %s\n", name, i, w.error.c_str());
        return;
    }
    if (!bareFirst || before.empty()) bareMs = bare.chain(w.requests);
    before = w.requests;
    PrintAction(name, i, w, bareMs);
    s.add(w, bareMs);
}

int Run(const Options& o, const std::string& self) {
    XInput x;
    Framebuffer fb;
    for (const std::string& e : {x.open(o.display), fb.open(o.fb)})
        if (!e.empty()) {
            std::fprintf(stderr, "kestrova_screen_bench: %s\n", e.c_str());
            return 1;
        }
    Driver d(o, x, fb);
    std::printf("screen %dx%d, load %.2f at start\n", fb.width(), fb.height(), Load1());

    const Series control = MeasureControl(d, x, self, 9);

    std::vector<std::pair<Window, Rect>> main;
    for (const auto& w : x.windowsNamed("Kestrova"))
        if (w.second.w >= 1000) main.push_back(w);
    if (main.empty()) {
        std::fprintf(stderr, "kestrova_screen_bench: the program's main window is not on the screen\n");
        return 1;
    }
    d.origin = {main.front().second.x, main.front().second.y};
    const Rect watched = d.at(kWatched);
    BareClient bare;

    Series first("first");
    {
        const Watched w = d.watch(watched, d.at(kCalendarOpenRace), 2, "frmODDSGET:kill", "first");
        if (!w.ok) {
            std::fprintf(stderr, "kestrova_screen_bench: the first opening failed: %s\n", w.error.c_str());
            return 1;
        }
        const double bareMs = bare.chain(w.requests);
        PrintAction("first", 0, w, bareMs);
        first.add(w, bareMs);
    }

    Series open("open");
    std::vector<Request> openBefore;
    for (int i = 0; i < o.opens; ++i) {
        d.backToCalendar();
        Pair(open, "open", i, bare, openBefore, i % 2 == 1, [&] {
            Watched w = d.watch(watched, d.at(kCalendarOpenRace), 2, "frmODDSGET:kill", "open-" + std::to_string(i));
            if (w.ok && w.raceKey != kOpenKey) {
                w.ok = false;
                w.error = "another race was opened: " + w.raceKey;
            }
            return w;
        });
    }

    Series next("next");
    std::map<int, std::vector<Request>> nextBefore;
    for (int lap = 0; lap < o.laps; ++lap) {
        d.backToCalendar();
        const Watched opened = d.watch(watched, d.at(kCalendarLapRace), 2, "frmODDSGET:kill", "lap");
        if (!opened.ok || opened.raceKey != kLapKey) {
            std::printf("  lap %d: the opening failed: %s\n", lap, opened.error.c_str());
            continue;
        }
        d.waitIdle();
        // The k-th ▶ of every lap goes to the same race.
        for (int k = 0; k < kLapPresses; ++k) {
            Pair(next, "next", lap * 10 + k, bare, nextBefore[k], lap % 2 == 1, [&] {
                return d.watch(watched, d.at(kNextButton), 1, "frmODDSGET:kill",
                               "next-" + std::to_string(lap) + "-" + std::to_string(k));
            });
            d.waitIdle(300);
        }
    }
    d.backToCalendar();

    std::printf("\nmedians (ms; ratio = program / bare; changes = changes of the watched region per action)\n");
    control.report();
    first.report();
    open.report();
    next.report();
    std::printf("load %.2f at end\n", Load1());
    return 0;
}

}  // namespace
}  // namespace kestrova::screenbench

int main(int argc, char** argv) {
    using namespace kestrova::screenbench;
    if (argc > 1 && std::strcmp(argv[1], "--control-window") == 0) return RunControlWindow(argc, argv);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--display") o.display = v;
        else if (a == "--fb") o.fb = v;
        else if (a == "--record") o.record = v;
        else if (a == "--log") o.log = v;
        else if (a == "--frames") o.frames = v;
        else if (a == "--opens") o.opens = std::stoi(v);
        else if (a == "--laps") o.laps = std::stoi(v);
        else if (a == "--quiet-ms") o.quietMs = std::stod(v);
        else if (a == "--poll-ms") o.pollMs = std::stod(v);
        else {
            std::fprintf(stderr, "kestrova_screen_bench: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.display.empty() || o.fb.empty() || o.record.empty() || o.log.empty()) {
        std::fprintf(stderr,
                     "usage: kestrova_screen_bench --display :N --fb FILE --record FILE --log FILE [--opens N] "
                     "[--laps N] [--frames DIR] [--quiet-ms MS] [--poll-ms MS]\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int rc = Run(o, argv[0]);
    curl_global_cleanup();
    return rc;
}
