#pragma once

#include <memory>

#include "app/IpatInfoStandIn.h"
#include "purchase/OddsIndex.h"

namespace kestrova {

class QtIpatVoteRunner;
class TextMeasurer;

// Connects the windows of the main window to the layers below them for the life of the object:
// how the data store is made (the real JRA client, the text measurer, the IPAT information
// source, the application's event pump) and what the side panel, the meeting calendar and the
// main toolbar open (the bet window, the data store's replacement, the past-day picker, the
// strongest-axis list, the contest dialog, the export window, the IPAT account dialog, the vote
// history; the purchase list of every bet window).
class MainWiring {
public:
    // `ipat` fills grid 50 (the program passes the IPAT browser's source; when null, a stand-in
    // that fetches nothing, for tests of the other windows); it must outlive the object. With it
    // the bet windows vote on IPAT; without it their IPAT vote button is off.
    explicit MainWiring(TextMeasurer& measurer, IpatInfoSource* ipat = nullptr);
    ~MainWiring();
    MainWiring(const MainWiring&) = delete;
    MainWiring& operator=(const MainWiring&) = delete;

private:
    // The odds grids of the data store in use (DataForm), for the bet windows' purchase lists.
    class DataStoreOdds : public OddsGridSource {
    public:
        const Grid* oddsGrid(int16_t gridId) override;
        bool available() override;
        bool fetchFailed(int16_t gridId) override;
    };

    IpatInfoStandIn m_ipat;
    DataStoreOdds m_odds;
    std::unique_ptr<QtIpatVoteRunner> m_voteRunner;
};

}  // namespace kestrova
