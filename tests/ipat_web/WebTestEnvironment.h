#pragma once

#include <QString>
#include <string>
#include <vector>

#include "sites/IpatStandIn.h"
#include "sites/SiteServer.h"

namespace kestrova::test {

// What every IPAT browser test of this executable shares: one QApplication (so WebEngine starts
// once), one install folder with a log at every level, and one stand-in IPAT site whose address
// is in the settings file. The suite's boxes are collected here so the last test can search them.
struct WebSuite {
    sites::StandInSites* sites = nullptr;
    std::shared_ptr<sites::IpatStandIn> ipat;
    std::string home;
    std::string logFile;
    std::vector<std::string> boxTexts;
};

WebSuite& Suite();

}  // namespace kestrova::test
