// The tab-separated table tokenizer, its row reader and its writer.
#include "data/text_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "data/text_file.h"

namespace {

// One input text with the table it must give. Each expected row pairs its line number, counted
// from 1 over every line of the text, with its fields; a skipped line still counts, so the numbers
// may jump, as from 1 to 7 in the third case below.
struct SplitCase {
    const char* what;
    const char* content;
    TextRowRule rule;
    const char* header;
    std::vector<std::pair<int, std::vector<std::string>>> rows;  // line, fields
};

const TextRowRule kIds{1, 9999};
// The third member is a text that makes a row although its number lies outside the range. It is
// matched as written, not by value: 0000, 00 and 0 all convert to 0, yet the cases below accept
// 0000 alone.
const TextRowRule kTerrainIds{1, 9999, "0000"};

TEST(TextTable, SplitsLinesIntoHeaderAndRows)
{
    const SplitCase cases[] = {
        {"a heading line is kept as the header",
         "Unit types\n1\tInfantry\t6\n",
         kIds,
         "Unit types",
         {{2, {"1", "Infantry", "6"}}}},
        {"a run of tabs is one separator, a trailing tab adds nothing",
         "5\t\t\tx\t\ty\t\n",
         kIds,
         "",
         {{1, {"5", "x", "y"}}}},
        {"titles, blank lines and ids outside the range are skipped",
         "1\ta\n\nid\tname\n0\tzero\n10000\tbig\n-3\tn\n2\tb",
         kIds,
         "",
         {{1, {"1", "a"}}, {7, {"2", "b"}}}},
        {"only the first line can be the header", "1\ta\nTitle\n2\tb\n", kIds, "", {{1, {"1", "a"}}, {3, {"2", "b"}}}},
        {"Windows line ends are dropped", "Title\r\n2\tb\r\n", kIds, "Title", {{2, {"2", "b"}}}},
        {"leading blanks and tabs before the id",
         "  7\tseven\n\t8\teight\n",
         kIds,
         "",
         {{1, {"  7", "seven"}}, {2, {"8", "eight"}}}},
        {"a leading number ends at the first non-digit", "12abc\tx\n", kIds, "", {{1, {"12abc", "x"}}}},
        {"0000 is terrain 0, a lone 0 is skipped",
         "0000\tclear\n0\tnot a row\n00\tnor this\n",
         kTerrainIds,
         "",
         {{1, {"0000", "clear"}}}},
        {"the wide id range of the transition table",
         "999998\ta\n999999\tb\n",
         TextRowRule{1, 999998},
         "",
         {{1, {"999998", "a"}}}},
        {"an empty file", "", kIds, "", {}},
        {"a carriage return inside a line stays, a trailing one after a tab goes",
         "1\ta\rb\t\r\n2\tc\r\r\n",
         kIds,
         "",
         {{1, {"1", "a\rb"}}, {2, {"2", "c\r"}}}},
        {"a skipped line lends no fields to the next row, lines cross 16-byte blocks",
         "Title line of thirty bytes..\tx\n1\t22222222222222222\t333\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t4\nnot a "
         "row\tq\t\n3\t\t",
         kIds,
         "Title line of thirty bytes..\tx",
         {{2, {"1", "22222222222222222", "333", "4"}}, {4, {"3"}}}},
        {"a last line without its line end, a lone line end", "\n7\tz", kIds, "", {{2, {"7", "z"}}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextTable table;
        split_text_table(c.content, "t.txt", c.rule, &table);
        EXPECT_EQ(table.name, "t.txt");
        EXPECT_EQ(table.header, c.header);
        ASSERT_EQ(table.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(table.rows[i].line, c.rows[i].first);
            EXPECT_EQ(std::vector<std::string>(table.rows[i].fields.begin(), table.rows[i].fields.end()), c.rows[i].second);
        }
    }
}

// Random texts of separators, blanks, signs and digits: the same header, rows,
// lines and fields as cutting each line and then each run of tabs.
TEST(TextTable, SplitsRandomTextsAsLineByLineCutting)
{
    // The tab stands twice among the ten characters, so runs of tabs come up often. The array has
    // no terminator, so sizeof is exactly the count to draw from.
    const char alphabet[] = {'\t', '\t', '\n', '\r', '0', '1', '7', '-', ' ', 'a'};
    // A fixed seed gives the same 400 texts on every run, so the round number in a failure is
    // enough to repeat it.
    std::uint32_t seed = 11;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 16 bits are handed out because the low bits of such a generator repeat after
        // short periods; the lowest one merely alternates, which would show in the remainders
        // taken below.
        return seed >> 16;
    };
    for (int round = 0; round < 400; ++round) {
        std::string content;
        const unsigned length = next() % 120;
        for (unsigned i = 0; i < length; ++i) {
            content += alphabet[next() % sizeof alphabet];
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Rounds 0, 3, 6 and so on use a range that starts at 0. The expected rows come from
        // is_table_row under the same rule, so this test compares the cutting of lines and fields;
        // what counts as a row is pinned by the fixed cases.
        const TextRowRule rule = round % 3 == 0 ? TextRowRule{0, 9999, "0"} : kIds;
        std::string header;
        std::vector<std::pair<int, std::vector<std::string>>> rows;
        // The number handed over counts dropped lines too, so it can go straight into the expected
        // row. A first line that is no row becomes the header whole, with its tabs; a later one is
        // left out.
        for_each_line(content, [&](int number, std::string_view line) {
            if (!is_table_row(line, rule)) {
                if (number == 1) {
                    header = std::string(line);
                }
                return;
            }
            std::vector<std::string> fields;
            std::string field;
            // The added tab closes the last field, so no push is needed after the loop: 1, tab, a
            // becomes 1, tab, a, tab and gives the fields 1 and a. A second tab in a run finds the
            // field empty and pushes nothing.
            for (const char c : std::string(line) + "\t") {
                if (c != '\t') {
                    field += c;
                } else if (!field.empty()) {
                    fields.push_back(field);
                    field.clear();
                }
            }
            rows.emplace_back(number, fields);
        });
        TextTable table;
        split_text_table(content, "t.txt", rule, &table);
        EXPECT_EQ(table.header, header);
        ASSERT_EQ(table.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(table.rows[i].line, rows[i].first);
            EXPECT_EQ(std::vector<std::string>(table.rows[i].fields.begin(), table.rows[i].fields.end()),
                      rows[i].second);
        }
    }
}

// Leading blanks are passed over, a sign is taken, and reading ends at the first character that is
// no digit. Without digits the result is 0, which lies below a range starting at 1; that is how a
// title or a blank line fails kIds.
TEST(TextTable, LeadingIntegerReadsLikeAPlainDecimalConversion)
{
    EXPECT_EQ(leading_integer("  42\tx"), 42);
    EXPECT_EQ(leading_integer("-7"), -7);
    EXPECT_EQ(leading_integer("+7"), 7);
    EXPECT_EQ(leading_integer("abc"), 0);
    EXPECT_EQ(leading_integer(""), 0);
    EXPECT_GT(leading_integer("99999999999999999999999999"), 999999);  // no overflow, beyond every range
    EXPECT_FALSE(is_table_row("99999999999999999999999999\tx", kIds));
}

// One row "<content>" of t.txt read by "read"; the fault text expected.
struct FaultCase {
    const char* what;
    const char* content;
    // A plain function pointer takes only lambdas without captures, which is why the targets they
    // read into are static variables of the test.
    void (*read)(RowReader&);
    const char* fault;
};

TEST(RowReader, DamagedFieldsNameTheFileLineAndColumn)
{
    static int number = 0;
    static char text[5] = "";
    static int list[4] = {};
    // Columns count from 0, the id's own, so a row of two columns ends at column 1 and column 2 is
    // the first one missing when three are needed. For lists the form is judged before the count:
    // 1,2,3,4,x, has five pieces but is reported for the x, while 1,2,3,4,5, is reported for its
    // length.
    const FaultCase cases[] = {
        {"a missing column", "Title\n1\ta\n", [](RowReader& r) { r.require_columns(3); },
         "t.txt, line 2, column 2: missing (the row has 2 columns, it needs 3)"},
        {"a column read past the row's end", "1\ta\n", [](RowReader& r) { r.read_int(4, number, 0, 9); },
         "t.txt, line 1, column 4: missing"},
        {"not a number", "1\tx7\n", [](RowReader& r) { r.read_int(1, number, 0, 99); },
         "t.txt, line 1, column 1: \"x7\" is not a whole number"},
        {"a number with a tail", "1\t7x\n", [](RowReader& r) { r.read_int(1, number, 0, 99); },
         "t.txt, line 1, column 1: \"7x\" is not a whole number"},
        {"a number beyond int", "1\t99999999999\n", [](RowReader& r) { r.read_int(1, number, INT_MIN, INT_MAX); },
         "t.txt, line 1, column 1: \"99999999999\" is not a whole number"},
        {"a number out of range", "1\t15\n", [](RowReader& r) { r.read_int(1, number, 0, 14); },
         "t.txt, line 1, column 1: 15 is outside 0..14"},
        {"a text too long for its field", "1\tabcde\n", [](RowReader& r) { r.read_text(1, text); },
         "t.txt, line 1, column 1: \"abcde\" is longer than 4 characters"},
        {"a text with a carriage return inside", "1\ta\rb\t2\n", [](RowReader& r) { r.read_text(1, text); },
         "t.txt, line 1, column 1: the text holds a carriage return"},
        {"a list one short", "1\t1,2,3,\n", [](RowReader& r) { r.read_list(1, list, 4, 0, 9); },
         "t.txt, line 1, column 1: \"1,2,3,\" holds 3 numbers, the list needs 4"},
        {"a list with an empty piece", "1\t1,,2,3,\n", [](RowReader& r) { r.read_list(1, list, 4, 0, 9); },
         "t.txt, line 1, column 1: \"1,,2,3,\" is not a list of whole numbers each followed by \",\""},
        {"a list one long", "1\t1,2,3,4,5,\n", [](RowReader& r) { r.read_list(1, list, 4, 0, 9); },
         "t.txt, line 1, column 1: \"1,2,3,4,5,\" holds 5 numbers, the list needs 4"},
        {"a fault past the list's count", "1\t1,2,3,4,x,\n", [](RowReader& r) { r.read_list(1, list, 4, 0, 9); },
         "t.txt, line 1, column 1: \"1,2,3,4,x,\" is not a list of whole numbers each followed by \",\""},
        {"a list value out of range", "1\t1,2,30,4,\n", [](RowReader& r) { r.read_list(1, list, 4, 0, 9); },
         "t.txt, line 1, column 1: list value 30 is outside 0..9"},
        {"the first fault is kept", "1\tx\ty\n",
         [](RowReader& r) {
             // Both reads would fail, and the message must stay with column 1. Code that loads a
             // row can therefore make all its reads and look at ok() once at the end.
             r.read_int(1, number, 0, 9);
             r.read_int(2, number, 0, 9);
         },
         "t.txt, line 1, column 1: \"x\" is not a whole number"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextTable table;
        split_text_table(c.content, "t.txt", kIds, &table);
        ASSERT_EQ(table.rows.size(), 1u);
        // The target is static and shared by the cases, so it is set again for each. No case has
        // 77 as a field, so a write by a failed read would show.
        number = 77;
        RowReader r(table, table.rows[0]);
        c.read(r);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.fault);
        EXPECT_EQ(number, 77);  // a failed read leaves its target alone
    }
}

TEST(RowReader, ReadsNumbersTextsAndLists)
{
    TextTable table;
    // The fourth field is a single blank. Being a character, it keeps the tabs around it from
    // joining into one separator, so the list stays in column 4 instead of sliding to column 3.
    split_text_table("3\t -12 \tTrimble's Brigade\t \t7, 8,-9,1a0,\n", "t.txt", kIds, &table);
    RowReader r(table, table.rows[0]);
    int id = 0;
    int n = 0;
    char name[40] = "old";
    char blank[40] = "old";
    int list[4] = {};
    r.require_columns(5);
    r.read_int(0, id, 1, 9999);
    r.read_int(1, n, -100, 100);
    r.read_text(2, name);
    r.read_text(3, blank);
    r.read_list(4, list, 4, -99, 99);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(id, 3);
    EXPECT_EQ(n, -12);
    EXPECT_STREQ(name, "Trimble's Brigade");
    EXPECT_STREQ(blank, "");  // a field of blanks is an empty text
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 8);
    EXPECT_EQ(list[2], -9);
    EXPECT_EQ(list[3], 10);  // a list piece keeps only its digits and signs
}

TEST(WholeNumbers, ShortDigitRunsReadLikeTheFullRules)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Nine digits cannot exceed INT_MAX, as 999999999 is below 2147483647, but ten can: 1234567890
    // fits and 2147483648 does not, while -2147483648 does. The slash and the colon are the
    // characters just before 0 and just after 9 in ASCII, so they catch a digit test that is off
    // by one at either end.
    const Case cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"123456789", true, 123456789},
        {"999999999", true, 999999999},
        {"1234567890", true, 1234567890},
        {"0000000001", true, 1},
        {"2147483647", true, INT_MAX},
        {"2147483648", false, 0},
        {"-2147483648", true, INT_MIN},
        {"-5", true, -5},
        {"+5", true, 5},
        {" 5", true, 5},
        {"5 ", true, 5},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1/2", false, 0},
        {"1:2", false, 0},
        {"9 9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = -77;
        EXPECT_EQ(parse_whole_int(c.text, &value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -77);
    }
}

// The reader's quick way for plain digits must give what the full rules give,
// faults included.
TEST(RowReader, PlainDigitsReadLikeTheFullRules)
{
    struct Case {
        const char* field;
        int min;
        int max;
    };
    const Case numbers[] = {
        {"0", 0, 0},
        {"007", 0, 9},
        {"123456789", 0, INT_MAX},
        {"999999999", 0, 999999998},
        {"1234567890", 0, INT_MAX},
        {"15", 0, 14},
        {"15", 16, 20},
        {"-3", -5, 5},
        {"3a", 0, 9},
        {"99999", 0, 99999},
        {"99999", 0, 99998},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.field);
        TextTable table;
        split_text_table(std::string("1\t") + c.field + "\n", "t.txt", kIds, &table);
        RowReader r(table, table.rows[0]);
        int value = -77;
        r.read_int(1, value, c.min, c.max);
        // The expectation is worked out with parse_whole_int instead of being listed. For 15 in
        // 0..14 the text is whole but too large, so the target stays -77 and the message must say
        // that 15 is outside 0..14; 3a is not whole, and then the wording is not compared.
        int expected = 0;
        const bool whole = parse_whole_int(c.field, &expected);
        const bool in_range = whole && expected >= c.min && expected <= c.max;
        EXPECT_EQ(r.ok(), in_range) << r.error();
        EXPECT_EQ(value, in_range ? expected : -77);
        if (whole && !in_range) {
            EXPECT_EQ(r.error(), "t.txt, line 1, column 1: " + std::to_string(expected) + " is outside " +
                                     std::to_string(c.min) + ".." + std::to_string(c.max));
        }
    }
    struct ListCase {
        const char* field;
        bool ok;
        std::vector<int> values;
    };
    const ListCase lists[] = {
        {"1,2,3,", true, {1, 2, 3}},
        {"1,2,3", true, {1, 2, 3}},
        {"99999,0,123456789,", true, {99999, 0, 123456789}},
        {"123456789,1,2,", true, {123456789, 1, 2}},
        {"-1,2,3,", true, {-1, 2, 3}},
        {"1,2,", false, {}},
        {"1,2,3,4,", false, {}},
        {"1,,3,", false, {}},
        {",1,2,", false, {}},
        {"1,2,1000000000,", false, {}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.field);
        TextTable table;
        split_text_table(std::string("1\t") + c.field + "\n", "t.txt", kIds, &table);
        RowReader r(table, table.rows[0]);
        // -77 lies below the allowed minimum of -9, so no accepted list can hold it. All three
        // places must still hold it after a fault, even for 1,2, where two good numbers came
        // first: a list is stored whole or not at all.
        std::vector<int> values(3, -77);
        r.read_list(1, values.data(), 3, -9, 999999999);
        EXPECT_EQ(r.ok(), c.ok) << r.error();
        EXPECT_EQ(values, c.ok ? c.values : std::vector<int>(3, -77));
    }
}

