// The horse-mark export into TARGET frontier JV's UM*.DAT files: meeting masters from the
// stand-in vendor server, marks from the analysis rows, golden bytes of the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TfjvTestSupport.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "racedata/VendorPage.h"
#include "tfjv/basTFJV.h"

namespace kestrova::test {
namespace {

// A line is 42 bytes before its CR LF: 6 leading bytes and 18 horses with 2 bytes each.
const std::string kBlankLine(42, ' ');
// The seven codes belong to the folders UmaMark2 to UmaMark8 in this order, and "000" leaves a set
// out.
const std::array<std::string, 7> kOnlySet2{"001", "000", "000", "000", "000", "000", "000"};

// The export takes its input from global tables, not from arguments. A test therefore puts
// meetings into slots, gives their races a position, either from the vendor's master page or
// directly in TfPosArr, fills rows, and then calls TFJVOutUmaSgn for the files.
class MarkExportTest : public TfjvSandbox {
protected:
    // The tables are global and outlive a test, so names, positions and rows left by an earlier
    // one have to be cleared here.
    void SetUp() override {
        TfjvSandbox::SetUp();
        for (int16_t slot = 1; slot <= 3; ++slot) TfScFileNm[slot] = TfUmFileNm[slot] = TfJyoCD[slot] = "";
        for (auto& slot : TfPosArr) slot.fill(TfPosRec{});
        Cls_DATAals();
        Cls_TFJV_SGN_Arr();
    }
    // Slot k shows the meeting of the race key (as the calendar sets it).
    static void showMeeting(int16_t slot, const std::string& raceKey) {
        // The slot's page name follows from the key: 2026032206020811 gives SC26206.html, that is
        // year 26, kai 2 and place 06.
        MakeScFN(raceKey, slot);
        TfJyoCD[slot] = raceKey.substr(8, 2);
    }
    // Sets the race key, the horse and the given fields. Other fields of the row keep their
    // values, which matters where a test fills the same row again.
    static void addRow(int row, const std::string& key, const std::string& horse, std::map<int, std::string> fields) {
        TfDataArr[row][0] = key;
        TfDataArr[row][1] = horse;
        for (const auto& [f, v] : fields) TfDataArr[row][f] = v;
    }
    std::string markFile(int set, const std::string& name) const {
        return readFile(tfjv() + "/MY_DATA/UmaMark" + std::to_string(set) + "/" + name);
    }
};

// Reads positions from a good master page first, then lets the page fail in five ways. Slot 1
// stays set throughout, so LoadKaisaiMasters asks for the same page in every case.
TEST_F(MarkExportTest, MasterPagesGivePositionsAndTheirFailuresStopTheExport) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    showMeeting(1, "2026032206020811");
    ASSERT_EQ(TfScFileNm[1], "SC26206.html");
    ASSERT_TRUE(GetKaisaiMst("SC26206.html", 1));
    // A position is the race's line in the mark file, with 12 lines per day: day 8 race 12 is 7 *
    // 12 + 12 = 96, and day 7 race 1 is 6 * 12 + 1 = 73.
    EXPECT_EQ(RaceKeyToPos("2026032206020812", 1), 96);
    EXPECT_EQ(RaceKeyToPos("2026032206020801", 1), 85);
    EXPECT_EQ(RaceKeyToPos("2026032106020701", 1), 73);
    // A race of another meeting, and a slot beyond the three in use, both give 0, which is no
    // valid position.
    EXPECT_EQ(RaceKeyToPos("2026032209011012", 1), 0);
    EXPECT_EQ(RaceKeyToPos("2026032206020812", 4), 0);
    EXPECT_TRUE(m_boxes.shown().empty());

