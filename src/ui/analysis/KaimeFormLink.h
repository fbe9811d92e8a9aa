#pragma once

#include "analysis/BetWindowLink.h"

namespace kestrova {

class QtWindowRegistry;

// The bet window as the odds and analysis windows see it: the loaded frmKaime (KaimeForm), or
// none once it is gone.
class KaimeFormLink : public BetWindowLink {
public:
    bool loaded() override;
    std::string shownRaceKey() override;
    const Grid* horseTable() override;
    bool SetCHAKUK(const std::string& first, const std::string& second, const std::string& third,
                   const std::string& marks) override;
    bool SetRaceOZ() override;
};

// The bet window's link for the windows opened from it.
KaimeFormLink& BetWindow();

// Lets the bet window's toolbar and timer open the odds and analysis windows (BetLinks), over
// the data store in DataForm, in the main window's area. Remove() takes the openers away again.
void InstallAnalysisWindowOpeners(QtWindowRegistry& windows);
void RemoveAnalysisWindowOpeners();

}  // namespace kestrova
