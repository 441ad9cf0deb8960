// The key=value reader and writer.
#include "data/keyvalue_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The starting values -1 and "old" occur in none of the contents read below, so a field that still
// holds one was not written.
struct Record {
    int level = -1;
    int supply[2] = {-1, -1};
    char name[8] = "old";
    char description[16] = "old";
    int timeout = -1;
    int time = -1;
};

// The fields point into r, so the record must outlive the vector. The tests reach keys by
// position, level= at 0 and description= at 3, so a key added before these shifts what they check.
// timeout and time have no equals sign and one begins the other, so the line timeout5 matches
// both.
std::vector<KeyField> keys_of(Record& r)
{
    return {key_int("level=", &r.level, 2, 3), key_pair("supply=", r.supply, 0, 999),
            key_text("name=", r.name),         key_joined_text("description=", r.description),
            key_int("timeout", &r.timeout),    key_int("time", &r.time)};
}

KeyValueFile file_of(const char* content)
{
    KeyValueFile file;
    split_keyvalue_text(content, "s.scf", &file);
    return file;
}

TEST(KeyValueFile, ReadsKeysAsLinePrefixesInAnyOrder)
{
    Record r;
    std::vector<KeyField> keys = keys_of(r);
    // The literals join into one text of ten lines. The blank before the first line's return
    // belongs to the value, so "Over the " and "river" give "Over the river". The last line has no
    // line end and is still read.
    const KeyValueFile file = file_of("description=Over the \r\n"
                                      "supply= 12,34\n"
                                      "LEVEL=2\n"  // keys are case-sensitive: ignored
                                      "level=3\n"
                                      "# a comment line\n"
                                      "description=river\n"
                                      "name=Perry\n"
                                      "name=Shiloh\n"  // the last line wins
                                      "timeout5\n"     // the longest key wins
                                      "time7");
    std::string error;
    ASSERT_TRUE(read_keys(file, keys, &error)) << error;
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.supply[0], 12);
    EXPECT_EQ(r.supply[1], 34);
    EXPECT_STREQ(r.name, "Shiloh");
    EXPECT_STREQ(r.description, "Over the river");
    EXPECT_EQ(r.timeout, 5);
    EXPECT_EQ(r.time, 7);
    EXPECT_EQ(keys[3].seen, 2);
    EXPECT_EQ(keys[3].last_line, 6);
    EXPECT_EQ(keys[0].last_line, 4);
}

TEST(KeyValueFile, AbsentKeysKeepTheirValues)
{
    Record r;
    std::vector<KeyField> keys = keys_of(r);
    std::string error;
    ASSERT_TRUE(read_keys(file_of("level=2\n"), keys, &error));
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.supply[0], -1);
    EXPECT_STREQ(r.description, "old");
    EXPECT_EQ(keys[3].seen, 0);
    EXPECT_EQ(keys[3].last_line, 0);
}

TEST(KeyValueFile, AFaultNamesFileLineAndKeyAndStoresNothing)
{
    // In the first case a good name stands before the bad level, so it shows that values are held
    // back until the whole file has passed. The two description lines have 8 characters each and
    // fit alone, but together make 16 where 15 fit; the fault names the line that went over.
    const struct {
        const char* content;
        const char* fault;
    } cases[] = {
        {"name=Shiloh\nlevel=x\n", "s.scf, line 2, key \"level=\": \"x\" is not a whole number"},
        {"level=", "s.scf, line 1, key \"level=\": \"\" is not a whole number"},
        {"level=4", "s.scf, line 1, key \"level=\": 4 is outside 2..3"},
        {"supply=12", "s.scf, line 1, key \"supply=\": \"12\" is not two whole numbers \"side 0,side 1\""},
        {"supply=1,x", "s.scf, line 1, key \"supply=\": \"1,x\" is not two whole numbers \"side 0,side 1\""},
        {"supply=1,1000", "s.scf, line 1, key \"supply=\": 1000 is outside 0..999"},
        {"name=Gettysburg", "s.scf, line 1, key \"name=\": the text is longer than 7 characters"},
        {"description=abcdefgh\ndescription=ijklmnop",
         "s.scf, line 2, key \"description=\": the joined text is longer than 15 characters"},
        // A return that is not the line's end would not survive the next save.
        {"name=a\rb\n", "s.scf, line 1, key \"name=\": the text holds a carriage return inside its line"},
        {"description=ab\r\r\n",
         "s.scf, line 1, key \"description=\": the text holds a carriage return inside its line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Record r;
        std::vector<KeyField> keys = keys_of(r);
        std::string error;
        EXPECT_FALSE(read_keys(file_of(c.content), keys, &error));
        EXPECT_EQ(error, c.fault);
        EXPECT_EQ(r.level, -1);
        EXPECT_STREQ(r.name, "old");
        EXPECT_STREQ(r.description, "old");
    }
}

TEST(KeyValueWriter, WritesLinesAndRefusesTextsThatWouldBreakThem)
{
    const int supply[2] = {5, -6};
    const char name[8] = "Shiloh";
    KeyValueWriter w("s.scf");
    w.add_int("level=", 3);
    w.add_pair("supply=", supply);
    w.add_field("name=", name);
    w.add_text("description=", "");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.text(), "level=3\nsupply=5,-6\nname=Shiloh\ndescription=\n");

    KeyValueWriter broken("s.scf");
    broken.add_int("level=", 3);
    broken.add_text("description=", "one\ntwo");
    EXPECT_EQ(broken.error(),
              "s.scf, line 2, key \"description=\": the text holds a line end, which would cut it short when read "
              "back");
    // The array has no terminating zero, so its size must be passed for the writer to know where
    // to stop looking for one.
    const char full[4] = {'a', 'b', 'c', 'd'};
    KeyValueWriter unterminated("s.scf");
    unterminated.add_field("name=", full, 4);
    EXPECT_EQ(unterminated.error(),
              "s.scf, line 1, key \"name=\": the text fills its whole field of 4 characters and has no end");
    std::string error;
    // A writer that holds a fault fails its save with that same fault, not with one about the
    // path.
    EXPECT_FALSE(unterminated.save("/nonexistent/never-written.scf", &error));
    EXPECT_EQ(error, unterminated.error());
}

}  // namespace