    struct Case {
        std::map<std::string, std::string> switches;
        std::string description;
    };
    // The last two cases spoil the position itself; only 1 to 144 is accepted, which is 12 days of
    // 12 races.
    const std::vector<Case> cases = {
        {{{"vendor_missing", "SC26206.html"}}, "answered 404"},
        {{{"vendor_status:SC26206.html", "500"}}, "answered 500"},
        {{{"tfjv_no_table:SC26206.html", "1"}}, "has no table"},
        {{{"tfjv_bad_pos:SC26206.html", "1"}}, "no position 1 to 144"},
        {{{"tfjv_pos_over:SC26206.html", "1"}}, "no position 1 to 144"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_NO_FATAL_FAILURE(startVendor(c.switches));
        m_boxes.clear();
        EXPECT_FALSE(LoadKaisaiMasters());
        const std::vector<std::string> texts = boxTexts();
        // Two boxes per failure, first the reader's detail and then the general text. The empty
        // slots 2 and 3 add none.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].rfind("GetKaisaiMst<<", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find(c.description), std::string::npos) << texts[0];
        EXPECT_EQ(m_boxes.shown()[0].title, "Kestrova");
        EXPECT_EQ(texts[1], "開催日マスタの取得に失敗しました。");
    }
}

TEST_F(MarkExportTest, WritesTheProgramLineAndBlankLinesOfANewFile) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    showMeeting(1, "2026032206020811");
    ASSERT_TRUE(LoadKaisaiMasters());
    // The rows are not in horse order, since the horse number and not the row decides the place in
    // the line.
    addRow(0, "2026032206020811", "01", {{4, "◎"}});
    addRow(1, "2026032206020811", "03", {{4, "▲"}});
    addRow(2, "2026032206020811", "02", {{4, ""}});

    const TfjvMarkOutcome outcome = TFJVOutUmaSgn(tfjv(), kOnlySet2);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(MarkExportMessage(outcome), "出力完了しました。");

    const std::string bytes = markFile(2, "UM262中.DAT");
    // 144 lines of 42 bytes plus CR LF.
    ASSERT_EQ(bytes.size(), 144u * 44u);
    const std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 144u);
    const std::string expected = std::string(6, ' ') + "\x81\x9D" + "  " + "\x81\xA3" + std::string(30, ' ');
    for (size_t n = 1; n <= 144; ++n) EXPECT_EQ(lines[n - 1], n == 95 ? expected : kBlankLine) << "line " << n;
    for (int set = 3; set <= 8; ++set)
        EXPECT_FALSE(std::filesystem::exists(tfjv() + "/MY_DATA/UmaMark" + std::to_string(set))) << set;
}

