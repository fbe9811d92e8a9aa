#include "sites/SiteServer.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "core/IniFile.h"

namespace kestrova::sites {

namespace {
constexpr size_t kConnectionThreads = 32;
}  // namespace

namespace {
std::multimap<Site, RouteInstaller>& registry() {
    static std::multimap<Site, RouteInstaller> r;
    return r;
}
const char* siteName(Site site) {
    switch (site) {
        case Site::VendorData: return "vendor-data";
        case Site::VendorMember: return "vendor-member";
        case Site::Jra: return "jra";
        case Site::Ipat: return "ipat";
        case Site::Blog: return "blog";
        case Site::Contest: return "contest";
    }
    return "site";
}
}  // namespace

RouteRegistration::RouteRegistration(Site site, RouteInstaller installer) { registry().emplace(site, installer); }

const char* SysHostKey(Site site) {
    switch (site) {
        case Site::VendorData: return "VENDOR_DATA";
        case Site::VendorMember: return "VENDOR_MEMBER";
        case Site::Jra: return "JRA";
        case Site::Ipat: return "IPAT";
        case Site::Blog: return "BLOG";
        case Site::Contest: return "CONTEST";
    }
    return "";
}

// A connection carries up to 100 requests, as common web servers allow (the library's own default
// is 5); an idle one is closed after 5 seconds and holds one of the server's threads until then, so
// the server keeps threads for 32 connections at a time (the library's own default is about one a
// processor), enough for a program's kept connections beside another client's. As web servers do on
// kept connections, an answer's parts are sent at once (no delay waiting for the client to
// acknowledge the headers before the body goes).
SiteServer::SiteServer(std::string name) : m_name(std::move(name)) {
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kConnectionThreads); };
    m_server.set_keep_alive_max_count(100);
    m_server.set_tcp_nodelay(true);
}

SiteServer::~SiteServer() { stop(); }

bool SiteServer::start(int port, const std::string& address) {
    if (m_thread.joinable()) return true;
    m_address = address;
    if (port == 0) {
        m_port = m_server.bind_to_any_port(m_address);
    } else {
        m_port = m_server.bind_to_port(m_address, port) ? port : -1;
    }
    if (m_port <= 0) return false;
    m_listenEnded = false;
    m_thread = std::thread([this] {
        m_server.listen_after_bind();
        m_listenEnded = true;
    });
    // A machine whose every core is busy may start the thread late.
    waitForLoop(std::chrono::seconds(30));
    return m_server.is_running();
}

void SiteServer::waitForLoop(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_server.is_running() && !m_listenEnded && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void SiteServer::stop() {
    if (!m_thread.joinable()) return;
    // The library's stop does nothing before its loop runs, which would then serve on and never
    // end: the loop is waited for first (its thread enters it as soon as it gets a core).
    waitForLoop(std::chrono::seconds(60));
    m_server.stop();
    m_thread.join();
}

std::string SiteServer::baseUrl() const { return "http://" + m_address + ":" + std::to_string(m_port); }

std::string DefaultDataFolder() {
#ifdef KESTROVA_SITES_DATA
    return KESTROVA_SITES_DATA;
#else
    return "sites/data";
#endif
}

std::string ReadDataFile(const SiteOptions& options, const std::string& relativePath) {
    if (relativePath.find("..") != std::string::npos) return {};
    std::ifstream in(options.dataFolder + "/" + relativePath, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SiteOptions StandInSites::defaultOptions() {
    SiteOptions o;
    o.dataFolder = DefaultDataFolder();
    return o;
}

StandInSites::StandInSites(SiteOptions options) : m_options(std::move(options)) {}

StandInSites::~StandInSites() { stop(); }

bool StandInSites::start(const std::vector<Site>& only) {
    const std::vector<Site> sites = only.empty() ? std::vector<Site>(std::begin(kAllSites), std::end(kAllSites)) : only;
    for (const Site site : sites) {
        auto server = std::make_unique<SiteServer>(siteName(site));
        const auto range = registry().equal_range(site);
        for (auto it = range.first; it != range.second; ++it) it->second(server->http(), m_options);
        if (!server->start()) return false;
        m_servers[site] = std::move(server);
    }
    return true;
}

void StandInSites::stop() {
    for (auto& [site, server] : m_servers) server->stop();
    m_servers.clear();
}

SiteServer* StandInSites::server(Site site) {
    const auto it = m_servers.find(site);
    return it == m_servers.end() ? nullptr : it->second.get();
}

std::string StandInSites::url(Site site) const {
    const auto it = m_servers.find(site);
    return it == m_servers.end() ? std::string() : it->second->baseUrl();
}

bool StandInSites::writeSysHost(const std::string& iniPath, bool keepExisting, bool plainHttp) const {
    bool ok = true;
    for (const auto& [site, server] : m_servers) {
        std::string current;
        if (keepExisting && GetIniSetting(iniPath, "SYS_HOST", SysHostKey(site), "", current) && !current.empty())
            continue;
        ok = WriteIniSetting(iniPath, "SYS_HOST", SysHostKey(site), server->baseUrl()) && ok;
    }
    if (plainHttp) {
        std::string revniw;
        if (!keepExisting || !GetIniSetting(iniPath, "SYS_ENV", "REVNIW", "", revniw) || revniw.empty())
            ok = WriteIniSetting(iniPath, "SYS_ENV", "REVNIW", "10") && ok;
    }
    return ok;
}

}  // namespace kestrova::sites
