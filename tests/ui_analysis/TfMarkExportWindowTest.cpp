// The analysis window's "TF 馬印出力": the day's marks into TARGET frontier JV's mark folders,
// from the sample week of the stand-in vendor and JRA sites.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <set>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/SampleStore.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "racefiles/TfjvFileNames.h"
#include "tfjv/basTFJV.h"
#include "ui/LoggedUiSandbox.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/main/MainGlobals.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRace = "2026032206020811";  // 中山11R
// Entry i belongs to mark folder i + 2, so the seven entries cover folders 2 to 8; "000" leaves a
// folder unlinked.
const std::array<std::string, 7> kNoLinks{"000", "000", "000", "000", "000", "000", "000"};
// "002" sits at index 1, which links folder 3 alone.
const std::array<std::string, 7> kOnly3{"000", "002", "000", "000", "000", "000", "000"};

class TfMarkExportWindowTest : public LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        // The folders must exist before the export runs: the last test calls fs::is_empty on two
        // of them, and that throws for a missing path.
        for (const char* d : {"appdata/UserLst", "appdata/CchkLst", "ZaREroz", "temp", "TFJV/MY_DATA"})
            fs::create_directories(dir() / d);
        // These globals outlive a test, so their values are kept here before they are overwritten
        // and put back in TearDown.
        m_path = TFJV_Path;
        m_revniw = Revniw;
        m_links = TFJV_SGN;
        TFJV_Path = path("TFJV");
        TFJV_SGN = kOnly3;
        WriteIniSetting(IniFilePath(), "USE_OPT2", "USGNOPT", "010,020");
        for (const char* k : {"CK1", "CK2", "CK3"}) WriteIniSetting(IniFilePath(), "USE_OPT2", k, "1,1,1,0,0,0,0,0,0,0,0");
    }
    void TearDown() override {
        LoggedUiSandbox::TearDown();
        sample.reset();
        TFJV_Path = m_path;
        Revniw = m_revniw;
        TFJV_SGN = m_links;
        // The slot tables are global too and count from 1; names left behind would reach the next
        // test.
        for (int16_t slot = 1; slot <= 3; ++slot) TfScFileNm[slot] = TfUmFileNm[slot] = TfJyoCD[slot] = "";
    }

    // The sample store and the window on 中山11R; the calendar's slots show the day's meetings.
    void open(std::map<std::string, std::string> switches = {}) {
        sample = std::make_unique<SampleStore>(kRace, measurer, std::move(switches));
        ASSERT_TRUE(sample->ok());
        Revniw = "10";  // the stand-in serves the meeting masters over http
        for (int16_t slot = 1; slot <= 3; ++slot) TfScFileNm[slot] = TfUmFileNm[slot] = TfJyoCD[slot] = "";
        dayRaces.clear();
        const Grid* tt = sample->grid(2);
        ASSERT_NE(tt, nullptr);
        std::set<std::string> courses;
        for (int r = 0; r < tt->rows(); ++r) {
            // Column 0 starts with the date and column 1 completes the race key, so a prefix test
            // keeps just the races of the sale day.
            if (tt->text(r, 0).rfind("20260322", 0) != 0) continue;
            const std::string key = tt->text(r, 0) + tt->text(r, 1);
            dayRaces.push_back(key);
            // The course code follows the eight date digits: "2026032206020811" gives "06".
            const std::string jyo = key.substr(8, 2);
            // The insert succeeds only for a course's first race. The set's size after it is the
            // slot number, so courses take slots 1, 2, 3 in the order the grid lists them.
            if (courses.insert(jyo).second) {
                const auto slot = static_cast<int16_t>(courses.size());
                MakeScFN(key, slot);
                TfJyoCD[slot] = jyo;
            }
        }
        // A JRA meeting has at most 12 races, so more than 12 keys means the day spans several
        // meetings and more than one slot is in use.
        ASSERT_GT(dayRaces.size(), 12u);
        bet.race = kRace;
        w = new frmDataAls(registry, *sample->store, bet, QStringLiteral("中山11R"), QStringLiteral("千葉ステークス"));
        w->show();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : boxes.shown()) t.push_back(s.text);
        return t;
    }
    bool anyMarkFolder() const {
        for (int n = 2; n <= 8; ++n)
            if (fs::exists(dir() / ("TFJV/MY_DATA/UmaMark" + std::to_string(n)))) return true;
        return false;
    }
    // The two bytes of horse `horse` on the line of `raceKey` in folder n's mark file.
    std::string markOf(int n, const std::string& raceKey, int horse) const {
        for (int16_t slot = 1; slot <= 3; ++slot) {
            if (TfJyoCD[slot] != raceKey.substr(8, 2)) continue;
            const std::string bytes = readFile(path("TFJV/MY_DATA/UmaMark" + std::to_string(n) + "/" + TfUmFileNm[slot]));
            const int16_t pos = RaceKeyToPos(raceKey, slot);
            EXPECT_EQ(bytes.size(), 144u * 44u);
            // EXPECT_EQ does not stop the function, so this return keeps substr from running past
            // the end of a short or missing file.
            if (pos < 1 || bytes.size() != 144u * 44u) return "?";
            return bytes.substr(static_cast<size_t>(pos - 1) * 44 + 6 + static_cast<size_t>(horse - 1) * 2, 2);
        }
        return "?";
    }

    QtTextMeasurer measurer;
    std::unique_ptr<SampleStore> sample;
    FakeBetWindow bet;
    // A QPointer turns null when the window is deleted, so it never dangles.
    QPointer<frmDataAls> w;
    std::vector<std::string> dayRaces;