// An existing file is read, brought to 144 lines of 42 bytes and written back with the line of the
// exported race renewed. The folders exist in lower case only and must be used as they are.
TEST_F(MarkExportTest, MergeKeepsForeignLinesBytewiseAndFindsFoldersIgnoringCase) {
    std::filesystem::remove_all(tfjv() + "/MY_DATA");
    std::filesystem::create_directories(tfjv() + "/my_data/umamark2");
    const std::string oldFile = tfjv() + "/my_data/umamark2/UM262中.DAT";
    const std::string longLine = "KEY004" + std::string(35, 'x') + "\x81\x9D" + "tail";  // ◎ straddles byte 42
    // Five damaged or unusual lines: a plain one, one in quotes, one too short, one too long, and
    // one with bytes FD FE, inner quotes and a bare LF at its end.
    writeFile(oldFile, std::string("KEY001\x81\xFC") + std::string(34, ' ') + "\r\n" +
                           "\"      \x81\xFC\x81\xA3" + std::string(32, ' ') + "\"\r\n" + std::string(6, ' ') +
                           "A\r\n" + longLine + "\r\n" + "KEY005\xFD\xFE\"AB\"\n");
    showMeeting(1, "2026032206020811");
    TfPosArr[1][1] = TfPosRec{2, "2026032206020811"};
    addRow(0, "2026032206020811", "01", {{5, "◯"}});
    addRow(1, "2026032206020811", "03", {{5, "注"}});

    const TfjvMarkOutcome outcome =
        TFJVOutUmaSgn(tfjv(), {"002", "000", "000", "000", "000", "000", "000"});
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(std::filesystem::exists(tfjv() + "/MY_DATA"));
    EXPECT_FALSE(std::filesystem::exists(tfjv() + "/my_data/UmaMark2"));
    const std::vector<std::string> lines = crlfLines(readFile(oldFile));
    ASSERT_EQ(lines.size(), 144u);
    // Not the exported race, yet its circle 81 FC comes back as 81 9B, the same bytes the new mark
    // ◯ gets.
    EXPECT_EQ(lines[0], std::string("KEY001\x81\x9B") + std::string(34, ' '));
    // The marks of the exported race are replaced as a whole: horse 02 has no row, so its old mark
    // is gone.
    EXPECT_EQ(lines[1], std::string(6, ' ') + "\x81\x9B" + "  " + "\x92\x8D" + std::string(30, ' '));
    EXPECT_EQ(lines[2], std::string(6, ' ') + "A" + std::string(35, ' '));
    // The two-byte mark starts at byte 42 and would be cut in half, so a blank takes its place and
    // the rest is dropped.
    EXPECT_EQ(lines[3], "KEY004" + std::string(35, 'x') + " ");
    // The quotes are removed and the line is filled with blanks, while the bytes FD FE pass
    // through unchanged.
    EXPECT_EQ(lines[4], std::string("KEY005\xFD\xFE") + "AB" + std::string(32, ' '));
    for (size_t n = 6; n <= 144; ++n) EXPECT_EQ(lines[n - 1], kBlankLine) << "line " << n;
}

