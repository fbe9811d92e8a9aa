// The accumulated-data export against the stand-in vendor server: the comment and CSV files of a
// day, the walk through past months, and the aborts that write nothing for the failed month.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TfjvTestSupport.h"
#include "core/Encoding.h"
#include "tfjv/TfjvCsvExport.h"

namespace kestrova::test {
namespace {

// The abort test compares this with the last box shown as a whole string, so the wording and both
// CR LF pairs have to match the exporter's text exactly.
constexpr const char* kAbortBox =
    "通信エラー等でデータの取得ができませんでした。再度、出力処理を行って下さい。\r\n\r\n"
    "それでもエラーが発生する場合はしばらく時間を空けてから出力処理を行って下さい。";

// Gives eleven names, TF10mm.html to TF20mm.html, one for each two-digit year. The "mm" stays
// literal here; the month pages the tests switch off are named like TF1902.html, with the month in
// that place.
std::vector<std::string> templates() {
    std::vector<std::string> t;
    for (int yy = 10; yy <= 20; ++yy) t.push_back("TF" + std::to_string(yy) + "mm.html");
    return t;
}

// Each test fills a TfjvExportChoice, hands it to run() and then compares three things: the files
// below tfjv(), the lines in m_log and the text CsvExportMessage makes from the outcome. The
// vendor server has to be started before run(), because the export fetches its pages from there.
class CsvExportTest : public TfjvSandbox {
protected:
    // Takes the choice by value, so the folder can be set here and a test can pass the same choice
    // to several runs. The log is cleared first, which means m_log describes the latest run and
    // nothing before it.
    TfjvExportOutcome run(TfjvExportChoice choice) {
        choice.folder = tfjv();
        m_log.clear();
        // The callback captures this; the exporter is a local that ends with run(), so the fixture
        // outlives it.
        TfjvCsvExport exporter(std::move(choice), [this](const std::string& line) { m_log.push_back(line); });
        exporter.setTimeoutMs(10000);
        return exporter.TFJV_CsvOut();
    }
    // Builds a choice for past months: mode 0, a two-digit start year and the page templates.
    // Comments keep their defaults, and the log expected from such a run has no comment count
    // lines. The tests that leave ThisWMode alone rely on its default being the this-week mode.
    static TfjvExportChoice past(const std::string& yy, std::vector<std::string> codes) {
        TfjvExportChoice choice;
        choice.ThisWMode = 0;
        choice.PastStartYY = yy;
        choice.TfPageTmpl = templates();
        choice.dataCodes = std::move(codes);
        return choice;
    }
    // The exported files are CP932. Decoding them lets the expectations be written as plain
    // literals; a check on exact bytes has to use readFile directly.
    std::string utf8File(const std::string& relative) const { return Cp932ToUtf8(readFile(tfjv() + "/" + relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(tfjv() + "/" + relative); }

    // The stand-in's data folder, linked, with the named accumulated ("TF…") and Orvel ("ORV…")
    // pages served as a table without any row.
    std::string dataWithPagesWithoutRows(const std::vector<std::string>& pages) const {
        namespace fs = std::filesystem;
        // A symlink with a relative target is resolved from the folder the link is in, so links
        // made from a relative source path would point nowhere. Hence the absolute path.
        const fs::path source = fs::absolute(sites::DefaultDataFolder());
        const fs::path target = path("sitedata");
        // The test calls this once per case. Emptying the target drops the pages of the previous
        // case, and remove_all deletes the links themselves without following them into the source
        // folder.
        fs::remove_all(target);
        // These two are real folders, not links, because pages are copied into them below. Through
        // a linked folder the copies would land in the shared source data.
        for (const char* folder : {"vendor/tfdata2", "vendor/orvdata"})
            fs::create_directories(target / folder);
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "vendor")
                fs::create_directory_symlink(entry.path(), target / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(source / "vendor")) {
            const fs::path into = target / "vendor" / entry.path().filename();
            // Only the two folders created above exist already. Any other vendor folder is linked
            // whole, while these two are linked file by file so that pages can be added next to
            // the links.
            if (!fs::exists(into)) {
                fs::create_directory_symlink(entry.path(), into);
                continue;
            }
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), into / file.path().filename());
        }
        // The prefix decides the folder: ORV1901.html goes to orvdata, TF1901.html to tfdata2.
        // copy_file without options fails if the target exists, so a page named here must not be
        // among the files linked before.
        for (const std::string& page : pages)
            fs::copy_file(std::string(KESTROVA_FIXTURES) + "/tfjv/table_without_rows.html",
                          target / "vendor" / (page.rfind("ORV", 0) == 0 ? "orvdata" : "tfdata2") / page);
        return target.string();
    }

