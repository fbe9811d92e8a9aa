#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Grid.h"
#include "core/HttpRequest.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "core/UrlText.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/VendorHost.h"
#include "racedata/frmDG.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::test {

// Measures a text as 10 twips per byte.
class FakeMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

// What the fake JRA clients did, shared by all clients of one test. The clients of an opening run
// on its workers: they write under `mutex`; the test reads once the work it started has ended.
struct FakeJraLog {
    std::mutex mutex;
    std::vector<std::string> calls;    // "GetGridOzUmaRen@<CurRaceKey>"
    std::vector<std::string> preData;  // "<name>:<mode>"
    int created = 0;
    int destroyed = 0;
    int16_t result = 3;       // what the odds and result methods return
    bool raisePage = false;   // raise the page event before the closing event
    int handlerFailures = 0;  // OnPreDataLoad handlers that threw
};

// A JRA client that records its calls and raises the events a real client raises. Its
// PreDataGet posts to the vendor data server as the real client does.
class FakeJraClient : public JraClientApi {
public:
    FakeJraClient(JraEvents& events, FakeJraLog& log) : m_events(events), m_log(log) {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        ++m_log.created;
    }
    ~FakeJraClient() override {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        ++m_log.destroyed;
    }

    int16_t GetRaceRest() override {
        return call(
            "GetRaceRest",
            [&](auto&, bool& c) {
                std::string t;
                m_events.SetRaceRest(t, c);
            },
            [] {});
    }
    int16_t GetRaceRestAuto() override {
        return call(
            "GetRaceRestAuto", [](auto&, bool&) {}, [] {});
    }
#define FAKE_ODDS(Name)                                                                 \
    int16_t Get##Name() override {                                                      \
        return call(                                                                    \
            "Get" #Name, [&](ResponseStream& s, bool& c) { m_events.Set##Name(s, c); }, \
            [&] { m_events.Set##Name##Off(); });                                        \
    }
    FAKE_ODDS(GridOzTanPuku)
    FAKE_ODDS(GridOzWaku)
    FAKE_ODDS(GridOzUmaRen)
    FAKE_ODDS(GridOzWide)
    FAKE_ODDS(GridOzUmaTan)
    FAKE_ODDS(GridOz3Ren)
    FAKE_ODDS(GridOz3Tan)
#undef FAKE_ODDS
    int16_t GetRaceList() override {
        return 0;
    }
    int16_t GetKaisaiDay() override {
        return 0;
    }

    bool PreDataGet(const std::string& InFileNm, int16_t InMode) override {
        {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            m_log.preData.push_back(InFileNm + ":" + std::to_string(InMode));
        }
        HttpRequest request;
        if (!request.open("POST", VendorDataUrl("/kestrova/data3/" + InFileNm, VendorUsesHttps())) ||
            !request.send())
            return true;
        if (request.status() != 200) return true;
        if (InMode != 0) return false;
        if (UTF8_to_UNICODE(request.responseBody()).empty()) return true;
        ResponseStream stream{request.responseBody(), request.charset()};
        bool cancel = false;
        try {
            m_events.OnPreDataLoad(stream, cancel);
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            ++m_log.handlerFailures;
        }
        if (cancel) return true;
        m_events.OffPreDataLoad();
        return false;
    }

private:
    template <class Page, class Off>
    int16_t call(const std::string& name, Page&& page, Off&& off) {
        // The race the client reads: its own copy where its caller gives one (an opening's walk),
        // else the current race, as the real client does.
        const std::string* own = m_events.RaceKey();
        bool raisePage = false;
        int16_t result = 0;
        {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            m_log.calls.push_back(name + "@" + (own ? *own : CurRaceKey));
            raisePage = m_log.raisePage;
            result = m_log.result;
        }
        if (raisePage) {
            ResponseStream stream;
            bool cancel = false;
            page(stream, cancel);
        }
        off();
        return result;
    }

    JraEvents& m_events;
    FakeJraLog& m_log;
};

// A sandbox with the stand-in vendor data server, the settings file pointing at it, the sample
// week as this week's days, and a store over a fake JRA client.
class StoreTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        saveGlobals();
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        PrevKaisaiDate.clear();
        CurRaceKey = kAllRacesKey;
        TRQSilent = false;
        Revniw = "9";
    }
    void TearDown() override {
        m_store.reset();
        m_sites.reset();
        restoreGlobals();
        Sandbox::TearDown();
    }

    // Starts the vendor stand-in with these switches (and this data folder, when given).
    void startVendor(std::map<std::string, std::string> switches = {}, std::string dataFolder = {}) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        if (!dataFolder.empty()) options.dataFolder = std::move(dataFolder);
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    }

    frmDG& store() {
        if (!m_store) {
            m_store = std::make_unique<frmDG>(
                [this](JraEvents& events) { return std::make_unique<FakeJraClient>(events, m_jra); },
                m_measurer, m_ipat);
        }
        return *m_store;
    }
    Grid& grid(int16_t id) {
        Grid* g = nullptr;
        store().SetGridData(id, g);
        EXPECT_NE(g, nullptr) << "grid " << id;
        return *g;
    }

    static std::vector<std::vector<std::string>> readTsv(const std::string& name) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(fixture(name));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> cells;
            size_t start = 0;
            for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
                cells.push_back(line.substr(start, tab - start));
                start = tab + 1;
            }
            cells.push_back(line.substr(start));
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    static void expectGrid(const Grid& g, const std::vector<std::vector<std::string>>& expected) {
        ASSERT_EQ(g.rows(), static_cast<int>(expected.size()));
        for (int r = 0; r < g.rows(); ++r) {
            ASSERT_EQ(g.cols(), static_cast<int>(expected[r].size())) << "row " << r;
            for (int c = 0; c < g.cols(); ++c)
                EXPECT_EQ(g.text(r, c), expected[r][c]) << "row " << r << " col " << c;
        }
    }
    // A page of the vendor stand-in's data folder, written under the sandbox (UTF-8).
    void writeData(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path("data/" + relative)).parent_path());
        writeFile(path("data/" + relative), text);
    }
    std::string dataFolder() const { return path("data"); }

    ScriptedMessageBox m_boxes;
    FakeMeasurer m_measurer;
    FakeJraLog m_jra;
    IpatInfoSource* m_ipat = nullptr;
    std::unique_ptr<sites::StandInSites> m_sites;
    std::unique_ptr<frmDG> m_store;

