#include "ui/main/AxisFileImport.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

constexpr const char* kName = "frmMain:TRQJKDL";
constexpr const char* kSection = "USE_ENV";
constexpr const char* kKey = "TRQ_USR_JK";

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> AxisFileImport::AxisFileName(std::string_view trqEntry) {
    if (trqEntry.size() < 11) return std::nullopt;
    const std::string_view day = trqEntry.substr(3, 8);
    if (!std::all_of(day.begin(), day.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "TRQ" + std::string(day) + ".csv";
}

std::string AxisFileImport::FolderWithSeparator(std::string_view chosen) {
    std::string folder = Trim(chosen);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::optional<std::string> AxisFileImport::FindFile(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        std::error_code typeError;
        if (equalsIgnoringAsciiCase(entry, name) && it->is_regular_file(typeError)) matches.push_back(entry);
    }
    if (matches.empty()) return std::nullopt;
    // Several spellings of one name: the same one every time.
    std::sort(matches.begin(), matches.end());
    return (fs::path(folder) / matches.front()).string();
}

void AxisFileImport::TRQJKDL() {
    try {
        AppLog.TraceLog(kName);
        const std::string ini = IniFilePath();
        std::string remembered;
        GetIniSetting(ini, kSection, kKey, "", remembered);
        const std::string start = Trim(remembered).empty() ? std::string(kDefaultFolder) : Trim(remembered);

        // A cancel is the picker's own answer; choosing the start folder again is a choice.
        const std::optional<std::string> chosen = TryBrowseFolder(kPrompt, start);
        if (!chosen) return;
        if (Trim(*chosen).empty()) throw std::runtime_error("The chosen folder has no path");
        const std::string folder = FolderWithSeparator(*chosen);

        if (TRQFiles.empty())
            throw std::runtime_error("Subscript out of range: no meeting day has analysis data");
        std::vector<std::string> found;
        for (const std::string& entry : TRQFiles) {
            const std::optional<std::string> name = AxisFileName(entry);
            if (!name) {
                AppLog.WarnLog(std::string(kName) + ": " + entry + " names no day, skipped");
                continue;
            }
            if (std::optional<std::string> path = FindFile(folder, *name)) found.push_back(std::move(*path));
        }
        if (found.empty()) {
            MsgInfo(kNotFoundMessage);
            return;
        }
        if (!WriteIniSetting(ini, kSection, kKey, folder))
            AppLog.WarnLog(std::string(kName) + ": " + kKey + " could not be written");

        found.emplace_back();
        TRQCsvFiles = std::move(found);
        if (!m_store) throw std::runtime_error("Object variable or With block variable not set");
        m_store->GetGridData(grid_id::TRQCsv);
    } catch (const std::exception& e) {
        LogProcError(kName, e.what());
    }
}

}  // namespace kestrova