TEST(RowReader, ReadsAListLongerThanAShortOne)
{
    std::string field;
    for (int i = 0; i < 40; ++i) {
        field += std::to_string(i * 3) + ",";
    }
    TextTable table;
    split_text_table("1\t" + field + "\n", "t.txt", kIds, &table);
    RowReader r(table, table.rows[0]);
    int list[40] = {};
    r.read_list(1, list, 40, 0, 999);
    ASSERT_TRUE(r.ok()) << r.error();
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(list[i], i * 3);
    }

    // Pieces longer than the reader's buffer are read by the same rules.
    TextTable long_pieces;
    split_text_table("1\t0000000000000000000000000007,-000000000000000000000000012, 3 ,\n", "t.txt", kIds,
                     &long_pieces);
    RowReader l(long_pieces, long_pieces.rows[0]);
    int three[3] = {};
    l.read_list(1, three, 3, -99, 99);
    ASSERT_TRUE(l.ok()) << l.error();
    EXPECT_EQ(three[0], 7);
    EXPECT_EQ(three[1], -12);
    EXPECT_EQ(three[2], 3);
}

TEST(TextTableWriter, WritesTheFormatAndReadsBackTheSame)
{
    const char name[40] = "Iron Brigade";
    const char empty[40] = "";
    const int list[4] = {101, 99999, 99999, -1};
    TextTableWriter w("units.udt");
    w.write_header("id\tname\tleader\tpool");
    w.add_int(12);
    w.add_text(name);
    // An empty text is written as one blank. Written as nothing, it would leave two tabs side by
    // side, which the tokenizer takes as one separator, and the list would be read back as column
    // 2.
    w.add_text(empty);
    w.add_list(list, 4);
    w.end_row();
    ASSERT_TRUE(w.ok()) << w.error();
    // Each column is followed by a tab, the last one too; the tokenizer adds no field for it, so
    // the row reads back as four columns.
    EXPECT_EQ(w.text(), "id\tname\tleader\tpool\n12\tIron Brigade\t \t101,99999,99999,-1,\t\n");

    TextTable table;
    split_text_table(w.text(), "units.udt", kIds, &table);
    EXPECT_EQ(table.header, "id\tname\tleader\tpool");
    ASSERT_EQ(table.rows.size(), 1u);
    RowReader r(table, table.rows[0]);
    int id = 0;
    char name_back[40] = "x";
    char empty_back[40] = "x";
    int list_back[4] = {};
    r.require_columns(4);
    r.read_int(0, id, 1, 9999);
    r.read_text(1, name_back);
    r.read_text(2, empty_back);
    r.read_list(3, list_back, 4, INT_MIN, INT_MAX);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(id, 12);
    EXPECT_STREQ(name_back, name);
    EXPECT_STREQ(empty_back, "");  // the empty text kept its column
    EXPECT_EQ(std::vector<int>(list_back, list_back + 4), std::vector<int>(list, list + 4));
}