    // Log lines of the latest run(), in the order the exporter reported them.
    std::vector<std::string> m_log;
};

// Covers one day with two meetings, from the page to the comment files, the CSV files, the log and
// the closing message. The page has five rows, one of them with a bad race key, so four records
// are expected in the files that hold the whole day.
TEST_F(CsvExportTest, ThisWeeksDayGivesTheCommentAndCsvFilesAndTheLogLines) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM");
    // Lower case on purpose: the result comments have to go into the folder that exists, whatever
    // the case of its name.
    std::filesystem::create_directories(tfjv() + "/MY_DATA/kek_com");
    TfjvExportChoice choice;
    choice.ThisWMode = 1;
    choice.thisWeekPages = {"TF200105.html"};
    // Three codes give three CSV files: 910 the ORVL file, 010 and 470 one KSTV file each.
    choice.dataCodes = {"910", "010", "470"};
    // The flags come in pairs, the prediction comment at the even index and the result comment at
    // the odd one. Here all five prediction flags are on, and of the result flags just the last,
    // at index 9.
    choice.comments = {true, false, true, false, true, false, true, false, true, true};
    const TfjvExportOutcome outcome = run(choice);
    EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
    // A row with a bad race key is counted and left out; it does not stop the export.
    EXPECT_EQ(outcome.skippedRows, 1);
    EXPECT_TRUE(outcome.unwritten.empty());
    EXPECT_TRUE(m_boxes.shown().empty());

    // The key is the meeting plus race and horse: 202001050601011105 becomes 062011 and 1105. An
    // empty part keeps its place as underscores, three for the second part and two for the other
    // marks, while an empty last part leaves just the blank before CR LF.
    EXPECT_EQ(utf8File("MY_DATA/YOS_COM/2020/YC062011.DAT"),
              "0620111105,▲ 激 軸 KQ 西牧場(A)19/12/25 \r\n"
              "0620111106,__ ___ __ __  \r\n"
              "0620111201,○ ___ __ __ X) \r\n");
    // Comment files are split by meeting, so the day's fourth record is in a file of its own. The
    // CSV files below hold both meetings together.
    EXPECT_EQ(utf8File("MY_DATA/YOS_COM/2020/YC092011.DAT"), "0920110110,△ ___ 軸 __ 山元トレセン19/12/01 \r\n");
    // Checks the raw bytes: the key and its comma take 11 bytes, then come two double-byte marks,
    // each followed by a blank, which makes 6.
    EXPECT_EQ(readFile(tfjv() + "/MY_DATA/YOS_COM/2020/YC062011.DAT").substr(11, 6), "\x81\xA3 \x8C\x83 ");
    // Only the result comment of 006 is on.
    EXPECT_EQ(utf8File("MY_DATA/kek_com/2020/KC062011.DAT"),
              "0620111105,西牧場(A)19/12/25 \r\n0620111106, \r\n0620111201,X) \r\n");
    // The existing kek_com was used, so no second folder in upper case may appear beside it.
    EXPECT_FALSE(exists("MY_DATA/KEK_COM"));
    // A horse without values keeps its record with two empty fields, so the file has one record
    // for each valid row.
    EXPECT_EQ(utf8File("KSTV_DATA/2020/KSTV010_200105.CSV"),
              "202001050601011105,52.3,3\r\n202001050601011106,,\r\n202001050601011201,48.0,9\r\n"
              "202001050901010110,70.1,1\r\n");
    // Only one horse has values for 470, yet the file still has four records.
    EXPECT_EQ(utf8File("KSTV_DATA/2020/KSTV470_200105.CSV"),
              "202001050601011105,61.0,2\r\n202001050601011106,,\r\n202001050601011201,,\r\n"
              "202001050901010110,,\r\n");
    EXPECT_EQ(utf8File("ORVL_DATA/2020/ORVL010_200105.CSV"),
              "202001050601011105,61.2,4\r\n202001050601011106,55.0,8\r\n202001050601011201,,\r\n"
              "202001050901010110,70.5,1\r\n");
    // The log opens with an empty line. Five rows are fetched but four written, and the count of 8
    // for the selected data is four records times the two codes 010 and 470. Orvel has its own
    // count line.
    EXPECT_EQ(m_log, (std::vector<std::string>{"", "出力処理を開始しました。", "2020年01月05日 今週データを取得中...",
                                               "5件取得しました...", "2020年01月05日 Orvel指数を取得中...",
                                               "4件取得しました...", "予想コメント 4件出力しました...",
                                               "結果コメント 4件出力しました...", "選択データ（指数） 8件出力しました...",
                                               "Orvel指数 4件出力しました...", "出力処理を終了しました。"}));
    // A skipped row does not change the Finished end, but it does replace the plain success
    // message.
    EXPECT_EQ(CsvExportMessage(outcome),
              "出力処理は終了しましたが、出力できなかったデータがあります。\r\n\r\nレースキーが正しくない行 1件は出力していません。");

