#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

class frmDG;

// The import of the user's axis files ("ＴＲＱ軸ファイル": one CSV file per meeting day named
// "TRQ" + yyyymmdd + ".csv", kept in a folder of the user's): the user picks the folder, the files
// of the meeting days that have pre-race analysis data (TRQFiles) are looked up there, the folder
// is remembered in USE_ENV TRQ_USR_JK, and the data store reads the files found (grid 84) and
// reports completion. UI-free: the folder picker and the message box are the core seams. The
// main window's toolbar runs it.
class AxisFileImport {
public:
    static constexpr const char* kPrompt = "ＴＲＱ軸ファイルを保存しているフォルダを指定して下さい。";
    static constexpr const char* kNotFoundMessage =
        "指定したフォルダにＴＲＱ軸ファイルは見つかりません。\r\n確認して下さい。";
    // The picker's start folder when no folder is remembered: the file-system root.
    static constexpr const char* kDefaultFolder = "/";

    // `store` receives the file list (normally DataForm); it may be null, which fails the import.
    explicit AxisFileImport(frmDG* store) : m_store(store) {}

    // Logs "frmMain:TRQJKDL" at trace level and runs the import. A cancelled picker ends it
    // silently; no file found shows kNotFoundMessage and keeps TRQ_USR_JK; otherwise TRQCsvFiles
    // gets the full paths of the found files in the order of TRQFiles and one empty entry, and the
    // store imports them. Any failure (no meeting day with analysis data, no store) is logged as
    // "frmMain:TRQJKDL<<description>>" and ends the import without a message.
    void TRQJKDL();

    // The axis file name of a TRQFiles entry ("TRQ20260321.html" gives "TRQ20260321.csv"), or
    // nothing when characters 4 to 11 of the entry are not a day yyyymmdd.
    static std::optional<std::string> AxisFileName(std::string_view trqEntry);

    // The folder as it is remembered: trimmed, ending in "/".
    static std::string FolderWithSeparator(std::string_view chosen);

    // The full path of the file `name` in `folder`: the exact name, else a file whose name differs
    // only in ASCII letter case (users copy these files from case-insensitive file systems); nothing when
    // the folder holds no such regular file.
    static std::optional<std::string> FindFile(const std::string& folder, const std::string& name);

private:
    frmDG* m_store;
};

}  // namespace kestrova