TEST(TextTableWriter, AHeaderIsWrittenBackAsItWasRead)
{
    // The fuzzer found a header with a carriage return inside it, which loaded
    // and could then not be saved.
    TextTable table;
    split_text_table("Labels\rof the map\r\n1\tx\n", "m.mlb", kIds, &table);
    EXPECT_EQ(table.header, "Labels\rof the map");
    TextTableWriter w("m.mlb");
    w.write_header(table.header);
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(w.text(), "Labels\rof the map\n");
    w.write_header("two\nlines");
    EXPECT_EQ(w.error(), "m.mlb, line 2, column 0: the header holds a line end");
}

TEST(TextTableWriter, RefusesTextsThatWouldBreakTheTable)
{
    char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within its field
    const char tabbed[40] = "two\tparts";
    const char broken[40] = "two\nlines";
    // The text reaches each lambda as a bare pointer, which has lost its array's size, so the size
    // is passed by hand: 4 for the full field, 40 for the others.
    const struct {
        const char* what;
        void (*write)(TextTableWriter&, const char*);
        const char* text;
        const char* fault;
    } cases[] = {
        {"a text that fills its field", [](TextTableWriter& w, const char* t) { w.add_text(t, 4); }, full,
         "t.txt, line 2, column 1: the text fills its whole field of 4 characters and has no end"},
        {"a tab", [](TextTableWriter& w, const char* t) { w.add_text(t, 40); }, tabbed,
         "t.txt, line 2, column 1: the text \"two\tparts\" holds a tab or a line end"},
        {"a line end", [](TextTableWriter& w, const char* t) { w.add_text(t, 40); }, broken,
         "t.txt, line 2, column 1: the text \"two\nlines\" holds a tab or a line end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextTableWriter w("t.txt");
        w.write_header("heading");
        w.add_int(1);
        c.write(w, c.text);
        EXPECT_EQ(w.error(), c.fault);
        std::string error;
        // The folder in this path is meant not to exist, so a save that tried to open the file
        // would fail with another message. Getting the writer's own fault back shows that it is
        // checked before the file.
        EXPECT_FALSE(w.save("/nonexistent/never-written.txt", &error));
        EXPECT_EQ(error, c.fault);
    }
}

}  // namespace