    // A second run replaces every file with the same content.
    const std::string before = readFile(tfjv() + "/KSTV_DATA/2020/KSTV010_200105.CSV");
    // If the files were appended to instead of replaced, this run would double the records.
    run(choice);
    EXPECT_EQ(readFile(tfjv() + "/KSTV_DATA/2020/KSTV010_200105.CSV"), before);
}

// The comment folders have to exist already; if one is missing, the export finishes and reports
// the day's file as unwritten. No data code is chosen, so comments are the sole output here.
TEST_F(CsvExportTest, MissingCommentFoldersAreNeverCreatedAndAreNamed) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    TfjvExportChoice choice;
    choice.thisWeekPages = {"TF260322.html"};
    choice.comments[0] = true;
    const TfjvExportOutcome outcome = run(choice);
    EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
    EXPECT_FALSE(exists("MY_DATA/YOS_COM"));
    // One entry stands for the whole day, with dots in place of the meeting, although the day has
    // three meetings.
    EXPECT_EQ(outcome.unwritten, std::vector<std::string>{"MY_DATA\\YOS_COM\\2026\\YC……DAT（20260322）"});
    // The count line is logged even when nothing could be written.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "予想コメント 0件出力しました..."), m_log.end());
    EXPECT_EQ(CsvExportMessage(outcome).rfind("出力処理は終了しましたが", 0), 0u);

    // With the folder, the sample day's three meetings give three files.
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM");
    EXPECT_EQ(CsvExportMessage(run(choice)), "出力完了しました。");
    // The names are place, year, then one character each for kai and day. 09261A is place 09, year
    // 26, kai 1 and day 10, which is written as A.
    for (const char* code : {"062628", "072614", "09261A"})
        EXPECT_TRUE(exists(std::string("MY_DATA/YOS_COM/2026/YC") + code + ".DAT")) << code;
}

// Three meetings on a day still get their comment files, as the test above shows; with four the
// day gets none, although the folder exists. The CSV file does not depend on the number of
// meetings and is written.
TEST_F(CsvExportTest, ADayOfFourMeetingsWritesNoCommentFileButItsCsvFiles) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM");
    TfjvExportChoice choice;
    choice.thisWeekPages = {"TF200106.html"};
    choice.dataCodes = {"010"};
    choice.comments[0] = true;
    const TfjvExportOutcome outcome = run(choice);
    EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
    EXPECT_EQ(outcome.unwritten, std::vector<std::string>{"MY_DATA\\YOS_COM\\2020\\YC……DAT（20200106）"});
    // Not even the year folder is created for a day whose comments are refused.
    EXPECT_FALSE(exists("MY_DATA/YOS_COM/2020"));
    EXPECT_EQ(crlfLines(readFile(tfjv() + "/KSTV_DATA/2020/KSTV010_200106.CSV")).size(), 4u);
    EXPECT_EQ(CsvExportMessage(outcome),
              "出力処理は終了しましたが、出力できなかったデータがあります。\r\n\r\n出力できなかったファイル：\r\n"
              "MY_DATA\\YOS_COM\\2020\\YC……DAT（20200106）");
}

