// The rule tables: their readers, the linking pass and the load that swaps them in.
#include "data/rule_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "data/vok/vok_support.h"
#include "game_path_fixture.h"

namespace {

// A tab-separated row of "count" values, the first ones given.
std::string row_of(std::initializer_list<std::string> first, int count, const std::string& rest = "0")
{
    std::string line;
    int n = 0;
    for (const std::string& v : first) {
        line += v + "\t";
        ++n;
    }
    // Pads the row up to count but does not cut it: more given values than count would all stay.
    // For example, four values and a count of 26 leave 22 columns filled with rest. The tab after
    // the last value does not add a column, as the messages that report 26 columns show.
    for (; n < count; ++n) {
        line += rest + "\t";
    }
    return line + "\n";
}

// The twelve given values fill columns 0 to 11 and "1" fills columns 12 to 26. The id is text, so
// that a form such as "0000" can be tried as well as a plain number.
std::string terrfx_row(const std::string& id, int unit_class, int formation)
{
    return row_of(
        {id, "name", std::to_string(unit_class), std::to_string(formation), "class", "0", "2", "1", "1", "2", "1", "1"},
        27, "1");
}

// A small, sound set of rule tables.
struct RuleFiles {
    // Terrains 0 and 1 are the ones that transfx names, and class 1 is the class of the one unit
    // type. The load wants a row for each such terrain and class in both formations, so these four
    // rows belong together: changing the class or a terrain elsewhere means changing them too.
    std::string terrfx = "terrain effects\n" + terrfx_row("0000", 1, 0) + terrfx_row("0000", 1, 1) +
                         terrfx_row("1", 1, 0) + terrfx_row("1", 1, 1);
    // Feature set 5 stands before 1 on purpose: after a load the table must start with 1.
    std::string transfx = "5\t1\t2\t1\t\n1\t0\t0\t0\t\n";
    // The first tile gives just its id and feature value and takes defaults for the rest; the
    // second also gives its page, column and row.
    std::string tileinfo = "1\t1\n2\t8\tcorner\t0\t1\t2\n";
    std::string rank = "ranks\n1\tGeneral\n2\tColonel\n";
    // Columns 2 to 5 are the titles and columns 6 to 29 are rank ids, all of them 2. That id has
    // to be in the rank table above, where it is the second row.
    std::string branch = row_of({"1", "Infantry", "Corps", "Division", "Brigade", "Regiment"}, 30, "2");
    // Column 2 is the unit class, which must have terrain effect rows, and column 8 is the branch
    // id, which must be in the branch table.
    std::string unittype =
        row_of({"4", "Infantry", "1", "6", "1", "1", "0", "1", "1", "1", "1", "6", "1", "1", "0"}, 15);
    // Column 2 names unit type 4 from the table above. Column 11 is the picture, columns 12 to 16
    // the availability and column 17 the range; the remaining columns are filled with 0.
    std::string weapon = row_of({"101", "1", "4", "Springfield Rifle", "Model 1861", "100", "100", "2", "40", "15",
                                 "15", "1", "20", "60", "85", "100", "100", "1"},
                                37);
    std::string turntime = "times\n5:00 AM\t2\n7:00 AM\t0\n9:00 PM\t1\n";
};

// The name given here is the one that the readers put at the front of their messages, so a test
// can expect a bare file name.
TextTable split(const std::string& content, const TextRowRule& rule, const char* name)
{
    TextTable table;
    split_text_table(content, name, rule, &table);
    return table;
}

// ---- Damaged rows of every table kind ----

struct DamagedRow {
    // Used as the trace label, so a failure tells which case it belongs to.
    const char* what;
    const char* file;
    std::string content;
    // The whole message, compared for equality, so a change of wording in a reader has to be made
    // here too.
    std::string fault;
};

// Picks the row rule and the reader by file name and throws the table away, keeping the result and
// the message. A name that matches none of the tests falls through to the time of day reader.
bool read_table_file(const char* file, const std::string& content, std::string* error)
{
    const std::string name = file;
    if (name == "terrfx.txt") {
        static TerrFXTable table;
        return read_terrfx_table(table, split(content, TERRFX_ROWS, file), error);
    }
    if (name == "transfx.txt") {
        std::vector<TransFXEntry> table;
        return read_transfx_table(&table, split(content, TRANSFX_ROWS, file), error);
    }
    // The two tables above have row rules of their own; the remaining ones share this rule.
    const TextTable text = split(content, RULE_TABLE_ROWS, file);
    if (name == "tileinfo.txt") {
        std::vector<TileDesc> table;
        return read_tileinfo_table(&table, text, error);
    }
    if (name == "rank.txt") {
        std::vector<RankRow> table;
        return read_rank_table(&table, text, error);
    }
    if (name == "branch.txt") {
        std::vector<BranchRow> table;
        return read_branch_table(&table, text, error);
    }
    if (name == "unittype.txt") {
        std::vector<UnitTypeData> table;
        return read_unittype_table(&table, text, error);
    }
    if (name == "weapon.txt") {
        std::vector<WeaponData> table;
        return read_weapon_table(&table, text, error);
    }
    std::vector<TimePeriod> table;
    return read_turn_time_table(&table, text, error);
}

TEST(RuleTableReaders, ADamagedRowNamesTheFileLineAndColumn)
{
    const RuleFiles good;
    // One character more than the 39 that a rank name may have.
    const std::string long_name(40, 'x');
    const DamagedRow cases[] = {
        {"terrain row one column short", "terrfx.txt", "title\n" + row_of({"3", "woods", "1", "0"}, 26),
         "terrfx.txt, line 2, column 26: missing (the row has 26 columns, it needs 27)"},
        {"terrain id beyond the table", "terrfx.txt", terrfx_row("30", 1, 0),
         "terrfx.txt, line 1, column 0: 30 is outside 0..29"},
        {"unit class beyond the table", "terrfx.txt", terrfx_row("3", 15, 0),
         "terrfx.txt, line 1, column 2: 15 is outside 0..14"},
        {"formation beyond the table", "terrfx.txt", terrfx_row("3", 1, 2),
         "terrfx.txt, line 1, column 3: 2 is outside 0..1"},
        {"a dig-in flag that is not 0 or 1", "terrfx.txt",
         row_of({"3", "w", "1", "0", "c", "0", "2", "1", "1", "2", "2"}, 27),
         "terrfx.txt, line 1, column 10: 2 is outside 0..1"},
        {"one terrain, class and formation twice", "terrfx.txt", terrfx_row("3", 1, 0) + terrfx_row("3", 1, 0),
         "terrfx.txt, line 2, column 0: terrain 3, unit class 1, formation 0 is also on line 1"},
        {"transition without its height column", "transfx.txt", "5\t1\t2\n",
         "transfx.txt, line 1, column 3: missing (the row has 3 columns, it needs 4)"},
        {"transition to a terrain beyond the table", "transfx.txt", "5\t30\t2\t0\n",
         "transfx.txt, line 1, column 1: 30 is outside 0..29"},
        {"one feature set twice", "transfx.txt", "5\t1\t2\t0\n3\t1\t2\t0\n5\t2\t2\t0\n",
         "transfx.txt, line 3, column 0: feature set 5 is also on line 1"},
        {"tile page beyond the 18 pages", "tileinfo.txt", "1\t1\tname\t18\n",
         "tileinfo.txt, line 1, column 3: 18 is outside 0..17 (or 99999 for none)"},
        {"tile variant beyond a byte", "tileinfo.txt", "1\t1\tn\t0\t0\t0\t0\t1,256,99,99,\n",
         "tileinfo.txt, line 1, column 7: list value 256 is outside 0..255"},
        {"tile code of eight digits", "tileinfo.txt", "1\t1\tn\t0\t0\t0\t10000000\n",
         "tileinfo.txt, line 1, column 6: 10000000 is outside 0..9999999"},
        {"one tile id twice", "tileinfo.txt", "7\t1\n8\t1\n7\t2\n",
         "tileinfo.txt, line 3, column 0: id 7 is also on line 1"},
        {"rank without a name", "rank.txt", "ranks\n1\tGeneral\n2\n",
         "rank.txt, line 3, column 1: missing (the row has 1 column, it needs 2)"},
        {"rank name too long", "rank.txt", "1\t" + long_name + "\n",
         "rank.txt, line 1, column 1: \"" + long_name + "\" is longer than 39 characters"},
        {"branch one rank column short", "branch.txt", row_of({"1", "Infantry", "C", "D", "B", "R"}, 29, "2"),
         "branch.txt, line 1, column 29: missing (the row has 29 columns, it needs 30)"},
        {"branch rank id 0", "branch.txt", row_of({"1", "Infantry", "C", "D", "B", "R", "2", "0"}, 30, "2"),
         "branch.txt, line 1, column 7: 0 is outside 1..9999"},
        {"unit class beyond the terrain table", "unittype.txt", row_of({"4", "Infantry", "15"}, 15),
         "unittype.txt, line 1, column 2: 15 is outside 0..14"},
        {"unit type movement not a number", "unittype.txt", row_of({"4", "Infantry", "1", "six"}, 15),
         "unittype.txt, line 1, column 3: \"six\" is not a whole number"},
        {"weapon of side 3", "weapon.txt", row_of({"101", "3"}, 37, "1"),
         "weapon.txt, line 1, column 1: 3 is outside 0..2"},
        {"weapon picture 0", "weapon.txt", row_of({"101", "1", "4", "a", "b", "1", "1", "1", "1", "1", "1", "0"}, 37),
         "weapon.txt, line 1, column 11: 0 is outside 1..2147483647"},
        {"weapon availability above 100", "weapon.txt",
         row_of({"101", "1", "4", "a", "b", "1", "1", "1", "1", "1", "1", "1", "101"}, 37),
         "weapon.txt, line 1, column 12: 101 is outside 0..100"},
        {"weapon range beyond its 16 powers", "weapon.txt",
         row_of({"101", "1", "4", "a", "b", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "16"}, 37),
         "weapon.txt, line 1, column 17: 16 is outside 0..15"},
        {"weapon without its last power", "weapon.txt", row_of({"101", "1"}, 36, "1"),
         "weapon.txt, line 1, column 36: missing (the row has 36 columns, it needs 37)"},
        {"time of day with a label of 12 characters", "turntime.txt", "12:00 Midday\t0\n",
         "turntime.txt, line 1, column 0: \"12:00 Midday\" is longer than 11 characters"},
        {"time of day without its night flag", "turntime.txt", "times\n5:00 AM\t2\n7:00 AM\n",
         "turntime.txt, line 3, column 1: missing (the row has 1 column, it needs 2)"},
    };
    for (const DamagedRow& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a message left by an earlier case cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(read_table_file(c.file, c.content, &error));
        EXPECT_EQ(error, c.fault);
    }
}

// ---- What the readers make of sound rows ----

TEST(RuleTableReaders, TerrainRowsFillTheirEntriesAndMarkTheRest)
{
    static TerrFXTable table;
    std::string error;
    const RuleFiles files;
    ASSERT_TRUE(read_terrfx_table(table, split(files.terrfx, TERRFX_ROWS, "terrfx.txt"), &error)) << error;
    // The indexes are terrain, unit class and formation, in that order.
    EXPECT_EQ(table[0][1][0].value[TFX_ID], 0);  // "0000" is terrain 0
    EXPECT_EQ(table[0][1][1].value[TFX_FORMATION], 1);
    EXPECT_EQ(table[1][1][0].value[TFX_UNIT_CLASS], 1);
    EXPECT_EQ(table[1][1][0].value[TFX_MOVE_COST], 2);        // column 6
    EXPECT_EQ(table[1][1][0].value[TFX_MAY_DIG_IN], 1);       // column 10
    EXPECT_EQ(table[1][1][0].value[TFX_HEALTH_FIRED_ON], 1);  // column 26
    // An entry without a row is marked by NO_NOTHING in its id, so the id tells whether the other
    // values came from the file.
    EXPECT_EQ(table[0][0][0].value[TFX_ID], NO_NOTHING);      // no row filled it
    EXPECT_EQ(table[2][1][0].value[TFX_ID], NO_NOTHING);
}

TEST(RuleTableReaders, TransitionsAreSortedByFeatureSet)
{
    std::vector<TransFXEntry> table;
    std::string error;
    ASSERT_TRUE(read_transfx_table(
        &table, split("title\n33\t0\t0\t0\n5\t1\t2\t1\n999998\t3\t0\t0\n", TRANSFX_ROWS, "transfx.txt"), &error));
    ASSERT_EQ(table.size(), 3u);
    // The height value 1 was on the row of set 5, so finding it here shows that whole rows were
    // moved and not just their keys.
    EXPECT_EQ(table[0].feature_set, 5);
    EXPECT_EQ(table[0].adds_height, 1);
    EXPECT_EQ(table[1].feature_set, 33);
    EXPECT_EQ(table[2].feature_set, 999998);
}

TEST(RuleTableReaders, AShortTileRowKeepsItsDefaults)
{
    std::vector<TileDesc> table;
    std::string error;
    // The first row ends after column 1. The second ends at column 11, the list for side2_codes,
    // so side3_codes and what follows take their defaults although the row is long.
    ASSERT_TRUE(read_tileinfo_table(&table,
                                    split("1\t4\n2\t32\troad\t1\t2\t3\t1000000\t0,0,0,0,\t1\t9999999,5555555,"
                                          "5555555,5555555,\t9999999\t1010000,5555555,5555555,5555555,\n",
                                          RULE_TABLE_ROWS, "tileinfo.txt"),
                                    &error))
        << error;
    const TileDesc& bare = table[0];
    // The defaults differ by kind of field: NO_NOTHING for the page fields, 99 for variants,
    // 5555555 for the pattern and code lists, and 0 for the mask. A row that stops early must
    // still leave each field with the default of its own kind.
    EXPECT_EQ(bare.feature_value, 4);
    EXPECT_EQ(bare.graphic_page, NO_NOTHING);
    EXPECT_EQ(bare.page_column, NO_NOTHING);
    EXPECT_EQ(bare.page_row, NO_NOTHING);
    EXPECT_EQ(bare.variants[0], 99);
    EXPECT_EQ(bare.variants[3], 99);
    EXPECT_EQ(bare.base_patterns[0], 5555555);
    EXPECT_EQ(bare.side2_codes[3], 5555555);
    EXPECT_EQ(bare.side3_codes[1], 5555555);
    EXPECT_EQ(bare.base_mask, 0);
    EXPECT_EQ(bare.in_use, 0);
    const TileDesc& road = table[1];
    EXPECT_EQ(road.graphic_page, 1);
    EXPECT_EQ(road.page_row, 3);
    EXPECT_EQ(road.base_mask, 1000000);
    EXPECT_EQ(road.overlay, 1);
    EXPECT_EQ(road.side2_codes[0], 1010000);
    EXPECT_EQ(road.side3_codes[0], 5555555);  // column 12 and beyond absent
    EXPECT_EQ(road.works_code, 0);
}

TEST(RuleTableReaders, WeaponAndTimeOfDayColumns)
{
    std::vector<WeaponData> weapons;
    std::string error;
    const RuleFiles files;
    ASSERT_TRUE(read_weapon_table(&weapons, split(files.weapon, RULE_TABLE_ROWS, "weapon.txt"), &error)) << error;
    // The picture is stored as one less than the file's number, so the lowest accepted value, 1,
    // becomes index 0. That is why the reader refuses a picture of 0.
    EXPECT_EQ(weapons[0].picture, 0);  // column 11 holds 1
    // Columns 12 to 16 hold 20, 60, 85, 100 and 100, so index 4 is the last of the five.
    EXPECT_EQ(weapons[0].availability[4], 100);
    EXPECT_EQ(weapons[0].range, 1);
    EXPECT_STREQ(weapons[0].name2, "Model 1861");

    // Side 0, 1, or 2 for a weapon of both sides.
    for (const char* side : {"0", "1", "2"}) {
        SCOPED_TRACE(side);
        std::vector<WeaponData> one;
        // The unit type of this row is 1, which no table here defines. The reader accepts it
        // because it checks one file by itself; ids that point into other tables are checked by
        // the full load.
        ASSERT_TRUE(read_weapon_table(&one, split(row_of({"101", side}, 37, "1"), RULE_TABLE_ROWS, "weapon.txt"),
                                      &error))
            << error;
        EXPECT_EQ(one[0].side, side[0] - '0');
    }

    std::vector<TimePeriod> times;
    ASSERT_TRUE(
        read_turn_time_table(&times, split("Dawn\t2\n" + files.turntime, RULE_TABLE_ROWS, "turntime.txt"), &error));
    ASSERT_EQ(times.size(), 3u);  // "Dawn" has no leading number: not a row
    EXPECT_STREQ(times[0].label, "5:00 AM");
    EXPECT_EQ(times[0].night, 2);
    // The index is the row's place among the accepted rows, not its line: the line "9:00 PM" is
    // fifth in the text but has index 2.
    EXPECT_EQ(times[2].index, 2);
    EXPECT_EQ(times[2].night, 1);
}

TEST(RuleTableLinking, TakesTheLastRowWithTheIdAndLeavesUnknownIds)
{
    // Linking turns ids into positions in the other table. Ranks 1 and 2 both have id 2, so the
    // search has to settle on position 2, the later one.
    std::vector<RankRow> ranks(3);
    ranks[0].id = 1;
    ranks[1].id = 2;
    ranks[2].id = 2;
    std::vector<BranchRow> branches(2);
    // Both branches have id 5, so a unit type of branch 5 is linked to position 1.
    branches[0].id = 5;
    branches[1].id = 5;
    for (auto& side : branches[0].lowest_rank_id) {
        for (int& id : side) {
            id = 2;
        }
    }
    // Id 1 is at position 0, which makes this one link differ from the lowest ranks, all linked to
    // 2.
    branches[0].highest_rank_id[1][3] = 1;
    branches[0].limit_rank_id[0][2] = 9;  // no such rank
    // A value that linking would not produce from three ranks. Finding 7 afterwards proves that an
    // unknown id leaves the old link alone and does not clear it.
    branches[0].limit_rank_addr[0][2] = 7;
    std::vector<UnitTypeData> types(2);
    types[0].branch_id = 5;
    types[1].branch_id = 6;  // no such branch
    // Preset for the same reason: with no branch 6, the 4 has to survive.
    types[1].branch_addr = 4;
    link_rule_tables(types, branches, ranks);
    EXPECT_EQ(types[0].branch_addr, 1);
    EXPECT_EQ(types[1].branch_addr, 4);
    EXPECT_EQ(branches[0].lowest_rank_addr[1][0], 2);
    EXPECT_EQ(branches[0].highest_rank_addr[1][3], 0);
    EXPECT_EQ(branches[0].limit_rank_addr[0][2], 7);
}

// ---- Loading the whole set from the data folder ----

class RuleTableLoad : public GamePathFixture {
protected:
    // Writes all eight files, so a test can change one field of its RuleFiles and call this again
    // to get a folder with exactly that change.
    void write_set(const RuleFiles& f) const
    {
        write_file(FOLDER_SPREAD, "terrfx.txt", f.terrfx);
        write_file(FOLDER_SPREAD, "transfx.txt", f.transfx);
        write_file(FOLDER_SPREAD, "TileInfo.txt", f.tileinfo);  // found without regard to case
        write_file(FOLDER_SPREAD, "rank.txt", f.rank);
        write_file(FOLDER_SPREAD, "branch.txt", f.branch);
        write_file(FOLDER_SPREAD, "unittype.txt", f.unittype);
        write_file(FOLDER_SPREAD, "weapon.txt", f.weapon);
        write_file(FOLDER_SPREAD, "turntime.txt", f.turntime);
    }

