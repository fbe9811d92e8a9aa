// The vendor member server's contest pages: handle-name registration and look-up, and the contest
// vote entry. Handles live in memory (ContestMember()): member mail -> id and name.
//
//   GET /webdb/secure/zelvo/kestro_hdname_create.jsp?mailaddr=&hdname=
//       one table, one row: the new id; -2 the name is taken; -1 no mail or name, or the mail
//       already has a handle
//   GET /webdb/secure/zelvo/kestro_hdname_get.jsp?mailaddr=
//       one table of three rows: 1, the id, the name; or one row: -3 no handle for the mail,
//       -2 no mail given (authentication error)
//   GET /webdb/kestro_vtcont.jsp?&hdid=&hdname=&vtcont=
//       one table, one row: 0 accepted (-1 without a vote list)
// Every request is recorded with its raw target and decoded parameters. Pages are Shift_JIS.
//
// Switches (SiteOptions), <page> being create, get or vote:
//   member_code:<page>       the text of the answer's first cell ("-1", "-3", "abc"…); nothing
//                            is registered
//   member_notable:<page>    "1": a page without a table
//   member_twotables:<page>  "1": a first table with "9" before the answer's table
//   member_status:<page>     the HTTP status to answer with, with an error page
//   member_delay_ms          each answer waits this long first
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/Encoding.h"
#include "sites/ContestMember.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

void ContestMemberState::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    handles.clear();
    nextId = 57;
    requests.clear();
}

std::vector<ContestMemberState::Request> ContestMemberState::received(const std::string& page) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Request> out;
    for (const auto& r : requests) {
        const std::string path = r.target.substr(0, r.target.find('?'));
        if (path.size() >= page.size() && path.compare(path.size() - page.size(), page.size(), page) == 0)
            out.push_back(r);
    }
    return out;
}

ContestMemberState& ContestMember() {
    static ContestMemberState state;
    return state;
}

namespace {

std::string Page(const std::string& title, const std::vector<std::string>& rows, bool decoy) {
    std::string out = "<!DOCTYPE html>\n<html>\n  <head>\n    <meta charset=\"Shift_JIS\">\n    <title>" +
                      title + "</title>\n  </head>\n  <body>\n";
    if (decoy) out += "    <table class=\"head\">\n      <tr><td>9</td></tr>\n    </table>\n";
    out += "    <table class=\"result\">\n";
    for (const auto& r : rows) out += "      <tr><td>" + r + "</td></tr>\n";
    return out + "    </table>\n  </body>\n</html>\n";
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Records the request and applies the switches; false when they answered it.
bool Prepare(const SiteOptions& options, const std::string& page, const httplib::Request& req,
             httplib::Response& res) {
    {
        ContestMemberState& state = ContestMember();
        std::lock_guard<std::mutex> lock(state.mutex);
        ContestMemberState::Request r;
        r.target = req.target;
        for (const auto& [k, v] : req.params) r.params[k] = v;
        state.requests.push_back(std::move(r));
    }
    const int delay = std::atoi(options.value("member_delay_ms", "0").c_str());
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const std::string status = options.value("member_status:" + page);
    if (!status.empty()) {
        const long code = std::strtol(status.c_str(), nullptr, 10);
        res.status = code >= 100 && code <= 599 ? static_cast<int>(code) : 500;
        res.set_content("<html><body><h1>Error " + status + "</h1></body></html>", "text/html");
        return false;
    }
    if (options.on("member_notable:" + page)) {
        res.set_content(
            "<!DOCTYPE html>\n<html>\n  <body>\n    <p>メンテナンス中です。</p>\n  </body>\n</html>\n",
            "text/html; charset=UTF-8");
        return false;
    }
    return true;
}

void Answer(const SiteOptions& options, const std::string& page, std::vector<std::string> rows,
            httplib::Response& res) {
    const std::string code = options.value("member_code:" + page);
    if (!code.empty()) rows = {Escape(code)};
    res.status = 200;
    res.set_content(Utf8ToCp932(Page(page, rows, options.on("member_twotables:" + page))),
                    "text/html; charset=Shift_JIS");
}

void installContestMemberPages(httplib::Server& server, const SiteOptions& options) {
    server.Get("/webdb/secure/zelvo/kestro_hdname_create.jsp",
               [options](const httplib::Request& req, httplib::Response& res) {
                   if (!Prepare(options, "create", req, res)) return;
                   std::vector<std::string> rows{"-1"};
                   const std::string mail = req.get_param_value("mailaddr");
                   const std::string name = req.get_param_value("hdname");
                   if (options.value("member_code:create").empty() && !mail.empty() && !name.empty()) {
                       ContestMemberState& state = ContestMember();
                       std::lock_guard<std::mutex> lock(state.mutex);
                       bool taken = false;
                       for (const auto& [m, h] : state.handles) taken = taken || h.name == name;
                       if (taken) {
                           rows = {"-2"};
                       } else if (!state.handles.count(mail)) {
                           const int32_t id = state.nextId++;
                           state.handles[mail] = {id, name};
                           rows = {std::to_string(id)};
                       }
                   }
                   Answer(options, "create", rows, res);
               });
    server.Get("/webdb/secure/zelvo/kestro_hdname_get.jsp", [options](const httplib::Request& req,
                                                                      httplib::Response& res) {
        if (!Prepare(options, "get", req, res)) return;
        const std::string mail = req.get_param_value("mailaddr");
        std::vector<std::string> rows{"-2"};
        if (!mail.empty()) {
            ContestMemberState& state = ContestMember();
            std::lock_guard<std::mutex> lock(state.mutex);
            const auto it = state.handles.find(mail);
            rows = it == state.handles.end() ? std::vector<std::string>{"-3"}
                                             : std::vector<std::string>{"1", std::to_string(it->second.id),
                                                                        Escape(it->second.name)};
        }
        Answer(options, "get", rows, res);
    });
    server.Get("/webdb/kestro_vtcont.jsp", [options](const httplib::Request& req, httplib::Response& res) {
        if (!Prepare(options, "vote", req, res)) return;
        Answer(options, "vote", {req.get_param_value("vtcont").empty() ? "-1" : "0"}, res);
    });
}

const RouteRegistration kContestMemberPages(Site::VendorMember, &installContestMemberPages);

}  // namespace

}  // namespace kestrova::sites