TEST_F(MarkExportTest, EachCodeTakesItsFieldAndEveryMarkIsTwoBytes) {
    showMeeting(1, "2026032206020811");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    addRow(0, "2026032206020811", "03",
           {{2, "激"}, {3, "軸"}, {4, "◎"}, {5, "▲"}, {100, "52"}, {101, "52.3"}, {146, "7"}});
    struct Case {
        const char* code;
        std::string mark;
    };
    // The codes 001, 002, 003 and 004 take the fields 4, 5, 2 and 3; 010, 020 and 470 take 100,
    // 101 and 146. "52.3" is cut to two bytes and "7" is filled with a blank.
    const std::vector<Case> cases = {{"001", "\x81\x9D"}, {"002", "\x81\xA3"}, {"003", "\x8C\x83"},
                                     {"004", "\x8E\xB2"}, {"010", "52"},       {"020", "52"},
                                     {"470", "7 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(TFJVOutUmaSgn(tfjv(), {c.code, "000", "000", "000", "000", "000", "000"}).ok());
        const std::vector<std::string> lines = crlfLines(markFile(2, "UM262中.DAT"));
        ASSERT_EQ(lines.size(), 144u);
        EXPECT_EQ(lines[94], std::string(10, ' ') + c.mark + std::string(30, ' '));
    }
    // A double-byte character that would begin at the second byte is replaced by a blank, as for
    // "aＢ". One that CP932 lacks becomes a question mark.
    const std::vector<std::pair<std::string, std::string>> fits = {
        {"", "  "}, {"A", "A "}, {"105", "10"}, {"Ａ1", "\x82\x60"}, {"aＢ", "a "}, {"◯", "\x81\x9B"}, {"😀", "? "}};
    for (const auto& [value, bytes] : fits) EXPECT_EQ(MarkField(value), bytes) << value;
}

TEST_F(MarkExportTest, LineBreaksFromVendorCellsNeverReachAMarkLine) {
    // Values as the vendor pages' cells give them: <br> and block elements become CR LF.
    HtmlDocument page;
    page.load(
        "<table><tr><td>1<br>2</td><td>5<br><br>6</td><td>◎<p>○</p></td><td>7\t<br>8</td>"
        "<td><div>x</div><div>y</div></td></tr></table>",
        "UTF-8");
    const std::vector<HtmlElement*> tables = page.getElementsByTagName("table");
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<std::string> cells = RowTexts(*tables[0]->rows()[0]);
    ASSERT_EQ(cells[0], "1\r\n2");

    struct Case {
        std::string value, field;
    };
    // A CR LF counts as one blank before the value is cut to two bytes: "\r\n5" gives " 5". In
    // "\r\n◎" the mark would then start at the second byte and no longer fits, so both bytes are
    // blank.
    const std::vector<Case> cases = {
        {cells[0], "1 "},       {cells[1], "5 "},
        {cells[2], "\x81\x9D"}, {cells[3], "7 "},
        {cells[4], "x "},       {"\r\n5", " 5"},
        {"5\n", "5 "},          {"\t3", " 3"},
        {"\r\n◎", "  "},        {std::string("\x01") + "A", " A"},
    };
    showMeeting(1, "2026032206020811");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    std::string expected(42, ' ');
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MarkField(cases[i].value), cases[i].field);
        // Adding 101 and dropping the first digit gives two-digit horse numbers, "01" for the
        // first case and "10" for the last, whose field starts at byte 6 + 2 * 9 = 24.
        addRow(static_cast<int>(i), "2026032206020811", std::to_string(101 + i).substr(1),
               {{100, cases[i].value}});
        expected.replace(6 + 2 * i, 2, cases[i].field);
    }

    // An earlier export left a CR inside line 1 of the file: it becomes a blank.
    std::filesystem::create_directories(tfjv() + "/MY_DATA/UmaMark2");
    writeFile(tfjv() + "/MY_DATA/UmaMark2/UM262中.DAT",
              "KEY001" + std::string(10, ' ') + "1\r" + std::string(24, ' ') + "\r\n");
    ASSERT_TRUE(TFJVOutUmaSgn(tfjv(), {"010", "000", "000", "000", "000", "000", "000"}).ok());
    const std::string bytes = markFile(2, "UM262中.DAT");
    ASSERT_EQ(bytes.size(), 144u * 44u);
    for (size_t n = 0; n < 144; ++n) {
        // Cuts fixed pieces of 44 bytes instead of splitting at line ends, so a stray break cannot
        // shift the lines unnoticed.
        const std::string line = bytes.substr(n * 44, 44);
        EXPECT_EQ(line.substr(42), "\r\n") << "line " << n + 1;
        for (const char c : line.substr(0, 42))
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "line " << n + 1;
    }
    EXPECT_EQ(bytes.substr(0, 42), "KEY001" + std::string(10, ' ') + "1 " + std::string(24, ' '));
    EXPECT_EQ(bytes.substr(94 * 44, 42), expected);
}

// A damaged old line whose lead byte is followed by a control byte: both bytes become blanks, so
// the file keeps one CR LF per line.
TEST_F(MarkExportTest, AControlByteAfterALeadByteIsBlankedInAKeptLine) {
    showMeeting(1, "2026032206020811");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    addRow(0, "2026032206020811", "01", {{100, "5"}});
    const std::string file = tfjv() + "/MY_DATA/UmaMark2/UM262中.DAT";
    std::filesystem::create_directories(tfjv() + "/MY_DATA/UmaMark2");
    // The third pair needs its length given, because the NUL would otherwise end the string after
    // one byte.
    for (const std::string& pair : {std::string("\x82\r"), std::string("\x82\t"), std::string("\x82\0", 2)}) {
        SCOPED_TRACE(static_cast<int>(pair[1]));
        // Inside line 1, and at the end of line 2 just before its CR LF.
        writeFile(file,
                  "KEY001\x82\x60" + pair + "AB" + std::string(30, ' ') + "\r\n" + "KEY002" + pair + "\r\n");
        ASSERT_TRUE(TFJVOutUmaSgn(tfjv(), {"010", "000", "000", "000", "000", "000", "000"}).ok());
        const std::string bytes = readFile(file);
        EXPECT_EQ(bytes.size(), 144u * 44u);
        // Exactly one CR and one LF per line: a control byte that survived in a kept line would
        // raise the count.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 144);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 144);
        const std::vector<std::string> lines = crlfLines(bytes);
        ASSERT_EQ(lines.size(), 144u);
        EXPECT_EQ(lines[0], "KEY001\x82\x60" + std::string(2, ' ') + "AB" + std::string(30, ' '));
        // The pair stands right before the line end. Both of its bytes become blanks and the
        // line's own CR LF still ends it.
        EXPECT_EQ(lines[1], "KEY002" + std::string(36, ' '));
        EXPECT_EQ(lines[94], std::string(6, ' ') + "5 " + std::string(34, ' '));
    }
}

