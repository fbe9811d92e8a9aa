#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestrova::sites {

// One stand-in site: an HTTP server on a loopback port, serving from a background thread.
class SiteServer {
public:
    explicit SiteServer(std::string name);
    ~SiteServer();
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    httplib::Server& http() { return m_server; }
    const std::string& name() const { return m_name; }

    // Binds the loopback address (port 0: an ephemeral port) and serves until stop(). False when
    // the port cannot be bound.
    bool start(int port = 0, const std::string& address = "127.0.0.1");
    void stop();
    int port() const { return m_port; }
    // "http://<address>:<port>"
    std::string baseUrl() const;

private:
    // Waits up to `limit` until the serving thread runs its loop (or has left it).
    void waitForLoop(std::chrono::seconds limit);
    std::string m_name;
    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};  // the serving thread has left its loop
    std::string m_address = "127.0.0.1";
    int m_port = 0;
};

// The sites the program talks to.
enum class Site { VendorData, VendorMember, Jra, Ipat, Blog, Contest };
inline constexpr Site kAllSites[] = {Site::VendorData, Site::VendorMember, Site::Jra,
                                     Site::Ipat,       Site::Blog,         Site::Contest};
// The key of SYS_HOST in Kestrova.Ini that names the site's host ("VENDOR_DATA", "JRA"…).
const char* SysHostKey(Site site);

// What the stand-ins serve: the data folder of sample pages and switches that tests flip
// ("offer_update" = "1" makes the version page offer a newer release…).
struct SiteOptions {
    std::string dataFolder;
    std::map<std::string, std::string> switches;
    bool on(const std::string& name) const {
        const auto it = switches.find(name);
        return it != switches.end() && it->second == "1";
    }
    std::string value(const std::string& name, const std::string& def = "") const {
        const auto it = switches.find(name);
        return it == switches.end() ? def : it->second;
    }
};

// Each content file registers the routes it serves on a site, once, at start-up of the process:
//   static const RouteRegistration reg(Site::VendorData, &installStartupPages);
// Installers run when a server starts, with the options it was started with.
using RouteInstaller = void (*)(httplib::Server&, const SiteOptions&);
struct RouteRegistration {
    RouteRegistration(Site site, RouteInstaller installer);
};

// All stand-in sites, started together on ephemeral loopback ports.
class StandInSites {
public:
    explicit StandInSites(SiteOptions options = defaultOptions());
    ~StandInSites();

    // Starts every site (or only those given). False when one cannot start.
    bool start(const std::vector<Site>& only = {});
    void stop();

    SiteServer* server(Site site);
    // The base address of a running site, "" when it does not run.
    std::string url(Site site) const;
    SiteOptions& options() { return m_options; }

    // Writes section SYS_HOST of the settings file at iniPath so the program reaches these sites
    // (and SYS_ENV REVNIW "10", plain http, when `plainHttp`). Keys already present are kept when
    // `keepExisting`.
    bool writeSysHost(const std::string& iniPath, bool keepExisting, bool plainHttp = true) const;

    static SiteOptions defaultOptions();

private:
    SiteOptions m_options;
    std::map<Site, std::unique_ptr<SiteServer>> m_servers;
};

// The sample data folder in the repository.
std::string DefaultDataFolder();

// A file of the data folder, "" when missing.
std::string ReadDataFile(const SiteOptions& options, const std::string& relativePath);

}  // namespace kestrova::sites
