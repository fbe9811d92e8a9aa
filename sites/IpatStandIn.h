#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sites/IpatLedger.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

// The state of one stand-in IPAT site: its switches (tests flip them while the site runs), its
// sessions, the log of the requests it received, and the second, "foreign" server on another
// loopback address (127.0.0.2) that stands for a host that is not the IPAT site. Reach it with
// IpatStandIn::of(server) for the httplib server of Site::Ipat.
//
// Switches (start values come from the site options; "1" turns a flag on):
//   closed            the entry page says voting is closed at this hour
//   apat_closed       the log-in answers the A-PAT hours text
//   notice=N          N notice pages ("重要なお知らせ") in a row after the log-in
//   no_today_tab      the top page has no "当日発売" tab
//   meetings=N        0..4 meetings on the top page (default: those of the race card; a fourth is
//                     a meeting on no card)
//   missing=NAME      leaves out an element: FORM0, FORM6, form3, y_area, balance_cell
//   now=HH:MM         the site's time of day (default: the stand-in clock's, else the machine's
//                     clock in Japan's time)
//   day=yyyymmdd      the IPAT day the site numbers its receipts in, from 0001 each day, and counts
//                     on the balance page (default: the stand-in clock's day, else Japan's date)
//   clock=...         the stand-in clock (StandInWeek.h), in Japan's time: the site sells the races
//                     of the clock's day on the race card (IpatTimetable.h), else those of the
//                     sample sale day, and from 17:00 those of the next day as well
//   hang=PATH         that page sends its head, then never finishes
//   slow=PATH:MS      that page answers after MS milliseconds
//   drop=PATH         that page's connection is closed with the body cut short
//   http_status=PATH:CODE  that page answers with the status
//   redirect_entry=URL the entry page redirects there
//   form3_action=URL  the log-in form FORM3 posts there
// Vote pages (IpatVotePages.cpp):
//   missing=NAME      also: JYO:<option text>, Race:<number>, box:<value>, maisuu, MS, submit3,
//                     p, s, S, strong (the confirmation's total line)
//   drop_bet=K        the vote page's set button silently ignores its K-th press
//   keep_checks       the number boxes keep their ticks after a set
//   alert=PATH        that page shows an alert when it loads
//   total_off=YEN     the confirmation shows a total YEN above the order's
//   limit_yen=N       purchases above N yen are refused with the limit text
//   receipt_hang, receipt_drop, receipt_no_h2, receipt_no_count, receipt_with_limit,
//   receipt_fewer=K, receipt_newline: the purchase is recorded, then the receipt page is never
//                     finished, cut short, has no div.h2, has no bet count, carries the limit
//                     text as well, states K bets fewer, has a line break before its time
//   receipt_delay=MS  the purchase is held MS milliseconds, then recorded and answered
//   receipt_hang_from=K  from the K-th purchase on, the purchase is recorded and its receipt page
//                     is never finished (as receipt_hang)
//
// The site knows two IPAT members (kMembers): the first is kInetId, kKanyuNo, kAnNo, kParsNo.
// Each member's receipts are numbered on their own, from 0001 each IPAT day, and the top and
// balance pages show each member its own purchases of the day (limit_yen is per member and day too).
class IpatStandIn {
public:
    static constexpr const char* kInetId = "QZ7K4W2M";
    static constexpr const char* kKanyuNo = "58204716";
    static constexpr const char* kAnNo = "7391";
    static constexpr const char* kParsNo = "8642";

    struct Member {
        const char* inetId;
        const char* kanyuNo;
        const char* anNo;
        const char* parsNo;
    };
    static constexpr Member kMembers[2] = {{kInetId, kKanyuNo, kAnNo, kParsNo},
                                           {"MB3X8P5T", "73619402", "2580", "4096"}};

    struct Session {
        bool inetOk = false;
        bool loggedIn = false;
        int noticesLeft = 0;
        int member = 0;  // index into kMembers, told by the INET-ID
    };

    // A request one of the two servers received: method, target (path and query) and body.
    struct Request {
        std::string method, target, body;
    };

    explicit IpatStandIn(const SiteOptions& options);
    ~IpatStandIn();

    // The state of the IPAT site served by `server`; null when it serves none.
    static std::shared_ptr<IpatStandIn> of(const httplib::Server& server);

    void set(const std::string& name, const std::string& value);
    void clear(const std::string& name);
    void resetSwitches();
    std::string value(const std::string& name, const std::string& def = "") const;
    bool on(const std::string& name) const { return value(name) == "1"; }

    // The request log of the IPAT site and of the foreign server.
    std::vector<Request> requests() const;
    std::vector<Request> foreignRequests() const;
    void recordRequest(const httplib::Request& req);
    void recordForeign(const httplib::Request& req);

    // The foreign server's base address ("http://127.0.0.2:<port>"); "" when it could not start.
    std::string foreignUrl() const;

    // Sessions by cookie value.
    std::string newSession();
    bool withSession(const std::string& id, const std::function<void(Session&)>& use);
    // The member a session logged in as (the first member for an unknown session).
    const Member& memberOf(const std::string& id);

    // The site's time of day as minutes after midnight, in Japan's time.
    int nowMinutes() const;
    // The site's time of day as "HH:MM:SS" (a receipt's time): the minutes of nowMinutes() and the
    // seconds of the clock that runs (the stand-in clock when it is set, else the machine's).
    std::string timeOfDay() const;
    // The site's IPAT day, "yyyymmdd": Japan's date of the site's present moment.
    std::string dayKey() const;
    // The folder of the data files the site was started with (the race card of its sales).
    const std::string& dataFolder() const { return m_dataFolder; }

    // Number of log-ins accepted.
    int logins() const;
    void countLogin();

    // The site's orders and purchases (IpatVotePages.cpp).
    IpatLedger& ledger() { return m_ledger; }

private:
    mutable std::mutex m_mutex;
    std::string m_dataFolder;
    std::map<std::string, std::string> m_start;
    std::map<std::string, std::string> m_switches;
    std::map<std::string, Session> m_sessions;
    std::vector<Request> m_requests;
    std::vector<Request> m_foreign;
    int m_logins = 0;
    IpatLedger m_ledger;
    unsigned m_nextSession = 1;
    std::unique_ptr<SiteServer> m_foreignServer;

    friend void installIpatForeignSite(IpatStandIn& state, httplib::Server& server);
    void startForeign();
};

// The state of the IPAT site served by `server`, made (from `options`) by the first installer of
// Site::Ipat that asks for it; every page file of the site shares it. The site's fault switches
// (hang, slow, drop, http_status) are applied to every path by the pre-routing handler that
// IpatSitePages.cpp installs: other page files of the site must not install their own.
std::shared_ptr<IpatStandIn> IpatStandInFor(const httplib::Server& server, const SiteOptions& options);

}  // namespace kestrova::sites