TEST_F(MarkExportTest, ABadCodeOrRowFailsItsSetAndEarlierSetsStay) {
    showMeeting(1, "2026032206020811");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    addRow(0, "2026032206020811", "03", {{4, "◎"}});
    struct Case {
        std::array<std::string, 7> codes;
        std::string key, horse;
    };
    // The second code, for set 3, is unknown in the first three cases. In the others the row is at
    // fault: a race without a position in a meeting that is shown, horse 19 where a line holds 18,
    // and a horse that is no number.
    const std::vector<Case> cases = {
        {{"001", "005", "000", "000", "000", "000", "000"}, "2026032206020811", "03"},
        {{"001", "475", "000", "000", "000", "000", "000"}, "2026032206020811", "03"},
        {{"001", "006", "000", "000", "000", "000", "000"}, "2026032206020811", "03"},
        {{"001", "001", "000", "000", "000", "000", "000"}, "2026032206020812", "03"},
        {{"001", "001", "000", "000", "000", "000", "000"}, "2026032206020811", "19"},
        {{"001", "001", "000", "000", "000", "000", "000"}, "2026032206020811", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes[1] + " " + c.key + " " + c.horse);
        std::filesystem::remove_all(tfjv() + "/MY_DATA");
        std::filesystem::create_directories(tfjv() + "/MY_DATA");
        // Row 1 is filled anew for each case; row 0 stays valid.
        addRow(1, c.key, c.horse, {{4, "○"}});
        const TfjvMarkOutcome outcome = TFJVOutUmaSgn(tfjv(), c.codes);
        EXPECT_FALSE(outcome.completed);
        EXPECT_EQ(MarkExportMessage(outcome), "馬印の出力に失敗しました。");
        // With a bad code set 2 is already written when set 3 fails. With a bad row set 2 itself
        // fails before its file is written.
        const bool badCode = c.codes[1] != "001";
        // A bad code fails before set 2's rows are read again, a bad row already in set 2.
        EXPECT_EQ(std::filesystem::exists(tfjv() + "/MY_DATA/UmaMark2/UM262中.DAT"), badCode);
        EXPECT_FALSE(std::filesystem::exists(tfjv() + "/MY_DATA/UmaMark3"));
        EXPECT_FALSE(takeLog().empty());
    }
}