// For past months a missing Orvel page means the data ends there, so the walk stops as a normal
// finish. From 2019 it covers January and February, and the month it stops at leaves no line in
// the log.
TEST_F(CsvExportTest, APastExportWalksTheMonthsUntilTheOrvelPageIsMissing) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    const TfjvExportOutcome outcome = run(past("19", {"910", "010"}));
    EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
    EXPECT_EQ(CsvExportMessage(outcome), "出力完了しました。");
    // Both pages of a month are fetched before anything is written. The 16 rows are two days of 8,
    // and each day then writes its selected data followed by its Orvel data, which gives the two
    // pairs of count lines.
    const std::vector<std::string> month1 = {"2019年01月 蓄積データを取得中...", "16件取得しました...",
                                             "2019年01月 Orvel指数を取得中...", "16件取得しました...",
                                             "選択データ（指数） 8件出力しました...", "Orvel指数 8件出力しました...",
                                             "選択データ（指数） 8件出力しました...", "Orvel指数 8件出力しました..."};
    std::vector<std::string> expected = {"", "出力処理を開始しました。"};
    expected.insert(expected.end(), month1.begin(), month1.end());
    // The line is taken by copy because it is changed. Just the lines that start with the month
    // differ in February; the counts are the same.
    for (std::string line : month1) {
        if (line.find("2019年01月") == 0) line.replace(0, std::string("2019年01月").size(), "2019年02月");
        expected.push_back(line);
    }
    expected.push_back("出力処理を終了しました。");
    EXPECT_EQ(m_log, expected);
    for (const char* day : {"190105", "190106", "190202", "190203"}) {
        EXPECT_EQ(crlfLines(readFile(tfjv() + "/KSTV_DATA/2019/KSTV010_" + day + ".CSV")).size(), 8u) << day;
        EXPECT_EQ(crlfLines(readFile(tfjv() + "/ORVL_DATA/2019/ORVL010_" + day + ".CSV")).size(), 8u) << day;
    }
    // Starting in 2020 the first month already has no data.
    run(past("20", {"010"}));
    EXPECT_EQ(m_log.back(), "出力処理を終了しました。");
    // The empty line, the start line and the end line: a month without data adds nothing.
    EXPECT_EQ(m_log.size(), 3u);
}

// A month is written after both of its pages were read, so a failure of either leaves that month's
// files alone, while the months before it stay exported.
TEST_F(CsvExportTest, AFailedPageAbortsAndTheFailedMonthWritesNothing) {
    struct Case {
        std::map<std::string, std::string> switches;
        bool warning;  // the reader's own box comes first
    };
    // A page that cannot be fetched gives the abort box alone. A page that arrives but cannot be
    // read gives the reader's box first. A missing accumulated page aborts too, unlike a missing
    // Orvel page, which ends a past export normally.
    const std::vector<Case> cases = {
        {{{"vendor_status:TF1902.html", "500"}}, false},
        {{{"vendor_missing", "TF1902.html"}}, false},
        {{{"vendor_status:ORV1902.html", "503"}}, false},
        {{{"tfjv_no_table:TF1902.html", "1"}}, true},
        {{{"tfjv_no_table:ORV1902.html", "1"}}, true},
        {{{"tfjv_bad_header:TF1902.html", "1"}}, true},
        {{{"tfjv_bad_header:ORV1902.html", "1"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.begin()->first);
        std::filesystem::remove_all(tfjv() + "/KSTV_DATA");
        std::filesystem::create_directories(tfjv() + "/KSTV_DATA/2019");
        // An old file of the failed month, to show that it is neither emptied nor replaced.
        writeFile(tfjv() + "/KSTV_DATA/2019/KSTV010_190202.CSV", "old\r\n");
        ASSERT_NO_FATAL_FAILURE(startVendor(c.switches));
        // The boxes are counted per case, so those of the case before have to go.
        m_boxes.clear();
        const TfjvExportOutcome outcome = run(past("19", {"010"}));
        EXPECT_EQ(outcome.end, TfjvExportEnd::Aborted);
        // An aborted run has no closing text; the abort box was already shown during the run.
        EXPECT_EQ(CsvExportMessage(outcome), "");
        const std::vector<std::string> texts = boxTexts();
        // This has to be an ASSERT, because the checks after it read the first and last element.
        ASSERT_EQ(texts.size(), c.warning ? 2u : 1u);
        if (c.warning) {
            EXPECT_EQ(texts[0].rfind("Get_", 0), 0u) << texts[0];
        }
        EXPECT_EQ(texts.back(), kAbortBox);
        EXPECT_EQ(m_log.back(), "出力処理を中止しました。");
        EXPECT_TRUE(exists("KSTV_DATA/2019/KSTV010_190105.CSV"));
        EXPECT_EQ(readFile(tfjv() + "/KSTV_DATA/2019/KSTV010_190202.CSV"), "old\r\n");
        EXPECT_FALSE(exists("KSTV_DATA/2019/KSTV010_190203.CSV"));
    }
    // This week: a missing Orvel page is no normal end.
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "ORV260322.html"}}));
    TfjvExportChoice choice;
    // The first day is exported before the second day's Orvel page turns out to be missing. That
    // page is fetched even though just code 010 is chosen, so its absence aborts the run and the
    // second day's KSTV file is not written.
    choice.thisWeekPages = {"TF260321.html", "TF260322.html"};
    choice.dataCodes = {"010"};
    EXPECT_EQ(run(choice).end, TfjvExportEnd::Aborted);
    EXPECT_TRUE(exists("KSTV_DATA/2026/KSTV010_260321.CSV"));
    EXPECT_FALSE(exists("KSTV_DATA/2026/KSTV010_260322.CSV"));
}

