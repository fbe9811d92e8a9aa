/*
 * Runs the axis-file import against a scripted folder picker and checks what it leaves behind: the
 * list of found paths, the remembered folder, the message boxes, the grid rows and the log.
 * TRQFiles supplies the days' page names, from which the expected CSV names follow, while the
 * picker's queued answer supplies the folder. Answers have to be queued before the import runs.
 * The last tests call the static name and path helpers directly, with neither picker nor store.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "LoggedUiSandbox.h"
#include "core/FolderPicker.h"
#include "core/IniFile.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/main/AxisFileImport.h"

namespace kestrova {
namespace {

// A folder picker that records where it started and answers from a queue (nullopt: cancel).
class ScriptedPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string& initialPath) override {
        titles.push_back(title);
        starts.push_back(initialPath);
        // An exhausted queue counts as a cancel, so a test that queues nothing takes the cancel
        // path, and front() is never called on an empty deque.
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
    std::vector<std::string> starts;
};

constexpr const char* kDone = "ＴＲＱ軸ファイルの取り込みを完了しました。";

class AxisFileImportTest : public test::LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        SetFolderPicker(&picker);
        TRQFiles = {"TRQ20260321.html", "TRQ20260322.html"};
        TRQCsvFiles.clear();
        m_store = std::make_unique<frmDG>(JraClientFactory{}, m_measurer);
        std::filesystem::create_directories(path("axis"));
        std::filesystem::create_directories(path("empty"));
    }
    // The store goes first, while the picker and the measurer still exist. The picker is
    // registered by raw pointer, so it has to be unregistered before the fixture is destroyed, and
    // the global lists are cleared so the next test does not inherit them.
    void TearDown() override {
        m_store.reset();
        SetFolderPicker(nullptr);
        TRQFiles.clear();
        TRQCsvFiles.clear();
        LoggedUiSandbox::TearDown();
    }
    std::string remembered() {
        // The same marker is the start value and the default, so a missing key can be told from a
        // stored empty folder.
        std::string v = "<none>";
        GetIniSetting(IniFilePath(), "USE_ENV", "TRQ_USR_JK", "<none>", v);
        return v;
    }
    Grid& axisGrid() {
        Grid* g = nullptr;
        m_store->SetGridData(grid_id::TRQ, g);
        return *g;
    }
    // Each run uses a new importer, so whatever carries over to the next run does so outside that
    // object, as the remembered folder does in the ini file.
    void run() { AxisFileImport(m_store.get()).TRQJKDL(); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }

    ScriptedPicker picker;
    // Declared before m_store, so it outlives the store that is constructed with it.
    QtTextMeasurer m_measurer;
    std::unique_ptr<frmDG> m_store;
};

TEST_F(AxisFileImportTest, FoundFilesAreImportedAndTheFolderRemembered) {
    writeFile(path("axis/TRQ20260321.csv"), "2026032106020701,07,a\r\n");
    writeFile(path("axis/TRQ20260322.csv"), "2026032206020811,10,b\r\n2026032206020811,11,c\r\n");
    picker.answers.push_back(path("axis"));
    run();
    ASSERT_EQ(picker.starts.size(), 1u);
    EXPECT_EQ(picker.starts[0], "/");
    EXPECT_EQ(picker.titles[0], AxisFileImport::kPrompt);
    // The list ends with an empty entry after the found paths: two files give three elements, and
    // one file gives two.
    EXPECT_EQ(TRQCsvFiles,
              (std::vector<std::string>{path("axis/TRQ20260321.csv"), path("axis/TRQ20260322.csv"), ""}));
    EXPECT_EQ(remembered(), path("axis") + "/");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kDone});
    // One line from the first day plus two from the second. Row 2 is the last line of the second
    // file, so rows count from 0 and follow the order of the days.
    ASSERT_EQ(axisGrid().rows(), 3);
    EXPECT_EQ(axisGrid().rowTexts(2), (std::vector<std::string>{"2026032206020811", "11", "c"}));
    EXPECT_NE(logText().find("[TRACE] frmMain:TRQJKDL"), std::string::npos);

    // Next time the picker starts at the remembered folder; confirming it imports again (only the
    // picker's cancel is a cancel). Only the second day's file is left now.
    std::filesystem::remove(path("axis/TRQ20260321.csv"));
    // Only the boxes are cleared. The picker's records keep growing, so the second run's start
    // folder is at index 1.
    boxes.clear();
    picker.answers.push_back(path("axis"));
    run();
    EXPECT_EQ(picker.starts[1], path("axis") + "/");
    EXPECT_EQ(TRQCsvFiles, (std::vector<std::string>{path("axis/TRQ20260322.csv"), ""}));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kDone});
    // Two rows, not five: a new import replaces the grid's contents instead of adding to them.
    EXPECT_EQ(axisGrid().rows(), 2);
}

TEST_F(AxisFileImportTest, CancelAndEmptyFoldersImportNothing) {
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_ENV", "TRQ_USR_JK", path("axis") + "/"));
    // A marker that is no real path, so a run that cleared or refilled the list would show.
    TRQCsvFiles = {"kept"};

    // Cancel: no message, nothing changed.
    run();
    EXPECT_EQ(picker.starts, std::vector<std::string>{path("axis") + "/"});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(TRQCsvFiles, std::vector<std::string>{"kept"});

    // A folder without the days' files (another day's file and a folder named like one do not
    // count): the message, and the remembered folder stays.
    writeFile(path("empty/TRQ20260328.csv"), "x");
    // The name matches a wanted day but it is a directory, so a check for mere existence would
    // wrongly accept it.
    std::filesystem::create_directories(path("empty/TRQ20260321.csv"));
    picker.answers.push_back(path("empty"));
    run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{AxisFileImport::kNotFoundMessage});
    EXPECT_EQ(remembered(), path("axis") + "/");
    EXPECT_EQ(TRQCsvFiles, std::vector<std::string>{"kept"});
    // Logged failures carry "<<" after the method name, so its absence shows that finding no files
    // is not treated as an error.
    EXPECT_EQ(logText().find("<<"), std::string::npos);
}

TEST_F(AxisFileImportTest, FailuresAreLoggedWithoutAMessage) {
    // A matching file is present, so neither case can fail merely because the folder lacks one.
    writeFile(path("axis/TRQ20260322.csv"), "2026032206020811,10,b\r\n");
    struct Case {
        const char* label;
        std::vector<std::string> trqFiles;
        bool withStore;
    };
    for (const Case& c :
         {Case{"no day with analysis data", {}, true}, Case{"no data store", {"TRQ20260322.html"}, false}}) {
        SCOPED_TRACE(c.label);
        boxes.clear();
        // Without this the second case could pass on the log entry left by the first.
        std::filesystem::remove_all(path("logs"));
        TRQFiles = c.trqFiles;
        picker.answers.push_back(path("axis"));
        AxisFileImport(c.withStore ? m_store.get() : nullptr).TRQJKDL();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_NE(logText().find("[ERROR] frmMain:TRQJKDL<<"), std::string::npos) << logText();
    }
}

TEST(AxisFileImportNames, DayFileNamesAndFolders) {
    EXPECT_EQ(AxisFileImport::AxisFileName("TRQ20260321.html"), "TRQ20260321.csv");
    EXPECT_EQ(AxisFileImport::AxisFileName("TRQ20181208.html"), "TRQ20181208.csv");
    // A name that does not fit the day pattern gives nullopt instead of a converted name;
    // "TRQ2026" has too few digits and no extension.
    EXPECT_EQ(AxisFileImport::AxisFileName("../etc/passwd"), std::nullopt);
    EXPECT_EQ(AxisFileImport::AxisFileName("TRQ2026"), std::nullopt);
    // Surrounding blanks are trimmed and a separator is added only when none ends the path, so the
    // root stays "/" and does not become "//".
    EXPECT_EQ(AxisFileImport::FolderWithSeparator(" /home/u/axis "), "/home/u/axis/");
    EXPECT_EQ(AxisFileImport::FolderWithSeparator("/home/u/axis/"), "/home/u/axis/");
    EXPECT_EQ(AxisFileImport::FolderWithSeparator("/"), "/");
}

class AxisFileFindTest : public test::Sandbox {};

TEST_F(AxisFileFindTest, TheExactNameWinsOverOtherSpellings) {
    writeFile(path("trq20260321.CSV"), "x");
    EXPECT_EQ(AxisFileImport::FindFile(dir().string() + "/", "TRQ20260321.csv"), path("trq20260321.CSV"));
    // Both spellings now exist side by side, which needs a case-sensitive file system; on another
    // one this write would reuse the first file.
    writeFile(path("TRQ20260321.csv"), "x");
    EXPECT_EQ(AxisFileImport::FindFile(dir().string() + "/", "TRQ20260321.csv"), path("TRQ20260321.csv"));
    EXPECT_EQ(AxisFileImport::FindFile(dir().string() + "/", "TRQ20260322.csv"), std::nullopt);
    EXPECT_EQ(AxisFileImport::FindFile(path("missing") + "/", "TRQ20260322.csv"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
