#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "core/Encoding.h"
#include "core/IniFile.h"

namespace kestrova::test {
namespace {

class TrqTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        TRQFiles = {"TRQ20260321.html", "TRQ20260322.html"};
    }
    // The second day's rows follow the first day's, in the order of the names in TRQFiles.
    std::vector<std::vector<std::string>> sampleAxis() {
        auto rows = readTsv("racedata/sample_trq20260321.tsv");
        for (auto& r : readTsv("racedata/sample_trq20260322.tsv")) rows.push_back(r);
        return rows;
    }
    // Puts a marker in the grid, so that a load that leaves it alone can be told from one that
    // replaces its rows.
    void formerRows() {
        Grid& g = grid(82);
        g.setRows(2);
        g.setText(0, 0, "former");
    }
};

TEST_F(TrqTest, TheUserAgreesAndTheAxisPagesAreLoaded) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    // The answer is queued before the call because the question is asked, and has to be answered,
    // inside GetGridData.
    m_boxes.setNextAnswer(mb::kResultYes);
    store().GetGridData(82);
    ASSERT_EQ(m_boxes.shown().size(), 2u);
    EXPECT_EQ(m_boxes.shown()[0].text,
              "2026年3月21日\r\n2026年3月22日\r\nのTarselデータが受信可能です。\r\n受信開始しますか？");
    EXPECT_EQ(m_boxes.shown()[0].style, mb::kIconQuestion | mb::kYesNo);
    EXPECT_EQ(m_boxes.shown()[1].text, "受信完了しました。");
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(82), sampleAxis()));
}

TEST_F(TrqTest, TheUserDeclinesAndTheGridKeepsItsRows) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    formerRows();
    m_boxes.setNextAnswer(mb::kResultNo);
    store().GetGridData(82);
    // The question is the only box: after a No there is no completion message either.
    EXPECT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(grid(82).text(0, 0), "former");
    EXPECT_EQ(grid(82).rows(), 2);
}

TEST_F(TrqTest, SilentLoadAsksNothingButUnpublishedIsAlwaysTold) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_gone_after:TRQ20260321.html", "1"}}));
    TRQSilent = true;
    store().GetGridData(82);
    EXPECT_TRUE(m_boxes.shown().empty());
    // The first day answered the first pass only: the second day still loads.
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(82), readTsv("racedata/sample_trq20260322.tsv")));

    // TRQSilent is still true here, so the box expected below proves that the unpublished message
    // ignores it. The grid still holds the second day from the load above.
    m_sites.reset();
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "TRQ20260321.html,TRQ20260322.html"}}));
    store().GetGridData(82);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "Tarselデータは未発表です。");
    EXPECT_EQ(grid(82).rows(),
              static_cast<int>(readTsv("racedata/sample_trq20260322.tsv").size()));  // untouched
}

TEST_F(TrqTest, TimeOutAndOtherFailuresShowTheirMessages) {
    // The vendor's delay of 1500 is longer than both timeouts set below, so the load ends before
    // any question is asked and the time-out message is the only box.
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_delay_ms", "1500"}}));
    store().setRequestTimeouts(500, 300);
    store().GetGridData(82);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "データ受信処理でタイムアウトが発生しました。再受信して下さい。");
    // The mask 0xF0 keeps the icon bits of the style and drops the button bits in the low four.
    EXPECT_EQ(m_boxes.shown()[0].style & 0xF0, mb::kIconInformation);

    m_boxes.clear();
    WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", "");
    store().GetGridData(82);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "SetGridTRQData<<SYS_HOST の VENDOR_DATA が設定されていません。>>");
    EXPECT_EQ(m_boxes.shown()[0].style & 0xF0, mb::kIconExclamation);
}

TEST_F(TrqTest, BadRowsAreSkippedAndSurplusCellsDropped) {
    // The first row has four cells and loses the last. The second has only two cells and the third
    // has an 8-digit key instead of 16, so both are skipped, while the good row after them still
    // loads.
    writeData("vendor/trq/TRQ20260321.html", TablesPage({{{"2026032106020701", "03", "A|B", "surplus"},
                                                          {"2026032106020702", "05"},
                                                          {"20260321", "01", "short key"},
                                                          {"2026032106020703", "07", "C"}},
                                                         {}}));
    ASSERT_NO_FATAL_FAILURE(startVendor({}, dataFolder()));
    // The second name points outside the vendor's folder and must add nothing: the grid expected
    // below has rows of the first page alone.
    TRQFiles = {"TRQ20260321.html", "../etc/passwd"};
    TRQSilent = true;
    store().GetGridData(82);
    ASSERT_NO_FATAL_FAILURE(
        expectGrid(grid(82), {{"2026032106020701", "03", "A|B"}, {"2026032106020703", "07", "C"}}));
}