// A row whose meeting is in no slot is left out and named, and the export still completes. That
// differs from an unknown race of a meeting that is shown, which makes the set fail.
TEST_F(MarkExportTest, TwoMeetingsGiveTwoFilesPerSetAndARowOfNoMeetingIsNamed) {
    showMeeting(1, "2026032206020811");
    showMeeting(2, "2026032209011011");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    TfPosArr[2][1] = TfPosRec{119, "2026032209011011"};
    addRow(0, "2026032206020811", "01", {{4, "◎"}, {3, "軸"}});
    addRow(1, "2026032209011011", "18", {{4, "☆"}});
    addRow(2, "2026032207010411", "02", {{4, "▲"}});
    const TfjvMarkOutcome outcome = TFJVOutUmaSgn(tfjv(), {"001", "000", "004", "000", "000", "000", "000"});
    EXPECT_TRUE(outcome.completed);
    // Two sets are exported, yet the race is listed once.
    EXPECT_EQ(outcome.rowsWithoutMeeting, std::vector<std::string>{"2026032207010411"});
    EXPECT_EQ(MarkExportMessage(outcome),
              "馬印の出力に失敗しました。\r\n\r\n開催日の表示にない開催のレース（1件）の馬印は出力していません：\r\n"
              "2026032207010411");
    for (int set : {2, 4}) {
        const std::vector<std::string> nakayama = crlfLines(markFile(set, "UM262中.DAT"));
        const std::vector<std::string> hanshin = crlfLines(markFile(set, "UM261阪.DAT"));
        ASSERT_EQ(nakayama.size(), 144u);
        ASSERT_EQ(hanshin.size(), 144u);
        EXPECT_EQ(nakayama[94], std::string(6, ' ') + (set == 2 ? "\x81\x9D" : "\x8E\xB2") + std::string(34, ' '));
        // Horse 18 takes the last two bytes, from 6 + 2 * 17 = 40. In set 4 they are blank, since
        // its row has no value in field 3.
        EXPECT_EQ(hanshin[118], std::string(40, ' ') + (set == 2 ? "\x81\x99" : "  "));
    }
    // Only the folders of the two chosen sets are created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tfjv() + "/MY_DATA"), {}), 2);
}

TEST_F(MarkExportTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreStillWritten) {
    showMeeting(1, "2026032206020811");
    showMeeting(2, "2026032209011011");
    TfPosArr[1][1] = TfPosRec{95, "2026032206020811"};
    TfPosArr[2][1] = TfPosRec{119, "2026032209011011"};
    addRow(0, "2026032206020811", "01", {{4, "◎"}});
    addRow(1, "2026032209011011", "01", {{4, "○"}});
    std::filesystem::create_directories(tfjv() + "/MY_DATA/UmaMark2");
    std::string tooLong;
    // One line more than the 144 a mark file holds; such a file is refused and left as it is.
    for (int i = 0; i < 145; ++i) tooLong += kBlankLine + "\r\n";
    writeFile(tfjv() + "/MY_DATA/UmaMark2/UM262中.DAT", tooLong);

    const TfjvMarkOutcome outcome = TFJVOutUmaSgn(tfjv(), {"001", "001", "000", "000", "000", "000", "000"});
    EXPECT_TRUE(outcome.completed);
    // The refusal concerns this one file. The other meeting in set 2 and both meetings in set 3
    // are still written.
    EXPECT_EQ(outcome.unwritten, std::vector<std::string>{"UmaMark2\\UM262中.DAT"});
    EXPECT_EQ(readFile(tfjv() + "/MY_DATA/UmaMark2/UM262中.DAT"), tooLong);
    EXPECT_EQ(crlfLines(markFile(2, "UM261阪.DAT")).size(), 144u);
    EXPECT_EQ(crlfLines(markFile(3, "UM261阪.DAT")).size(), 144u);
    EXPECT_EQ(MarkExportMessage(outcome),
              "馬印の出力に失敗しました。\r\n\r\n書き込めなかったファイル：\r\nUmaMark2\\UM262中.DAT");
    EXPECT_EQ(crlfLines(markFile(3, "UM262中.DAT")).size(), 144u);

    std::filesystem::remove_all(tfjv() + "/MY_DATA");
    const TfjvMarkOutcome noMyData = TFJVOutUmaSgn(tfjv(), kOnlySet2);
    // MY_DATA itself has to exist. Without it the files of both meetings are reported as
    // unwritten, and the folder is not created.
    EXPECT_EQ(noMyData.unwritten.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(tfjv() + "/MY_DATA"));
}

}  // namespace
}  // namespace kestrova::test