// Runs the same day twice, first from clean pages and then with line breaks in the cells. The
// record counts must agree, and no record may contain a break or a tab.
TEST_F(CsvExportTest, LineBreaksInVendorCellsStayInsideTheirRecord) {
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM");
    std::filesystem::create_directories(tfjv() + "/MY_DATA/KEK_COM");
    TfjvExportChoice choice;
    choice.thisWeekPages = {"TF260322.html"};
    choice.dataCodes = {"910", "010"};
    choice.comments.fill(true);
    // The same day without line breaks gives the records to compare with.
    ASSERT_NO_FATAL_FAILURE(startVendor());
    ASSERT_EQ(run(choice).end, TfjvExportEnd::Finished);
    const std::string kstv = "KSTV_DATA/2026/KSTV010_260322.CSV";
    // The key comes from the clean run's file, so the expectations need no fixed race. The comment
    // key is built from it the way the exporter does: the converted meeting plus race and horse,
    // the last four characters.
    const std::string firstKey = utf8File(kstv).substr(0, 18);  // race key and horse of the first row
    const std::string meeting = ON_CONV_KEY(firstKey);
    const std::string head = meeting + firstKey.substr(14, 4) + ",";
    struct Writer {
        std::string file, firstLine;
    };
    // The first record of each file in the second run. A break inside a value shows up as one
    // blank, as in "52 .3".
    const std::vector<Writer> writers = {
        {"MY_DATA/YOS_COM/2026/YC" + meeting + ".DAT", head + "◎ ○ 激 走 軸 印 KQ 西 牧場(A B)19/12/25 "},
        {"MY_DATA/KEK_COM/2026/KC" + meeting + ".DAT", head + "◎ ○ 激 走 軸 印 KQ 西 牧場(A B)19/12/25 "},
        {kstv, firstKey + ",52 .3,3"},
        {"ORVL_DATA/2026/ORVL010_260322.CSV", firstKey + ",61 .2,4"},
    };
    // These counts must be taken before the second run, which overwrites the same files.
    std::map<std::string, size_t> records;
    for (const Writer& w : writers) records[w.file] = crlfLines(readFile(tfjv() + "/" + w.file)).size();

    ASSERT_NO_FATAL_FAILURE(
        startVendor({{"tfjv_breaks:TF260322.html", "1"}, {"tfjv_breaks:ORV260322.html", "1"}}));
    const TfjvExportOutcome outcome = run(choice);
    EXPECT_EQ(CsvExportMessage(outcome), "出力完了しました。");
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.file);
        const std::string bytes = readFile(tfjv() + "/" + w.file);
        const std::vector<std::string> lines = crlfLines(bytes);
        EXPECT_EQ(lines.size(), records[w.file]);
        // The lines are already split at CR LF, so a CR, LF or tab still found here came from
        // inside a value.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << Cp932ToUtf8(line);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Cp932ToUtf8(lines[0]), w.firstLine);
    }
}