TEST_F(TrqTest, UserAxisFilesAreReadAsCsv) {
    // Blank lines and lines of spaces are passed over without a complaint, a comma inside quotes
    // stays in its field, a fourth field is dropped, and a doubled quote becomes one.
    writeFile(path("TRQ20260321.csv"),
              Utf8ToCp932("2026032106020701,07,勝率35%|連対率52%\r\n"
                          "\r\n"
                          "\"2026032106020702\",\"03\",\"注意, 出遅れ癖\",\"extra\"\r\n"
                          "   \r\n"
                          "2026032106020704,11,\"a\"\"b\"\r\n"));
    writeFile(path("TRQ20260322.csv"), "2026032206020801,01,x\n");
    // The empty name ends the list. Were never.csv opened, the import would end with the
    // missing-file message instead of the completion message.
    TRQCsvFiles = {path("TRQ20260321.csv"), path("TRQ20260322.csv"), "", path("never.csv")};
    formerRows();
    store().GetGridData(84);
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(82), {{"2026032106020701", "07", "勝率35%|連対率52%"},
                                                  {"2026032106020702", "03", "注意, 出遅れ癖"},
                                                  {"2026032106020704", "11", "a\"b"},
                                                  {"2026032206020801", "01", "x"}}));
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "ＴＲＱ軸ファイルの取り込みを完了しました。");
}

TEST_F(TrqTest, LinesThatDoNotReadAreSkippedCountedAndNamed) {
    // A stray quote stays on its own line: the lines after it still load.
    writeFile(path("TRQ20260321.csv"),
              Utf8ToCp932("2026032106020701,07,a\r\n"
                          "2026032106020702,03,\"stray\r\n"
                          "2026032106020703,09,c\r\n"
                          "2026032106020704,11,d\r\n"
                          "2026032106020705,12,e\r\n"));
    writeFile(path("TRQ20260322.csv"), Utf8ToCp932("2026032206020801,01,x\r\n"
                                                   "2026032206020802,02\r\n"
                                                   "header,line,here\r\n"
                                                   "2026032206020804,04,\"two\nlines\"\r\n"));
    TRQCsvFiles = {path("TRQ20260321.csv"), path("TRQ20260322.csv"), ""};
    store().GetGridData(84);
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(82), {{"2026032106020701", "07", "a"},
                                                  {"2026032106020703", "09", "c"},
                                                  {"2026032106020704", "11", "d"},
                                                  {"2026032106020705", "12", "e"},
                                                  {"2026032206020801", "01", "x"}}));
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text,
              "ＴＲＱ軸ファイルに読み取れない行があったため、その行を飛ばして取り込みました。\r\n" +
                  path("TRQ20260321.csv") + "：2行目\r\n" + path("TRQ20260322.csv") + "：2、3、4、5行目");
    EXPECT_EQ(m_boxes.shown()[0].style & 0xF0, mb::kIconExclamation);
}

TEST_F(TrqTest, AMissingAxisFileEndsTheImportWithItsMessage) {
    writeFile(path("TRQ20260321.csv"), "2026032106020701,07,a\n");
    TRQCsvFiles = {path("TRQ20260321.csv"), path("missing.csv")};
    store().GetGridData(84);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text.rfind("SetGridTRQCsvData<<", 0), 0u);
    EXPECT_EQ(m_boxes.shown()[0].style & 0xF0, mb::kIconExclamation);
    // Rows read before the missing file stay in the grid, and drawing must be switched on again
    // although the import ended early.
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(82), {{"2026032106020701", "07", "a"}}));
    EXPECT_TRUE(grid(82).redraw());

    m_boxes.clear();
    // With no file to read, the import still counts as completed, and it clears the row left by
    // the import above to a single empty one.
    TRQCsvFiles = {""};
    store().GetGridData(84);
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "ＴＲＱ軸ファイルの取り込みを完了しました。");
    EXPECT_EQ(grid(82).rows(), 1);
    EXPECT_EQ(grid(82).text(0, 0), "");
}

}  // namespace
}  // namespace kestrova::test