private:
    void saveGlobals() {
        m_saved = {ThisWeekDays, WeekMode, PrevKaisaiDate, CurRaceKey, Revniw};
        m_savedSilent = TRQSilent;
    }
    void restoreGlobals() {
        ThisWeekDays = m_saved.days;
        WeekMode = m_saved.weekMode;
        PrevKaisaiDate = m_saved.prev;
        CurRaceKey = m_saved.curRaceKey;
        Revniw = m_saved.revniw;
        TRQSilent = m_savedSilent;
        TRQCsvFiles.clear();
        PreDataFiles.clear();
        TRQFiles.clear();
        TarselDataCount = 0;
        AnalysisDaysText.clear();
    }
    struct Saved {
        std::vector<std::string> days;
        std::string weekMode, prev, curRaceKey, revniw;
    } m_saved;
    bool m_savedSilent = false;
};

// A vendor page of tables: each table a heading row and the given rows.
inline std::string TablesPage(const std::vector<std::vector<std::vector<std::string>>>& tables) {
    std::string out = "<html><body>";
    for (const auto& rows : tables) {
        out += "<table><tr><th>h</th></tr>";
        for (const auto& row : rows) {
            out += "<tr>";
            for (const auto& cell : row) out += "<td>" + cell + "</td>";
            out += "</tr>";
        }
        out += "</table>";
    }
    return out + "</body></html>";
}

}  // namespace kestrova::test
