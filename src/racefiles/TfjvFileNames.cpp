#include "racefiles/TfjvFileNames.h"

#include <exception>
#include <stdexcept>

#include "core/RaceCodes.h"
#include "core/SsLogging.h"

namespace kestrova {

std::array<std::string, 4> TfScFileNm;
std::array<std::string, 4> TfUmFileNm;
std::array<std::string, 4> TfJyoCD;

void MakeScFN(const std::string& raceKey, int16_t slot) {
    try {
        if (slot < 1 || slot > 3) return;
        if (!IsDigitKey(raceKey, 16))
            throw std::invalid_argument("The race key is not 16 digits: " + raceKey);
        const std::string year = raceKey.substr(2, 2);
        const std::string kai = std::to_string(std::stoi(raceKey.substr(10, 2)));
        const std::string jyoCd = raceKey.substr(8, 2);
        TfScFileNm[slot] = "SC" + year + kai + jyoCd + ".html";
        TfUmFileNm[slot] = "UM" + year + kai + GET_JYOMEIR(jyoCd) + ".DAT";
    } catch (const std::exception& e) {
        LogProcError("MakeScFN", e.what());
    }
}

}  // namespace kestrova
