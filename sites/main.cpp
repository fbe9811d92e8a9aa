// kestrova-sites: runs every stand-in site on loopback ports until told to stop.
//
//   kestrova-sites [--ini PATH] [--data FOLDER] [--switch NAME=VALUE]...
//
// Prints one line per site, "<SYS_HOST key> <base address>", then "ready". With --ini it first
// writes the settings file's SYS_HOST keys that are missing or that name an earlier run's loopback
// stand-in (a key naming another host is kept), SYS_ENV REVNIW "10" (plain http) when that is
// missing, and the stand-in member's mail address and password (USE_ENV UD and PD) when no mail
// address is set. Stops on SIGTERM or SIGINT, and when standard input is a pipe or socket that closes.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "core/IniFile.h"
#include "core/TextHelpers.h"
#include "sites/ContestMember.h"
#include "sites/SiteServer.h"

namespace {

using kestrova::sites::Site;
using kestrova::sites::StandInSites;

void usage() {
    std::cerr << "usage: kestrova-sites [--ini PATH] [--data FOLDER] [--switch NAME=VALUE]...\n";
}

bool isLoopbackStandIn(const std::string& value) {
    for (const char* prefix : {"http://127.0.0.1:", "http://localhost:", "127.0.0.1:", "localhost:"})
        if (value.rfind(prefix, 0) == 0) return true;
    return false;
}

bool writeIni(const StandInSites& sites, const std::string& ini) {
    bool ok = true;
    for (const Site site : kestrova::sites::kAllSites) {
        const std::string url = sites.url(site);
        if (url.empty()) continue;
        std::string current;
        kestrova::GetIniSetting(ini, "SYS_HOST", kestrova::sites::SysHostKey(site), "", current);
        if (!current.empty() && !isLoopbackStandIn(current)) continue;
        ok = kestrova::WriteIniSetting(ini, "SYS_HOST", kestrova::sites::SysHostKey(site), url) && ok;
    }
    // The member account the contest pages ask by, when the settings file has none.
    std::string mail;
    if (!kestrova::GetIniSetting(ini, "USE_ENV", "UD", "", mail) || kestrova::Trim(mail).empty()) {
        ok = kestrova::WriteIniSetting(ini, "USE_ENV", "UD", kestrova::sites::kStandInMemberMail) && ok;
        ok = kestrova::WriteIniSetting(ini, "USE_ENV", "PD", kestrova::sites::kStandInMemberPass) && ok;
    }
    std::string revniw;
    if (!kestrova::GetIniSetting(ini, "SYS_ENV", "REVNIW", "", revniw) || revniw.empty())
        ok = kestrova::WriteIniSetting(ini, "SYS_ENV", "REVNIW", "10") && ok;
    return ok;
}

bool stdinIsPipe() {
    struct stat st {};
    return fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace

int main(int argc, char** argv) {
    kestrova::sites::SiteOptions options = StandInSites::defaultOptions();
    std::string ini;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ini" && hasValue) {
            ini = argv[++i];
        } else if (arg == "--data" && hasValue) {
            options.dataFolder = argv[++i];
        } else if (arg == "--switch" && hasValue) {
            const std::string sw = argv[++i];
            const auto eq = sw.find('=');
            if (eq == std::string::npos || eq == 0) {
                usage();
                return 2;
            }
            options.switches[sw.substr(0, eq)] = sw.substr(eq + 1);
        } else {
            usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // A stand-in clock without its anchor starts now, for every site alike ("clock=": no clock).
    if (auto clock = options.switches.find("clock"); clock != options.switches.end() &&
                                                     !clock->second.empty() &&
                                                     clock->second.find('@') == std::string::npos)
        clock->second += "@" + std::to_string(static_cast<long long>(std::time(nullptr)));

    // Signals are taken by sigwait below, in this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    StandInSites sites(options);
    if (!sites.start()) {
        std::cerr << "kestrova-sites: a site could not start\n";
        return 1;
    }
    if (!ini.empty() && !writeIni(sites, ini)) {
        std::cerr << "kestrova-sites: cannot write " << ini << "\n";
        return 1;
    }
    for (const Site site : kestrova::sites::kAllSites)
        std::cout << kestrova::sites::SysHostKey(site) << ' ' << sites.url(site) << '\n';
    std::cout << "ready" << std::endl;

    if (stdinIsPipe()) {
        std::thread([] {
            char buffer[256];
            while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
            }
            kill(getpid(), SIGTERM);
        }).detach();
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    sites.stop();
    return 0;
}
