#include <gtest/gtest.h>

#include "racedata/CsvRecords.h"

namespace kestrova {
namespace {

TEST(CsvRecordsTest, SplitsRecordsAndFields) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> records;
    };
    const Case cases[] = {
        {"a,b,c\r\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"a,b,c", {{"a", "b", "c"}}},
        {"\n\r\n  \na,,c\n\n", {{"a", "", "c"}}},
        {"\"a,1\",\"b\"\"q\"\"\",c", {{"a,1", "b\"q\"", "c"}}},
        {"\"two\nlines\",x\ny", {{"two\nlines", "x"}, {"y"}}},
        {"\"a\"tail,b", {{"atail", "b"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto records = ParseCsvRecords(c.text);
        ASSERT_EQ(records.size(), c.records.size()) << c.text;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].fields, c.records[i]) << c.text;
            EXPECT_TRUE(records[i].complete) << c.text;
        }
    }
}

TEST(CsvRecordsTest, AnOpenQuoteAtTheEndMarksTheRecordIncompleteAndLinesAreCounted) {
    const auto records = ParseCsvRecords("a,b,c\n\nd,\"e\nf");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_FALSE(records[1].complete);
}

}  // namespace
}  // namespace kestrova