// Each page feeds its own files: the accumulated page the comments and KSTV, the Orvel page ORVL.
// If one page is empty, its files keep their old content, the other page's files are still
// written, and the message names the day and the kind of data.
TEST_F(CsvExportTest, AnEmptyPageLeavesTheDaysFilesAsTheyWere) {
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM/2026");
    std::filesystem::create_directories(tfjv() + "/KSTV_DATA/2026");
    std::filesystem::create_directories(tfjv() + "/ORVL_DATA/2026");
    const std::string comments = "MY_DATA/YOS_COM/2026/YC062628.DAT";
    const std::string kstv = "KSTV_DATA/2026/KSTV010_260322.CSV";
    const std::string orvl = "ORVL_DATA/2026/ORVL010_260322.CSV";
    struct Case {
        std::string emptyPage;
        std::vector<std::string> kept, written;
        std::string day;
    };
    const std::vector<Case> cases = {
        {"TF260322.html", {comments, kstv}, {orvl}, "2026年03月22日（蓄積データ）"},
        {"ORV260322.html", {orvl}, {comments, kstv}, "2026年03月22日（Orvel指数）"},
    };
    TfjvExportChoice choice;
    choice.thisWeekPages = {"TF260322.html"};
    choice.dataCodes = {"010", "910"};
    choice.comments[0] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyPage);
        // The old content is a single line, so more than one line afterwards proves that a file
        // was replaced.
        for (const std::string& file : {comments, kstv, orvl}) writeFile(tfjv() + "/" + file, "old\r\n");
        ASSERT_NO_FATAL_FAILURE(startVendor({{"tfjv_empty:" + c.emptyPage, "1"}}));
        const TfjvExportOutcome outcome = run(choice);
        EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
        for (const std::string& file : c.kept) EXPECT_EQ(readFile(tfjv() + "/" + file), "old\r\n") << file;
        for (const std::string& file : c.written)
            EXPECT_GT(crlfLines(readFile(tfjv() + "/" + file)).size(), 1u) << file;
        EXPECT_EQ(CsvExportMessage(outcome),
                  "出力処理は終了しましたが、出力できなかったデータがあります。\r\n\r\n"
                  "データがなかった開催日（ファイルは前のままです）：\r\n" +
                      c.day);
        EXPECT_EQ(m_log.back(), "出力処理を終了しました。");
    }
}

