/*
 * Checks how ParseCsvRecords cuts text into records and fields, with line numbers and a flag for
 * records whose quote was left open.
 */
#include <gtest/gtest.h>

#include "racedata/CsvRecords.h"

namespace kestrova {
namespace {

TEST(CsvRecordsTest, SplitsRecordsAndFields) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> records;
    };
    // Lines that are empty or hold only spaces give no record, while an empty field between commas
    // is kept. Inside quotes a comma is text and a doubled quote stands for one; text after the
    // closing quote joins the field.
    const Case cases[] = {
        {"a,b,c\r\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"a,b,c", {{"a", "b", "c"}}},
        {"\n\r\n  \na,,c\n\n", {{"a", "", "c"}}},
        {"\"a,1\",\"b\"\"q\"\"\",c", {{"a,1", "b\"q\"", "c"}}},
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

TEST(CsvRecordsTest, AQuoteNeverJoinsLines) {
    // An open quote leaves its own line incomplete; the next line is a record of its own.
    const auto records = ParseCsvRecords("a,b,c\n\nd,\"e\r\nf,g\n\"two\nlines\",x\ny,\"z");
    ASSERT_EQ(records.size(), 6u);
    const struct {
        int line;
        bool complete;
        std::vector<std::string> fields;
    } expected[] = {
        {1, true, {"a", "b", "c"}}, {3, false, {"d", "e"}},   {4, true, {"f", "g"}},
        {5, false, {"two"}},        {6, false, {"lines,x"}}, {7, false, {"y", "z"}},
    };
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].line, expected[i].line);
        EXPECT_EQ(records[i].complete, expected[i].complete);
        EXPECT_EQ(records[i].fields, expected[i].fields);
    }
}

}  // namespace
}  // namespace kestrova
