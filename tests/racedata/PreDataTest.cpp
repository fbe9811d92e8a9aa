/*
 * Tests two refreshes that take their days from the meeting-day grid, grid 1, which is why the
 * tests fill that grid first. Refresh 81 builds the lists of page names and asks for each page in
 * check mode; refresh 80 fetches the pages into grid 80 and writes item titles to the settings
 * file. The client double notes each request as "page:mode", so "KKJC260321.html:1" is a check and
 * ":0" a fetch. One test drives refresh 80 through the progress dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "core/IniFile.h"
#include "racedata/PreDataDownload.h"

namespace kestrova::test {
namespace {

class PreDataTest : public StoreTest {
protected:
    // The meeting-day grid of the sample week, without loading it from the server.
    void sampleMeetingDays() {
        // Rows are dropped before the columns are set, so only the sample's days remain.
        Grid& days = grid(1);
        days.setRows(0);
        days.setCols(3);
        for (const auto& row : readTsv("racedata/sample_grid1.tsv")) days.addRow(row);
    }
    // The default is an empty string, so a key that was not written reads as "".
    std::string ini(const std::string& key) {
        std::string value;
        GetIniSetting(IniFilePath(), "USE_OPT2", key, "", value);
        return value;
    }
};

TEST_F(PreDataTest, AvailabilityCheckListsTheDaysWithAPage) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "KKJC260321.html"}}));
    sampleMeetingDays();
    store().GetGridData(81);
    EXPECT_EQ(PreDataFiles, (std::vector<std::string>{"KKJC260321.html", "KKJC260322.html"}));
    EXPECT_EQ(TRQFiles, (std::vector<std::string>{"TRQ20260321.html", "TRQ20260322.html"}));
    EXPECT_EQ(TarselDataCount, 2);
    // The 21st has no page, so it is left out of this text, yet both file lists above still name
    // it.
    EXPECT_EQ(AnalysisDaysText, "2026年03月22日\r\n");
    EXPECT_EQ(m_jra.preData, (std::vector<std::string>{"KKJC260321.html:1", "KKJC260322.html:1"}));
    EXPECT_EQ(m_jra.destroyed, m_jra.created);

    m_sites.reset();
    ASSERT_NO_FATAL_FAILURE(startVendor());
    store().GetGridData(81);
    EXPECT_EQ(AnalysisDaysText, "2026年03月21日\r\n2026年03月22日\r\n");
}

TEST_F(PreDataTest, EmptyMeetingDaysMakeNoRequest) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    // The grid keeps its row but the day cell is blank, so there is no date to build a page name
    // from.
    grid(1).setText(0, 1, "");
    store().GetGridData(81);
    EXPECT_TRUE(PreDataFiles.empty());
    EXPECT_EQ(TarselDataCount, 0);
    EXPECT_EQ(AnalysisDaysText, "");
    store().GetGridData(80);
    EXPECT_TRUE(m_jra.preData.empty());
    EXPECT_EQ(grid(80).rows(), 1);
    EXPECT_EQ(grid(80).text(0, 0), "");
}

TEST_F(PreDataTest, LoadBringsEveryPageAndWritesTheUserItemTitles) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    sampleMeetingDays();
    PreDataDownload dialog(store());
    std::vector<int> intervals;
    dialog.setChangeHandler([&](const ProgressState& s) { intervals.push_back(s.timerInterval); });
    // With these sizes the division drops the half: top is 7995 / 2 = 3997 less 1500, so 2497, and
    // left is 8205 / 2 = 4102.
    const auto place = dialog.Form_Load(9000, 15000);
    EXPECT_EQ(place.top, (9000 - 1005) / 2 - 1500);
    EXPECT_EQ(place.left, (15000 - 6795) / 2);
    EXPECT_EQ(dialog.state().message, "分析データ受信中...");
    // The window's timer ticks while the load lets window events run.
    int ticks = 0;
    // No real timer runs here. Each time the load lets events run, the pump makes one tick, so
    // ticks gives the bar value expected at the end.
    store().setEventPump([&] {
        ++ticks;
        dialog.Tim1_Timer();
    });
    dialog.PreData_Load();

    EXPECT_EQ(m_jra.preData, (std::vector<std::string>{"KKJC260321.html:0", "KKJC260322.html:0"}));
    EXPECT_EQ(m_jra.handlerFailures, 0);
    int runners = 0;
    // In the sample a race row has "0" in column 3 and a runner its number, so this counts runners
    // only.
    for (const auto& row : readTsv("racedata/sample_grid3_all.tsv")) runners += row[3] != "0" ? 1 : 0;
    const Grid& data = grid(80);
    // Six tables (three meetings a day), each a title row and its runners, then one empty row.
    EXPECT_EQ(data.rows(), 6 + runners + 1);
    EXPECT_EQ(data.cols(), 171);  // the items and, after them, the rotation, stable and jockey columns up to 170
    EXPECT_EQ(data.text(0, 1), "レースキー");
    // A heading has the form name_flag_code. Flag 1 and code 010 make this one the setting
    // USGNTTL_010, stored without the flag and code.
    EXPECT_EQ(data.text(0, 11), "SP指数_1_010");
    EXPECT_EQ(data.text(1, 1), "2026032106020701");
    EXPECT_EQ(data.text(1, 2), "01");
    EXPECT_EQ(data.text(data.rows() - 1, 1), "");
    // The race key in this column is 16 characters long, which gives 16 * 10 + 90 = 250.
    EXPECT_EQ(data.colWidth(1), 16 * 10 + 90);
    // Titles flagged 1 are written, full-width; those flagged 0 are not.
    EXPECT_EQ(ini("USGNTTL_010"), "ＳＰ指数");
    EXPECT_EQ(ini("USGNTTL_020"), "上がり３Ｆ");
    EXPECT_EQ(ini("USGNTTL_400"), "Ｌａｐ評価");
    EXPECT_EQ(ini("USGNTTL_410"), "");
    // The progress: the timer ran during the load only, the bar advanced by 10 a tick up to 200.
    EXPECT_EQ(dialog.state().timerInterval, 0);
    ASSERT_FALSE(intervals.empty());
    EXPECT_NE(std::find(intervals.begin(), intervals.end(), 1000), intervals.end());
    EXPECT_EQ(dialog.state().value, std::min(ticks * 10, 200));
    EXPECT_GE(ticks, 2);  // at least once per page
    EXPECT_EQ(dialog.state().maximum, 200);
}

// With both pages answered by 404 the load has no table to add, so grid 80 stays at its single
// empty cell.
TEST_F(PreDataTest, MissingPagesLeaveOneEmptyRowAndWriteNoTitle) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "KKJC260321.html,KKJC260322.html"}}));
    sampleMeetingDays();
    store().GetGridData(80);
    EXPECT_EQ(grid(80).rows(), 1);
    EXPECT_EQ(grid(80).cols(), 1);
    EXPECT_EQ(ini("USGNTTL_010"), "");
}

TEST_F(PreDataTest, TitlesAreWrittenOnlyWithAThreeDigitCodeAndSurplusCellsDoNotStopThePage) {
    // A crafted analysis page answered by a stand-in of the test's own.
    sites::SiteServer server("analysis");
    // Only the first title qualifies. The second has flag 0, the third a four-digit code and the
    // last no code. "A_B_1_030" has one underscore too many, which puts "1" where the code
    // belongs; hence the check on USGNTTL_1.
    std::vector<std::string> titles = {"ABC_1_010", "ABC_0_020", "X_1_1234", "A_B_1_030", "Z_1_"};
    for (int c = static_cast<int>(titles.size()); c < 152; ++c) titles.push_back("t" + std::to_string(c));
    // Well formed, but in the last of 152 columns. Its key is expected to stay empty, so the
    // position of a title counts as well as its form.
    titles[151] = "LATE_1_050";
    std::string page = "<html><body><table><tr>";
    for (const auto& t : titles) page += "<th>" + t + "</th>";
    page += "</tr><tr><td>a</td><td>b</td></tr><tr>";
    // Cells w0 to w151 fit the 152 titles; w152 to w159 have no column and must be dropped without
    // ending the page.
    for (int c = 0; c < 160; ++c) page += "<td>w" + std::to_string(c) + "</td>";  // 8 cells too many
    page += "</tr><tr><td>after</td></tr></table></body></html>";
    server.http().Post("/kestrova/data3/KKJC181209.html",
                       [&](const httplib::Request&, httplib::Response& res) {
                           res.set_content(page, "text/html; charset=UTF-8");
                       });
    ASSERT_TRUE(server.start());
    WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", server.baseUrl());
    Grid& days = grid(1);
    days.setText(0, 1, "2018年12月9日(日)");
    store().GetGridData(80);
    const Grid& data = grid(80);
    // The title row, the three data rows and the closing empty row.
    ASSERT_EQ(data.rows(), 5);
    EXPECT_EQ(data.text(2, 151), "w151");
    EXPECT_EQ(data.text(3, 0), "after");
    EXPECT_EQ(m_jra.handlerFailures, 0);
    EXPECT_EQ(ini("USGNTTL_010"), "ＡＢＣ");
    for (const char* key : {"USGNTTL_020", "USGNTTL_1234", "USGNTTL_1", "USGNTTL_", "USGNTTL_050"})
        EXPECT_EQ(ini(key), "") << key;
}

// Two meetings on 8 December give a single entry in each list, and a row whose date cannot be read
// gives none, so four rows become two days. The day without padding, "12月8日", becomes "1208" in
// the file names.
TEST_F(PreDataTest, DayListsFollowTheMeetingDayGrid) {
    Grid& days = grid(1);
    days.setRows(0);
    days.setCols(3);
    days.addRow({"20181208050501", "2018年12月8日(土)", "5回中山1日"});
    days.addRow({"20181208090501", "2018年12月8日(土)", "5回阪神1日"});
    days.addRow({"20181209050502", "2018年12月9日(日)", "5回中山2日"});
    days.addRow({"x", "壊れた日付", "?"});
    store().GetGridData(81);  // no server: every check fails, the lists are built all the same
    EXPECT_EQ(PreDataFiles, (std::vector<std::string>{"KKJC181208.html", "KKJC181209.html"}));
    EXPECT_EQ(TRQFiles, (std::vector<std::string>{"TRQ20181208.html", "TRQ20181209.html"}));
    EXPECT_EQ(TarselDataCount, 2);
    EXPECT_EQ(AnalysisDaysText, "");
}

}  // namespace
}  // namespace kestrova::test
