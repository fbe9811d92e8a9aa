// The vendor stand-in's two lists of meeting days follow its clock: the latest days are those of
// the clock's week (the coming weekend on a weekday), else of the last week before it.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/TextHelpers.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"

namespace kestrova::sites {
namespace {

using Days = std::vector<std::string>;

// The days of a list page, read as the program reads them: cell 1 of every row after the first.
Days ListedDays(const StandInSites& sites, const char* page) {
    HttpRequest req;
    EXPECT_TRUE(req.open("GET", sites.url(Site::VendorData) + "/kestrova/bgmdata/" + page));
    EXPECT_TRUE(req.send());
    EXPECT_EQ(req.status(), 200);
    HtmlDocument doc;
    doc.load(req.responseBody(), "UTF-8");
    Days days;
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = table->rows();
        for (size_t i = 1; i < rows.size(); ++i) days.push_back(Trim(rows[i]->cells().at(1)->innerText()));
    }
    return days;
}

class VendorWeekListTest : public test::Sandbox {};

TEST_F(VendorWeekListTest, TheLatestMeetingDaysAreThoseOfTheClock) {
    const Days sale = {"20260321", "20260322"}, earlier = {"20260314", "20260315"};
    const Days before = {"20260308", "20260307", "20260301", "20260228", "20260222", "20260221"};
    Days all = {"20260315", "20260314"};
    all.insert(all.end(), before.begin(), before.end());
    const struct {
        const char* clock;  // "" : no clock
        Days latest, prev;
    } cases[] = {
        {"", sale, all},                        // the data files
        {"2026-03-15T13:00", earlier, before},  // the earlier sample week's Sunday
        {"2026-03-14T09:00", earlier, before},
        {"2026-03-11T12:00", earlier, before},  // a Wednesday: the coming weekend
        {"2026-03-16T08:00", sale, all},        // Monday: the next weekend already
        {"2026-03-22T13:20", sale, all},
        {"2026-04-02T10:00", sale, all},  // no meeting later in the lists
        {"2026-03-04T10:00", {"20260307", "20260308"}, {"20260301", "20260228", "20260222", "20260221"}},
        {"2026-01-10T10:00", sale, all},  // before every listed day: the data files
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        SiteOptions options = StandInSites::defaultOptions();
        if (*c.clock)
            options.switches["clock"] = std::string(c.clock) + "@" + std::to_string(std::time(nullptr));
        StandInSites sites(options);
        ASSERT_TRUE(sites.start({Site::VendorData}));
        EXPECT_EQ(ListedDays(sites, "thisweek.html"), c.latest);
        EXPECT_EQ(ListedDays(sites, "prevweek.html"), c.prev);
    }
}

}  // namespace
}  // namespace kestrova::sites
