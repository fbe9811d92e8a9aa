#pragma once

#include <string>
#include <vector>

#include "purchase/IpatVoteRec.h"

class QWebEngineProfile;
class QWebEnginePage;

namespace kestrova::bench {

// The least a browser can do to make a vote on the stand-in IPAT site: a bare Qt WebEngine page
// that logs in, then for each pass of at most 50 bets opens the vote page, enters the bets through
// the page's own handlers (lists set by value), ends the entry, types the PIN and the total and
// presses the buy button. One script a page, and nothing waited on but each page's load: the
// yardstick the program's vote is measured against.
class VoteFloor {
public:
    VoteFloor();
    ~VoteFloor();
    VoteFloor(const VoteFloor&) = delete;
    VoteFloor& operator=(const VoteFloor&) = delete;

    // Votes `bets` (every one pending) on the site at `origin` ("http://127.0.0.1:port") with the
    // stand-in's first member. False, with `error`, when a page did not load or a script refused.
    bool vote(const std::string& origin, const std::vector<IpatVoteRec>& bets, std::string& error);

private:
    // Runs the script on the page shown and waits for the page it starts.
    bool step(const std::string& name, const std::string& script, std::string& error);

    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
};

}  // namespace kestrova::bench
