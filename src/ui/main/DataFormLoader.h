#pragma once

#include <functional>
#include <memory>

namespace kestrova {

class frmDG;

// Creates and owns the data store held in DataForm. The application installs how a store is made
// (the real JRA client, the text measurer, the IPAT information source and the event pump); the
// main window and the meeting calendar load a store through it.
//
// A store is never destroyed while one of its refreshes runs (a refresh lets window events run, so
// another procedure may replace the store meanwhile): a replaced or killed store is retired and
// deleted once it is idle.
class DataFormLoader {
public:
    using Factory = std::function<std::unique_ptr<frmDG>()>;

    // Installs the way stores are made (an empty factory removes it).
    static void setFactory(Factory factory);

    // Retires the current store (if any), makes a new one into DataForm and runs its Form_Load
    // (the meeting days and the timetable). The new store, or null when no factory is installed.
    static frmDG* Load();
    // Retires the current store; DataForm becomes null.
    static void Unload();
    // Deletes the retired stores that are idle. Safe to call at any time from the interface thread.
    static void PruneRetired();
    // The retired stores still waiting to be deleted.
    static size_t retiredCount();
};

}  // namespace kestrova