// A table without even its header row is read as a day (or month) without data: the day's files
// stay as they were, the day is named, the count line says 0 and the other days and months are
// exported.
TEST_F(CsvExportTest, APageWithoutRowsLeavesTheDaysFilesAndTheExportGoesOn) {
    struct Case {
        std::string name;
        TfjvExportChoice choice;
        std::vector<std::string> pagesWithoutRows;
        std::vector<std::string> kept, written;
        std::vector<std::string> named;
        std::vector<std::string> logged;  // in this order among the log lines
    };
    TfjvExportChoice thisWeek;
    thisWeek.thisWeekPages = {"TF260321.html", "TF260322.html"};
    thisWeek.dataCodes = {"910", "010"};
    thisWeek.comments[0] = true;
    // An empty Orvel page of a month is reported for each day the accumulated page lists. With
    // both pages empty no days are known, so the month itself is named, Orvel first.
    const std::vector<Case> cases = {
        {"this week, Orvel",
         thisWeek,
         {"ORV260322.html"},
         {"ORVL_DATA/2026/ORVL010_260322.CSV"},
         {"ORVL_DATA/2026/ORVL010_260321.CSV", "KSTV_DATA/2026/KSTV010_260322.CSV",
          "MY_DATA/YOS_COM/2026/YC062628.DAT"},
         {"2026年03月22日（Orvel指数）"},
         {"2026年03月21日 Orvel指数を取得中...", "2026年03月22日 Orvel指数を取得中...",
          "0件取得しました..."}},
        {"past months, Orvel",
         past("19", {"910", "010"}),
         {"ORV1901.html"},
         {"ORVL_DATA/2019/ORVL010_190105.CSV", "ORVL_DATA/2019/ORVL010_190106.CSV"},
         {"KSTV_DATA/2019/KSTV010_190105.CSV", "KSTV_DATA/2019/KSTV010_190106.CSV",
          "ORVL_DATA/2019/ORVL010_190202.CSV", "KSTV_DATA/2019/KSTV010_190203.CSV"},
         {"2019年01月05日（Orvel指数）", "2019年01月06日（Orvel指数）"},
         {"2019年01月 Orvel指数を取得中...", "0件取得しました...", "2019年02月 Orvel指数を取得中...",
          "16件取得しました..."}},
        {"past months, both pages",
         past("19", {"910", "010"}),
         {"ORV1901.html", "TF1901.html"},
         {"ORVL_DATA/2019/ORVL010_190105.CSV", "KSTV_DATA/2019/KSTV010_190106.CSV"},
         {"ORVL_DATA/2019/ORVL010_190202.CSV", "KSTV_DATA/2019/KSTV010_190203.CSV"},
         {"2019年01月（Orvel指数）", "2019年01月（蓄積データ）"},
         {"2019年01月 蓄積データを取得中...", "0件取得しました...", "2019年01月 Orvel指数を取得中...",
          "0件取得しました...", "2019年02月 蓄積データを取得中..."}},
    };
    std::filesystem::create_directories(tfjv() + "/MY_DATA/YOS_COM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share days and file names, so the output of the case before would make the
        // checks on written files pass by itself.
        std::filesystem::remove_all(tfjv() + "/KSTV_DATA");
        std::filesystem::remove_all(tfjv() + "/ORVL_DATA");
        std::filesystem::remove_all(tfjv() + "/MY_DATA/YOS_COM/2026");
        for (const std::string& file : c.kept) {
            std::filesystem::create_directories(std::filesystem::path(tfjv() + "/" + file).parent_path());
            writeFile(tfjv() + "/" + file, "old\r\n");
        }
        ASSERT_NO_FATAL_FAILURE(startVendor({}, dataWithPagesWithoutRows(c.pagesWithoutRows)));
        m_boxes.clear();
        const TfjvExportOutcome outcome = run(c.choice);
        EXPECT_EQ(outcome.end, TfjvExportEnd::Finished);
        // Unlike a page with no table, which warns and aborts, a table without rows shows no box.
        EXPECT_TRUE(m_boxes.shown().empty());
        for (const std::string& file : c.kept) EXPECT_EQ(readFile(tfjv() + "/" + file), "old\r\n") << file;
        for (const std::string& file : c.written) {
            ASSERT_TRUE(exists(file)) << file;
            EXPECT_GT(crlfLines(readFile(tfjv() + "/" + file)).size(), 1u) << file;
        }
        EXPECT_EQ(outcome.emptyDays, c.named);
        std::string message =
            "出力処理は終了しましたが、出力できなかったデータがあります。\r\n\r\n"
            "データがなかった開催日（ファイルは前のままです）：";
        for (const std::string& day : c.named) message += "\r\n" + day;
        EXPECT_EQ(CsvExportMessage(outcome), message);
        // Searching on from the last match checks the order while allowing other lines in between.
        // The search starts at the match itself, so two equal neighbours in the expected list
        // would be satisfied by one log line; the lists here have none.
        auto at = m_log.begin();
        for (const std::string& line : c.logged) {
            at = std::find(at, m_log.end(), line);
            ASSERT_NE(at, m_log.end()) << line << "\n" << ::testing::PrintToString(m_log);
        }
        // Catches a negative count, which a row count less the header would give for a table
        // without rows.
        for (const std::string& line : m_log) EXPECT_NE(line.rfind("-", 0), 0u) << line;
        EXPECT_EQ(m_log.back(), "出力処理を終了しました。");
    }
}

TEST(OnConvKey, TurnsKaiAndDayIntoOneCharacter) {
    // The date gives the year 20; place 06, kai 01 and day 01 follow it, so the result is 06, 20,
    // 1, 1.
    EXPECT_EQ(ON_CONV_KEY("20200105060101"), "062011");
    // Values from 10 on become letters: 10 is A, 12 is C, and 15, tested below, is F.
    EXPECT_EQ(ON_CONV_KEY("2020010506101211"), "0620AC");
    // 16 has no single character and stays as two digits, which makes the result one character
    // longer.
    EXPECT_EQ(ON_CONV_KEY("20200105061601"), "0620161");
    EXPECT_EQ(ON_CONV_KEY("20200105061509"), "0620F9");
    // A key too short to hold the meeting gives an empty string.
    EXPECT_EQ(ON_CONV_KEY("2020"), "");
}

}  // namespace
}  // namespace kestrova::test