    // Faults found inside a file are reported with this full path, while a file that is not found
    // is named by its short folder form.
    std::string path_of(const char* name) const { return (folder(FOLDER_SPREAD) / name).string(); }
};

TEST_F(RuleTableLoad, ASoundSetIsLinkedAndSwappedIn)
{
    write_set(RuleFiles{});
    std::string error;
    ASSERT_TRUE(load_rule_tables(&error)) << error;
    EXPECT_EQ(gNumTransFX, 2);
    // The file has set 5 first, so this also shows that the load keeps the sorted order.
    EXPECT_EQ(gTransFX[0].feature_set, 1);
    EXPECT_EQ(gNumTiles, 2);
    EXPECT_EQ(gTileDesc[1].page_row, 2);
    EXPECT_EQ(gNumRanks, 2);
    EXPECT_EQ(gNumBranches, 1);
    // Rank id 2 is the second row of the rank table, hence position 1.
    EXPECT_EQ(gBranchTable[0].lowest_rank_addr[0][0], 1);
    EXPECT_STREQ(gBranchTable[0].title[2], "Brigade");
    EXPECT_EQ(gNumUnitTypes, 1);
    // Branch id 1 is the first row of its table, so the link is 0. Links are positions from 0, and
    // ids and links may differ by one as they do here.
    EXPECT_EQ(gUnitTypeTable[0].branch_addr, 0);
    EXPECT_EQ(gNumWeapons, 1);
    EXPECT_EQ(gNumTurnTimes, 3);
    EXPECT_EQ(gTerrFX[1][1][1].value[TFX_ID], 1);
    // The sound set has no rows for unit class 2, so this entry carries the empty mark.
    EXPECT_EQ(gTerrFX[1][2][1].value[TFX_ID], NO_NOTHING);
}

TEST_F(RuleTableLoad, AFailedLoadLeavesTheTablesInPlayUntouched)
{
    RuleFiles sound;
    // The good set is loaded first so that there are tables in play to compare with after each
    // refusal.
    write_set(sound);
    std::string error;
    ASSERT_TRUE(load_rule_tables(&error)) << error;

    const std::string transfx = path_of("transfx.txt");
    const std::string branch = path_of("branch.txt");
    const std::string unittype = path_of("unittype.txt");
    const std::string weapon = path_of("weapon.txt");
    const struct {
        const char* what;
        // A pointer to one of the text fields of RuleFiles, so each case replaces one file of the
        // set and leaves the other seven sound.
        std::string RuleFiles::*file;
        std::string content;
        std::string fault;
    } cases[] = {
        {"a rank id that is not in rank.txt", &RuleFiles::branch,
         "branches\n" +
             row_of({"1", "Infantry", "C", "D", "B", "R", "2", "2", "2", "2", "2", "2", "2", "2", "3"}, 30, "2"),
         branch + ", line 2, column 14: rank 3 is not in " + path_of("rank.txt")},
        {"a branch id that is not in branch.txt", &RuleFiles::unittype,
         row_of({"4", "Infantry", "1", "6", "1", "1", "0", "1", "7"}, 15, "1"),
         unittype + ", line 1, column 8: branch 7 is not in " + branch},
        {"a unit type id that is not in unittype.txt", &RuleFiles::weapon, row_of({"101", "1", "5"}, 37, "1"),
         weapon + ", line 1, column 2: unit type 5 is not in " + unittype},
        {"a terrain without the effect of a unit class in use", &RuleFiles::unittype,
         row_of({"4", "Infantry", "2", "6", "1", "1", "0", "1", "1"}, 15, "1"),
         transfx + ", line 1, column 1: terrain 1 has no row in " + path_of("terrfx.txt") +
             " for unit class 2 (unit type 4, " + unittype + " line 1) in formation 0"},
        {"a table without rows", &RuleFiles::turntime, "Dawn\t2\n",
         path_of("turntime.txt") + ": the table has no rows"},
        {"a damaged row", &RuleFiles::weapon, row_of({"101", "1", "4", "a", "b", "-1"}, 37, "1"),
         weapon + ", line 1, column 5: -1 is outside 0..2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the sound set, so the damage of one case does not reach the next.
        RuleFiles damaged = sound;
        damaged.*c.file = c.content;
        write_set(damaged);
        EXPECT_FALSE(load_rule_tables(&error));
        EXPECT_EQ(error, c.fault);
        EXPECT_EQ(gNumTurnTimes, 3);
        EXPECT_EQ(gNumUnitTypes, 1);
        // The fourth case gives this unit type class 2, so a 1 here shows that its file did not
        // get into play before the fault was found. The weapon check below does the same for the
        // case with unit type 5.
        EXPECT_EQ(gUnitTypeTable[0].unit_class, 1);
        EXPECT_EQ(gWeaponTable[0].unittype_id, 4);
        EXPECT_EQ(gBranchTable[0].highest_rank_id[0][0], 2);
    }

    // weapon.txt is still the damaged one of the last case, so the message expected below also
    // shows that the absent file is the fault reported.
    std::filesystem::remove(folder(FOLDER_SPREAD) / "rank.txt");
    EXPECT_FALSE(load_rule_tables(&error));
    EXPECT_EQ(error, "File not found: spread\\rank.txt");
    EXPECT_EQ(gNumRanks, 2);
}

TEST_F(RuleTableLoad, TheTileTableIsReadAgainOnItsOwn)
{
    write_set(RuleFiles{});
    std::string error;
    ASSERT_TRUE(load_rule_tables(&error)) << error;
    // Marks a row in play by hand. The reload replaces the rows, so the mark has to be gone
    // afterwards.
    gTileDesc[0].in_use = 1;

    write_file(FOLDER_SPREAD, "TileInfo.txt", "1\t1\n2\t8\n3\t16\n");
    ASSERT_TRUE(reload_tile_info(&error)) << error;
    EXPECT_EQ(gNumTiles, 3);
    EXPECT_EQ(gTileDesc[0].in_use, 0);

    // Id 1 is given twice, so the reload is refused and the three rows of the last good reload
    // stay.
    write_file(FOLDER_SPREAD, "TileInfo.txt", "1\t1\n1\t8\n");
    EXPECT_FALSE(reload_tile_info(&error));
    EXPECT_EQ(error, path_of("TileInfo.txt") + ", line 2, column 0: id 1 is also on line 1");
    EXPECT_EQ(gNumTiles, 3);
    EXPECT_EQ(gTileDesc[2].feature_value, 16);

    // The same bytes read again give fresh rows; changed bytes are read anew.
    write_file(FOLDER_SPREAD, "TileInfo.txt", "1\t1\n2\t8\n3\t16\n");
    ASSERT_TRUE(reload_tile_info(&error)) << error;
    // The file is not written between this mark and the next reload. The mark must still vanish,
    // so unchanged bytes may not lead to the rows in play being left as they are.
    gTileDesc[1].in_use = 1;
    ASSERT_TRUE(reload_tile_info(&error)) << error;
    EXPECT_EQ(gNumTiles, 3);
    EXPECT_EQ(gTileDesc[1].in_use, 0);
    EXPECT_EQ(gTileDesc[2].feature_value, 16);
    // One value differs and one row is added, so both the count and the content show whether the
    // new bytes were used.
    write_file(FOLDER_SPREAD, "TileInfo.txt", "1\t1\n2\t8\n3\t32\n4\t64\n");
    ASSERT_TRUE(reload_tile_info(&error)) << error;
    EXPECT_EQ(gNumTiles, 4);
    EXPECT_EQ(gTileDesc[2].feature_value, 32);
    // The same text that was refused before. It has to be refused again, now with four rows in
    // play.
    write_file(FOLDER_SPREAD, "TileInfo.txt", "1\t1\n1\t8\n");
    EXPECT_FALSE(reload_tile_info(&error));
    EXPECT_EQ(gNumTiles, 4);
}

TEST_F(RuleTableLoad, LeaderTitlesComeFromTheBranchRow)
{
    write_set(RuleFiles{});
    std::string error;
    ASSERT_TRUE(load_rule_tables(&error)) << error;
    // The title is the last word of the name with "'s", followed by the branch's title at the
    // given level. The branch row gives Corps, Division, Brigade and Regiment for levels 0 to 3.
    EXPECT_STREQ(make_leader_title_name("Joshua L. Chamberlain", 0, 3), "Chamberlain's Regiment");
    EXPECT_STREQ(make_leader_title_name("Hood", 0, 1), "Hood's Division");
    // Level 4 is past the four titles of the row. The title is then empty and the space after the
    // name remains.
    EXPECT_STREQ(make_leader_title_name("John B. Hood", 0, 4), "Hood's ");
}

}  // namespace
