#pragma once


#include <filesystem>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/Grid.h"
#include "core/SsLogging.h"
#include "support/FileSizeLimit.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// A sandboxed install folder with the appdata folders the start-up sequence creates.
class RaceFilesTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        for (const char* d : {"temp", "appdata", "appdata/DividendLst", "appdata/IpatLst", "appdata/CombiLst",
                              "appdata/UserLst", "appdata/CchkLst", "ZaREroz"})
            std::filesystem::create_directories(dir() / d);
    }

    // The bytes a UTF-8 text becomes in a file.
    static std::string sjis(const std::string& utf8) { return Utf8ToCp932(utf8); }
    // A file's text, decoded.
    std::string fileText(const std::string& relative) const { return Cp932ToUtf8(readFile(path(relative))); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(dir() / relative); }
    void put(const std::string& relative, const std::string& utf8) {
        std::filesystem::create_directories((dir() / relative).parent_path());
        writeFile(path(relative), sjis(utf8));
    }

    // The number of log lines that contain `text`.
    static int logCount(const std::string& text) {
        const std::string log = Cp932ToUtf8(readFile(AppLog.filePath()));
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
};

// The purchase-list grid as the bet window lays it out after emptying it: a header row and one
// empty data row, 26 columns.
inline Grid emptyPurchaseGrid() {
    return Grid(2, 26, 1, 0);
}

// A purchase row's 26 cells.
struct Bet {
    std::string raceKey = "2024060105030511";
    std::string state = "2";
    std::string siki = "3";
    std::string sikiName = "馬連";
    std::string kumi = "01－05";
    std::string stake = "1000";
    std::string mark = "済";
    std::string odds = "12.5";
    std::string account = "0";
    std::string receipt = "0000";
    std::string no = "1";
    std::string time = "2024/06/01 10:00:00";

    std::vector<std::string> cells() const {
        return {raceKey.substr(0, 14),
                raceKey.substr(14, 2),
                state,
                siki,
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                no,
                mark,
                sikiName,
                kumi,
                "",
                odds,
                "3",
                stake,
                "12500",
                "",
                "",
                "",
                account,
                receipt,
                time};
    }
};

inline void setRow(Grid& grid, int row, const std::vector<std::string>& cells) {
    if (grid.rows() <= row) grid.setRows(row + 1);
    for (size_t c = 0; c < cells.size(); ++c) grid.setText(row, static_cast<int>(c), cells[c]);
}

}  // namespace kestrova::test
