#pragma once

namespace kestrova {

// The one process-wide mark that an IPAT driver is running, or that a vote is, from its start until
// its end box is answered. Only one driver runs at a time: a second one, or an information fetch
// asked for meanwhile, is refused at once.
class IpatBusy {
public:
    static bool active();
};

// Takes the mark for its life when it is free; `acquired()` tells whether it did. `ofVote`: the
// driver of the vote that holds the mark (IpatVoteHold) runs under it; without a vote held it takes
// the mark as any driver does.
class IpatBusyScope {
public:
    explicit IpatBusyScope(bool ofVote = false);
    ~IpatBusyScope();
    IpatBusyScope(const IpatBusyScope&) = delete;
    IpatBusyScope& operator=(const IpatBusyScope&) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired = false;
};

// Held by a vote for its life when the mark is free: from the vote's start (before its recovery
// and questions) until its end box has been answered, the mark counts as taken for every check,
// though the vote's driver runs only for a part of that time.
class IpatVoteHold {
public:
    IpatVoteHold();
    ~IpatVoteHold();
    IpatVoteHold(const IpatVoteHold&) = delete;
    IpatVoteHold& operator=(const IpatVoteHold&) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired = false;
};

}  // namespace kestrova