private:
    std::string m_path;
    std::string m_revniw;
    std::array<std::string, 7> m_links;
};

TEST_F(TfMarkExportWindowTest, RefusalsAndTheQuestionComeBeforeAnythingIsFetchedOrWritten) {
    ASSERT_NO_FATAL_FAILURE(
        open({{"vendor_status:SC26206.html", "500"}}));  // any fetch of the master would show a box
    QPushButton* button = w->button("cmdTFSGN");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("TF 馬印出力"));

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    // Each case spoils one precondition and names the single box expected for it. The last spoils
    // nothing, because no index has been clicked yet.
    const std::vector<Case> cases = {
        {"no install folder", [] { TFJV_Path.clear(); },
         "[TARGET frontier JV] のインストールフォルダが未設定です。\r\n環境設定画面で設定して下さい。"},
        {"no folder linked", [] { TFJV_SGN = kNoLinks; },
         "[TARGET frontier JV] の印２～８との紐付けが未設定がです。\r\n環境設定画面で設定して下さい。"},
        {"no meeting master", [] { TfScFileNm = {}; }, "開催日マスタが取得できませんでした。"},
        {"no data selected", [] {}, "データ（指数）が未選択です。"},
    };
    // Taken after open(), which has filled the slot names; the cases below wipe these globals.
    const auto path = TFJV_Path;
    const auto names = TfScFileNm;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is restored before each arrange, or the previous case's damage could answer
        // in place of this one.
        TFJV_Path = path;
        TFJV_SGN = kOnly3;
        TfScFileNm = names;
        c.arrange();
        boxes.clear();
        button->click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(anyMarkFolder());
    }

    // With a selection the question names the day and the one link; No writes nothing.
    TFJV_Path = path;
    TfScFileNm = names;
    // This click supplies the selection whose absence the last case reported.
    w->GridDataAls_Click(1, 10);
    boxes.clear();
    // The answer has to be queued first, because the question appears while click() is still
    // running.
    boxes.setNextAnswer(mb::kResultNo);
    button->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Kestrova");
    EXPECT_EQ(boxes.shown()[0].text,
              "[TARGET frontier JV] に馬印を出力します。\r\n既にある馬印は上書きされます。\r\n出力してよろしいですか？"
              "\r\n\r\n開催日は2026年03月22日(日)です。\r\n\r\nユーザー印 → 馬印 ３\r\n");
    EXPECT_FALSE(anyMarkFolder());

    // Yes: the failing master page stops the export with its two boxes, nothing written.
    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);
    button->click();
    const std::vector<std::string> shown = texts();
    // The three boxes are the question, the fetch error and the export's own message. Only the
    // start of the error is compared.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].rfind("GetKaisaiMst<<", 0), 0u) << shown[1];
    EXPECT_EQ(shown[2], "開催日マスタの取得に失敗しました。");
    EXPECT_FALSE(anyMarkFolder());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(TfMarkExportWindowTest, WritesEachLinkedFolderFromTheAnalysisGridOfEveryRaceOfTheDay) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Indexes 1, 2 and 3 link folders 3, 4 and 5 to the user mark, the kTarsel column and grid
    // column 10.
    TFJV_SGN = {"000", "002", "004", "010", "000", "000", "000"};
    w->GridDataAls_Click(1, 10);
    // Held by value, so it still shows the state before the export when the window is compared at
    // the end.
    const AnalysisBoard before = w->board();
    const QString title = w->windowTitle();
    ASSERT_GT(before.grid.rows(), 3);
    boxes.setNextAnswer(mb::kResultYes);
    w->button("cmdTFSGN")->click();
    EXPECT_EQ(texts().back(), "出力完了しました。");

    // Only the linked folders are written.
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(fs::exists(dir() / ("TFJV/MY_DATA/UmaMark" + std::to_string(n))), n >= 3 && n <= 5) << n;

    // The home race: each folder's field is the grid's cell of its code, by horse number.
    int userMarks = 0, axes = 0;
    for (int r = alscol::kFirstHorseRow; r <= before.lastRow(); ++r) {
        const int horse = before.horseNumber(r).value();
        SCOPED_TRACE(horse);
        EXPECT_EQ(markOf(3, kRace, horse), MarkField(before.grid.text(r, alscol::kUser)));
        EXPECT_EQ(markOf(4, kRace, horse), MarkField(before.grid.text(r, alscol::kTarsel)));
        EXPECT_EQ(markOf(5, kRace, horse), MarkField(before.grid.text(r, 10)));
        userMarks += !Trim(before.grid.text(r, alscol::kUser)).empty();
        axes += before.grid.text(r, alscol::kTarsel) == "軸";
    }
    // Without at least one user mark the comparisons above could pass on blanks alone.
    EXPECT_GT(userMarks, 0);
    EXPECT_EQ(axes, 1);

    // Every race of the day went into the export table, and the files hold its rows.
    std::set<std::string> exported, marked;
    int rows = 0;
    // The table's used rows come first; an empty race key ends them. Field 0 is the race key, 1
    // the horse number and 5 the user mark written to folder 3.
    for (const TfDataRow& row : TfDataArr) {
        if (row[0].empty()) break;
        ++rows;
        exported.insert(row[0]);
        if (!row[5].empty()) marked.insert(row[0]);
        const int horse = std::stoi(row[1]);
        EXPECT_EQ(markOf(3, row[0], horse), MarkField(row[5])) << row[0] << " " << row[1];
    }
    // Comparing whole sets catches both a skipped race and one from another day.
    EXPECT_EQ(exported, std::set<std::string>(dayRaces.begin(), dayRaces.end()));
    EXPECT_EQ(marked, exported);  // the selection was applied to every race
    // Guards against races exported with only a few horses: 13 races would need more than 65 rows.
    EXPECT_GT(rows, static_cast<int>(dayRaces.size()) * 5);

    // The window shows what it showed, and nothing of the program's own was saved.
    EXPECT_EQ(CurRaceKey, kRace);
    EXPECT_EQ(w->board().grid.text(2, alscol::kUser), before.grid.text(2, alscol::kUser));
    EXPECT_EQ(w->board().selName, before.selName);
    EXPECT_FALSE(w->board().AllRaceMode);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(w->button("cmdTFSGN")->isEnabled());
    EXPECT_TRUE(fs::is_empty(dir() / "appdata/UserLst"));
    EXPECT_TRUE(fs::is_empty(dir() / "ZaREroz"));
    EXPECT_TRUE(bet.chakuk.empty());
}

}  // namespace
}  // namespace kestrova::test
