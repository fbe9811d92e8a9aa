/*
 * Checks how page codes are cut out of JRA markup, encoded into a form body and matched to one
 * race. CollectPageCodes gathers the codes that begin with a marker, and MeetingCodeMatches,
 * RaceNumberMatches and RaceCodeChosen compare a code with the race key. Short made-up strings pin
 * the edge cases first. Saved JRA pages, converted from CP932 to UTF-8, then show the same
 * functions narrowing a whole page down to the wanted race.
 */
#include <gtest/gtest.h>

#include "JraTestPages.h"
#include "racedata/jra/JraPageCodes.h"

namespace kestrova {
namespace {

// The digits run date 20260322, racecourse 06, meeting 02, day 08, race 11. The page codes below
// carry the same parts in another order.
constexpr const char* kRaceKey = "2026032206020811";  // 2回中山8日 11R

TEST(JraPageCodes, CollectsCodesUpToTheApostropheAndStopsAtAMarkerWithoutOne) {
    const std::string page = "x 'pw15orlA/1' y 'pw15orlB/2' pw15orlC 'pw15orlA/1' tail pw15orlD";
    // The third marker's code runs to the apostrophe before the fourth code; the last has none.
    EXPECT_EQ(CollectPageCodes(page, "pw15orl"),
              (std::vector<std::string>{"pw15orlA/1", "pw15orlB/2", "pw15orlC ", "pw15orlA/1"}));
    EXPECT_TRUE(CollectPageCodes("no codes here", "pw15orl").empty());
}

// An ampersand, plus or percent sign inside a code becomes %26, %2B or %25, so a code holding
// "&cname=" still travels as one form value and adds no second field. Encoding goes byte by byte:
// 中 is three UTF-8 bytes and gives three escapes.
TEST(JraPageCodes, CnameBodyEncodesAllButUnreservedCharacters) {
    const struct {
        const char* code;
        bool pageCode;
        const char* body;
    } cases[] = {
        {"pw15orl00062026020820260322/FD", true, "cname=pw15orl00062026020820260322%2FFD"},
        {"pw157ouS306202602081120260322Z99/0F", true, "cname=pw157ouS306202602081120260322Z99%2F0F"},
        {"pw15orl00062026020820260322/83&cname=evil+x%41", false,
         "cname=pw15orl00062026020820260322%2F83%26cname%3Devil%2Bx%2541"},
        {"pw01a b\r\n;=?#", false, "cname=pw01a%20b%0D%0A%3B%3D%3F%23"},
        {"pw01-._~", false, "cname=pw01-._~"},
        {"pw01中", false, "cname=pw01%E4%B8%AD"},
        {"", false, "cname="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPageCode(c.code), c.pageCode) << c.code;
        EXPECT_EQ(CnameBody(c.code), c.body) << c.code;
    }
}

TEST(JraPageCodes, PickRules) {
    struct Case {
        const char* code;
        bool meeting, number, chosen;
    };
    // In the first code racecourse 06, year 2026, meeting 02, day 08 and date 20260322 follow each
    // other. A race code puts the race number between day and date, as in 06 2026 02 08 11
    // 20260322.
    const Case cases[] = {
        {"pw15orl00062026020820260322/FD", true, false, false},
        {"pw15orl10062026020720260321/F6", false, false, false},  // the day before
        {"pw15orl00092026011020260322/22", false, false, false},  // another racecourse
        {"pw151ouS306202602081120260322Z/95", false, true, true},
        {"pw151ouS306202602081220260322Z/4A", false, false, false},  // race 12
        {"pw151ouS309202601101120260322Z/BA", false, true, false},   // 11R of another meeting
        {"pw15orl0006", false, false, false},                        // too short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MeetingCodeMatches(c.code, kRaceKey), c.meeting);
        EXPECT_EQ(RaceNumberMatches(c.code, kRaceKey), c.number);
        EXPECT_EQ(RaceCodeChosen(c.code, kRaceKey), c.chosen);
    }
    EXPECT_FALSE(MeetingCodeMatches("pw15orl00062026020820260322/FD", "9999999999999999"));
}

// The real first pages name the race's meeting once; the real win/place page lists the race's
// codes of every bet type.
TEST(JraPageCodes, RealSelectionPagesGiveTheRacesCodes) {
    auto matching = [](const std::string& file, const char* marker) {
        std::vector<std::string> out;
        for (const auto& c : CollectPageCodes(Cp932ToUtf8(test::jraFixture(file)), marker))
            if (MeetingCodeMatches(c, kRaceKey)) out.push_back(c);
        return out;
    };
    EXPECT_EQ(matching("jradb_accessO_select.html", "pw15orl"),
              (std::vector<std::string>{"pw15orl00062026020820260322/FD"}));
    EXPECT_EQ(matching("jradb_accessS_select.html", "pw01srl"),
              (std::vector<std::string>{"pw01srl00062026020820260322/3F"}));
    EXPECT_EQ(matching("jradb_accessD_select.html", "pw01drl"),
              (std::vector<std::string>{"pw01drl00062026020820260322/83"}));
    // Six codes share this marker, so the single match above is the work of the filter, not of a
    // page with one code.
    EXPECT_EQ(CollectPageCodes(Cp932ToUtf8(test::jraFixture("jradb_accessD_select.html")), "pw01drl").size(), 6u);

    const std::string race = Cp932ToUtf8(test::jraFixture("jradb_accessO_race_202603220611.html"));
    for (const char* marker : {"pw153ou", "pw154ou", "pw155ou", "pw156ou", "pw157ou", "pw158ou"}) {
        const auto codes = CollectPageCodes(race, marker);
        // A wrong count ends the test here, which keeps codes[0] below from reading an empty
        // vector.
        ASSERT_EQ(codes.size(), 1u) << marker;
        EXPECT_TRUE(RaceCodeChosen(codes[0], kRaceKey)) << codes[0];
    }
    std::vector<std::string> chosen;
    for (const auto& c : CollectPageCodes(race, "pw151ou"))
        if (RaceNumberMatches(c, kRaceKey) && RaceCodeChosen(c, kRaceKey)) chosen.push_back(c);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(chosen.empty());
    // CollectPageCodes keeps repeats, so the code may turn up more than once; each copy must be
    // this one.
    for (const auto& c : chosen) EXPECT_EQ(c, "pw151ouS306202602081120260322Z/95");
}

}  // namespace
}  // namespace kestrova
