/*
 * Pins down the text format, reading rules and folder layout that the list files share. A record
 * is written in one of two forms, each field in its own quotes or one pair of quotes around all of
 * them, and SplitRecord turns both into the same fields. The format tests work on strings alone;
 * the ListFileRead tests use real files, where a line is complete only with its line end and the
 * caller chooses what happens to an incomplete last one. Race and day keys become parts of file
 * names, which is why their check belongs here.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova::test {
namespace {

TEST(ListFileFormat, ValuesAndJoinedLines) {
    // A quote inside a value would be lost on reading and would break the line: it is dropped. A
    // line break (a page's <br>) is a blank: no field ever carries CR or LF.
    EXPECT_EQ(ListFile::ValuesLine({"a", "1,230", "", "x\"y", "400\r\n円", "a\nb"}),
              "\"a\",\"1230\",\"\",\"xy\",\"400  円\",\"a b\"\r\n");
    // The joined form keeps commas, so the value b,c reads back as two fields and these four
    // values as five.
    EXPECT_EQ(ListFile::JoinedLine({"a", "b,c", "", "d\re\nf"}), "\"a,b,c,,d e f\"\r\n");
    EXPECT_EQ(ListFile::ValuesLine({}), "\r\n");
}

// The strict check that splitting does not make: two records run together would still split, as a,
// ba and b, with nothing to show for the damage. Hence the exact quoting and the expected field
// count.
TEST(ListFileFormat, OnlyWhatValuesLineWritesIsAValuesLine) {
    const struct {
        std::string line;
        size_t fields;
        bool ok;
    } cases[] = {
        {"\"a\",\"\",\"c\"", 3, true},
        {"\"a\",\"\",\"c\"", 4, false},
        {"\"a\",\"\",\"c", 3, false},          // cut short
        {"\"a\",\"\",\"", 3, false},
        {"\"a\",\"b\"\"a\",\"b\"", 4, false},  // two records run together
        {"\"a,b\",\"c\"", 3, false},           // the joined form
        {"a,b,c", 3, false},
        {"\"a\", \"b\",\"c\"", 3, false},
        {"\"a\",\"b\",", 3, false},
        {"", 0, true},
        {"", 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ListFile::IsValuesLine(c.line, c.fields), c.ok) << c.line;
}

TEST(ListFileFormat, ReadersSeeBothFormsAlike) {
    const std::vector<std::string> expected = {"k1", "k2", "3", ""};
    EXPECT_EQ(ListFile::SplitRecord("\"k1\",\"k2\",\"3\",\"\""), expected);
    EXPECT_EQ(ListFile::SplitRecord("\"k1,k2,3,\""), expected);
    // An empty record is one empty field, not an empty list, so index 0 exists.
    EXPECT_EQ(ListFile::SplitRecord(""), std::vector<std::string>{""});
    // Quotes are dropped wherever they stand; the comma alone separates fields.
    EXPECT_EQ(ListFile::SplitRecord("\"a\"\"b\""), std::vector<std::string>{"ab"});
}

class ListFileRead : public RaceFilesTest {};

TEST_F(ListFileRead, CompleteLinesOnlyAndTailPolicies) {
    std::vector<std::string> lines;
    std::string error;
    bool dropped = false;
    put("a.lst", "一\r\n二\r\n");
    ASSERT_EQ(ListFile::ReadLines(path("a.lst"), lines, error), ListFile::Read::Ok);
    EXPECT_EQ(lines, (std::vector<std::string>{"一", "二"}));  // the final CR LF makes no empty line

    put("b.lst", "一\r\n\r\n");
    ASSERT_EQ(ListFile::ReadLines(path("b.lst"), lines, error), ListFile::Read::Ok);
    // Two line ends make two lines, so an empty line in the file is kept as an empty entry.
    EXPECT_EQ(lines, (std::vector<std::string>{"一", ""}));

    put("c.lst", "一\r\n二");
    EXPECT_EQ(ListFile::ReadLines(path("c.lst"), lines, error), ListFile::Read::Failed);
    // On failure even the complete first line is withheld, and the lines of the previous read are
    // gone.
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(error.find("incomplete"), std::string::npos);
    // Drop returns the complete lines and reports through the flag that something was left out;
    // Keep, below, takes the unfinished text as a line.
    ASSERT_EQ(ListFile::ReadLines(path("c.lst"), lines, error, ListFile::Tail::Drop, &dropped),
              ListFile::Read::Ok);
    EXPECT_EQ(lines, std::vector<std::string>{"一"});
    EXPECT_TRUE(dropped);
    ASSERT_EQ(ListFile::ReadLines(path("c.lst"), lines, error, ListFile::Tail::Keep), ListFile::Read::Ok);
    EXPECT_EQ(lines, (std::vector<std::string>{"一", "二"}));

    put("d.lst", "");
    // An empty file is Ok with no lines, which callers can tell from Missing.
    EXPECT_EQ(ListFile::ReadLines(path("d.lst"), lines, error), ListFile::Read::Ok);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ListFile::ReadLines(path("none.lst"), lines, error), ListFile::Read::Missing);
}

TEST_F(ListFileRead, AnAppendStartsOnANewLine) {
    std::string error;
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", "\"c\"\r\n"},
        {"\"a\"\r\n", "\"a\"\r\n\"c\"\r\n"},
        {"\"a\"\r\n\"b", "\"a\"\r\n\"b\r\n\"c\"\r\n"},  // a line cut short stays apart
        {"\"a\"\r", "\"a\"\r\n\"c\"\r\n"},              // a line end cut between CR and LF is completed
        {"\"a\"\n", "\"a\"\n\"c\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        std::filesystem::remove(path("e.lst"));
        // For the first case no file exists at all, and the append has to create it. After a lone
        // CR only the LF is added; a full line end there would leave two CRs.
        if (!c.before.empty()) writeFile(path("e.lst"), c.before);
        ASSERT_TRUE(ListFile::AppendText(path("e.lst"), "\"c\"\r\n", error));
        EXPECT_EQ(readFile(path("e.lst")), c.after);
    }
}

TEST_F(ListFileRead, FolderScheme) {
    const std::string home = dir().string();
    // Refunds, user marks and ticks lie in a month folder taken from the first six digits of the
    // key, 202406. Combinations and purchases lie flat in one folder.
    EXPECT_EQ(RaceFilePaths::Dividend("2024060105030511"),
              home + "/appdata/DividendLst/202406/2024060105030511.lst");
    EXPECT_EQ(RaceFilePaths::Combi("2024060105030511"), home + "/appdata/CombiLst/2024060105030511.lst");
    EXPECT_EQ(RaceFilePaths::Vote("2024060105030511"), home + "/appdata/IpatLst/2024060105030511.lst");
    // The settled copy shares the purchase list's folder and differs by the r before the
    // extension, so code that walks the folder has to tell the two apart.
    EXPECT_EQ(RaceFilePaths::Settled("2024060105030511"), home + "/appdata/IpatLst/2024060105030511r.lst");
    EXPECT_EQ(RaceFilePaths::UserMarks("2024060105030511"),
              home + "/appdata/UserLst/202406/2024060105030511.lst");
    EXPECT_EQ(RaceFilePaths::SelectionTicks("2024060105030511"),
              home + "/appdata/CchkLst/202406/2024060105030511.lst");
    EXPECT_EQ(RaceFilePaths::HorseTicks("2024060105030511"),
              home + "/appdata/CchkLst/202406/U2024060105030511.lst");
    EXPECT_EQ(RaceFilePaths::AxisHorses("20240601"), home + "/ZaREroz/MyJ20240601.CSV");
    EXPECT_EQ(RaceFilePaths::UserSgnExport("20240601"), home + "/ZaREroz/USGN20240601.CSV");
    EXPECT_EQ(RaceFilePaths::AnalysisDump("20240601"), home + "/temp/20240601.txt");
}

TEST_F(ListFileRead, KeysMustBeDigitsOfTheRightLength) {
    std::string error;
    EXPECT_TRUE(ListFile::CheckRaceKey("2024060105030511", error));
    // The keys with a letter and with slashes in the date have the right 16 characters, so length
    // alone is not enough.
    for (const char* bad : {"", "202406010503051", "20240601050305111", "2024060105030a11",
                            "../../etc/passwd1", "2024/06/01050305"})
        EXPECT_FALSE(ListFile::CheckRaceKey(bad, error)) << bad;
    EXPECT_TRUE(ListFile::CheckDayKey("20240601", error));
    EXPECT_FALSE(ListFile::CheckDayKey("2024061", error));
}

}  // namespace
}  // namespace kestrova::test
