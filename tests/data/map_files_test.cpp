// The map files: the hexes, labels and terrain modifiers read, written and
// read again; damaged files refused with their file, line and column and the
// map left as it was; the editor's load of a scenario's map members.
#include "data/map_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "data/keyvalue_file.h"
#include "map_tables.h"
#include "data/game_state.h"

namespace {

using namespace map_tables;

const std::string kFixtures = IRONVALE_TEST_DATA;

// The hexes, labels and terrain modifiers as they stand.
std::uint64_t map_state()
{
    // The headers are hashed along with the digest so that a refused file which still replaced a
    // header is noticed. The bar keeps the two apart: "ab" and "c" hash differently from "a" and
    // "bc". Compare values from one run only, since std::hash may differ between runs.
    return digest_map() ^ std::hash<std::string>()(std::string(gMapHexHeader) + "|" + gMapLabelHeader);
}

std::string mods_text(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(i) + "\t" + std::to_string(-i) + "\t1\t2\t3\t\n";
    }
    return text;
}

// The map tables are globals shared by the tests, so each test starts from a fresh 3 x 3 map. A
// blank hex has elevation 5, which the tests below take as the sign of a hex that no row has
// changed.
class MapFiles : public testing::Test {
protected:
    void SetUp() override { blank_map(3, 3); }
    TempFolder folder_{"ironvale_mapfiles"};
    std::string error_;
};

TEST_F(MapFiles, HexesReadWriteAndReadAgainGiveTheSameMap)
{
    const std::string fixture = kFixtures + "/small_map.mhx";
    ASSERT_TRUE(read_map_hexes(fixture.c_str(), &error_)) << error_;
    const WorldHex& h = gWorld[1][0];
    // A hex number is 100 * x + y, so x = 1 and y = 0 give 100.
    EXPECT_EQ(h.hex_num, 100);
    EXPECT_EQ(h.base_code, 9999999);
    EXPECT_EQ(h.variant, -3);
    EXPECT_EQ(h.victory_points[1], 9999);
    EXPECT_EQ(h.side_codes[0], 1111111);
    EXPECT_EQ(h.attack_counter, 5);
    EXPECT_EQ(gWorld[0][1].overlay_ids[0], 301);
    EXPECT_EQ(gWorld[0][1].terrain_modifier, 71);
    EXPECT_EQ(gWorld[0][1].side_code5, 1000000);
    EXPECT_EQ(gWorld[0][1].supply_source[0], 1);
    EXPECT_EQ(gWorld[0][2].side_codes[3], 4000000);
    EXPECT_EQ(gWorld[2][1].supply_source[1], 1);
    EXPECT_EQ(gWorld[1][1].overlay_value, 1);
    EXPECT_EQ(gWorld[0][1].overlay_value, 0);
    const std::uint64_t first = digest_map();

    const std::string copy = folder_.file("copy.mhx");
    ASSERT_TRUE(write_map_hexes(copy.c_str(), &error_)) << error_;
    // The fixture is written as the writer writes: the copy is the same file.
    std::ifstream in(fixture, std::ios::binary);
    // The braces matter: with round brackets this line would declare a function instead of reading
    // the file.
    const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(folder_.read("copy.mhx"), original);

    // The map is emptied first, or the digest would match even if the second read did nothing.
    blank_map(3, 3);
    ASSERT_TRUE(read_map_hexes(copy.c_str(), &error_)) << error_;
    EXPECT_EQ(digest_map(), first);
}

TEST_F(MapFiles, RowsFillTheColumnsTheyHaveAndOtherLinesAreSkipped)
{
    gWorld[2][2].elevation = 8;
    // The skipped lines do not fail the read. In the row for hex 101 the runs of tabs close up,
    // which leaves 101, 6 and 16: tile 6 and features 16. An empty column therefore cannot be used
    // to pass over a value.
    const std::string path = folder_.write("rows.mhx",
                                           "Hexes of a small map\n"
                                           "0000\t4\t1\n"          // hex 0: tile and features only
                                           "\n"                    // skipped
                                           "-5\t1\t1\n"            // skipped: no hex number
                                           "Tile\tFeatures\n"      // skipped
                                           "101\t\t6\t\t\t\t16\n"  // a run of tabs is one separator
                                           "12000\t1\t1\n");       // beyond every hex: skipped
    ASSERT_TRUE(read_map_hexes(path.c_str(), &error_)) << error_;
    EXPECT_EQ(gWorld[0][0].tile_id, 4);
    EXPECT_EQ(gWorld[0][0].features, 1);
    EXPECT_EQ(gWorld[0][0].elevation, 5);  // its column is missing: kept
    EXPECT_EQ(gWorld[0][0].overlay_value, 0);  // a file of 21 columns: none blended
    EXPECT_EQ(gWorld[1][1].tile_id, 6);
    EXPECT_EQ(gWorld[1][1].features, 16);
    EXPECT_EQ(gWorld[2][2].elevation, 8);  // no row: kept
    EXPECT_STREQ(gMapHexHeader, "Hexes of a small map");
}

TEST_F(MapFiles, ADamagedHexRowNamesItsPlaceAndLeavesTheMap)
{
    // Columns count from 0 and this row fills 0 to 15, so text appended to it starts at column 16,
    // the terrain modifier. The modifiers are numbered 0 to 71, which makes 72 the first bad one.
    const std::string good = "1\t5\t9\t301,99999,99999,99999,\t0\t5\t6\t0\t10,20,\t1000\t7,0,\t0\t0\t0\t0\t0\t";
    struct Case {
        std::string row;
        int column;
    } cases[] = {
        {good + "72\t", 16},                                          // no such terrain modifier
        {good + "-1\t", 16},                                          // nor this
        {"1\t5\t9\t301,99999,\t", 3},                                 // a short overlay list
        {"1\t5\t9\t301,99999,99999,99999,\t0\t5\t6\t3\t", 7},         // owner 3
        {"1\t5\t9\t301,99999,99999,99999,\t-4\t", 4},                 // a negative code
        {"1\t5\t9\t301,99999,99999,99999,\t0\t200\t", 5},             // variant beyond a byte
        {"1\t5\tlots\t", 2},                                          // not a number
        {good + "0\t0\t2,0,\t", 18},                                  // a supply flag of 2
        {good + "0\t0\t0,0,\t0\t0\t200\t", 21},                     // an overlay value beyond a byte
        {"1\t5\t9\t301,99999,99999,99999,\t0\t5\t6\t0\t-1,0,\t", 8},  // negative points
    };
    for (const Case& c : cases) {
        // The bad rows are all for hex 1, which is this hex, and have a valid tile 5 ahead of the
        // damaged column. A reader that stored values as it went would turn the 42 into 5 and
        // change the state.
        gWorld[0][1].tile_id = 42;
        const std::uint64_t before = map_state();
        const std::string path = folder_.write("bad.mhx", "Header\n0\t1\n" + c.row + "\n");
        EXPECT_FALSE(read_map_hexes(path.c_str(), &error_)) << c.row;
        const std::string where = path + ", line 3, column " + std::to_string(c.column) + ":";
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves its further wording open.
        EXPECT_EQ(error_.rfind(where, 0), 0u) << error_;
        EXPECT_EQ(map_state(), before) << c.row;
    }
    EXPECT_FALSE(read_map_hexes(folder_.file("none.mhx").c_str(), &error_));
    EXPECT_EQ(error_.rfind("File not found", 0), 0u) << error_;
}

TEST_F(MapFiles, LabelsKeepTheirHeaderAndAreWrittenBack)
{
    const std::string text = "Labels of the map\n1000\tLittle Round Top\t\n1001\tMill\t\n1999\t \t\n";
    const std::string path = folder_.write("map.mlb", text);
    ASSERT_TRUE(read_map_labels(path.c_str(), &error_)) << error_;
    EXPECT_EQ(gNumLabels, 3);
    EXPECT_STREQ(gLabels[0].text, "Little Round Top");
    EXPECT_EQ(gLabels[2].number, 1999);
    // An empty label stands in the file as a single blank. It is read as an empty text and written
    // as a blank again, so its row keeps a text column.
    EXPECT_STREQ(gLabels[2].text, "");
    EXPECT_STREQ(gMapLabelHeader, "Labels of the map");

    ASSERT_TRUE(write_map_labels(folder_.file("copy.mlb").c_str(), &error_)) << error_;
    EXPECT_EQ(folder_.read("copy.mlb"), text);
}

TEST_F(MapFiles, TooManyOrTooLongLabelsAreRefused)
{
    gLabels[0] = {1000, "Mill"};
    gNumLabels = 1;
    std::string many;
    for (int i = 0; i <= MAX_MAP_LABELS; ++i) {
        many += std::to_string(1000 + i % 999) + "\tL\n";
    }
    const std::string long_text(40, 'x');
    const struct {
        std::string text;
        std::string where;
    } cases[] = {
        {many, "line 1001, column 0:"},
        {"1000\tMill\n1001\t" + long_text + "\n", "line 2, column 1:"},
        {"1000\n", "line 1, column 1:"},
    };
    for (const auto& c : cases) {
        const std::string path = folder_.write("bad.mlb", c.text);
        EXPECT_FALSE(read_map_labels(path.c_str(), &error_));
        EXPECT_EQ(error_.rfind(path + ", " + c.where, 0), 0u) << error_;
        EXPECT_EQ(gNumLabels, 1);
        EXPECT_STREQ(gLabels[0].text, "Mill");
    }
    // A text that would break its row is refused by the writer.
    std::strcpy(gLabels[0].text, "Mill\tRace");
    // The tab inside the text would split it into two columns when read back. The refusal must
    // also leave no file behind.
    EXPECT_FALSE(write_map_labels(folder_.file("out.mlb").c_str(), &error_));
    EXPECT_NE(error_.find("line 1, column 1"), std::string::npos) << error_;
    EXPECT_FALSE(std::filesystem::exists(folder_.file("out.mlb")));
}

TEST_F(MapFiles, TerrainModifiersAreExactlySeventyTwoLines)
{
    // Reading stops after the last entry, so the text that follows does no harm.
    const std::string path = folder_.write("map.tmd", mods_text(NUM_TERR_MODS) + "not read\n");
    ASSERT_TRUE(read_terrain_mods(path.c_str(), &error_)) << error_;
    EXPECT_EQ(gTerrMods[71].morale, 71);
    EXPECT_EQ(gTerrMods[71].movement, -71);
    EXPECT_EQ(gTerrMods[5].prepared_cover, 3);
    ASSERT_TRUE(write_terrain_mods(folder_.file("copy.tmd").c_str(), &error_)) << error_;
    EXPECT_EQ(folder_.read("copy.tmd"), mods_text(NUM_TERR_MODS));

    const std::uint64_t before = map_state();
    const std::string short_file = folder_.write("short.tmd", mods_text(NUM_TERR_MODS - 1));
    EXPECT_FALSE(read_terrain_mods(short_file.c_str(), &error_));
    EXPECT_EQ(error_.rfind("Not enough entries", 0), 0u) << error_;
    EXPECT_NE(error_.find(short_file), std::string::npos) << error_;

    // Every line counts: a blank line in the middle is a damaged entry.
    std::string blank = mods_text(NUM_TERR_MODS);
    blank.insert(blank.find("10\t"), "\n");
    const std::string damaged = folder_.write("damaged.tmd", blank);
    EXPECT_FALSE(read_terrain_mods(damaged.c_str(), &error_));
    EXPECT_EQ(error_.rfind(damaged + ", line 11, column 0:", 0), 0u) << error_;
    // A full set of lines follows, so the oversized number is the fault and not a lack of entries.
    const std::string huge = folder_.write("huge.tmd", "1\t99999999\t1\t1\t1\n" + mods_text(NUM_TERR_MODS));
    EXPECT_FALSE(read_terrain_mods(huge.c_str(), &error_));
    EXPECT_EQ(error_.rfind(huge + ", line 1, column 1:", 0), 0u) << error_;
    EXPECT_EQ(map_state(), before);
}

TEST_F(MapFiles, AFailedWriteNamesTheFileAndTheText)
{
    const std::string nowhere = folder_.file("no/such/folder/map");
    const struct {
        bool (*write)(const char*, std::string*);
        const char* text;
    } writers[] = {{write_map_hexes, "File problems"},
                   {write_map_labels, "File problems"},
                   {write_terrain_mods, "File write problems"}};
    for (const auto& w : writers) {
        EXPECT_FALSE(w.write(nowhere.c_str(), &error_));
        EXPECT_EQ(error_.rfind(std::string(w.text) + ": " + nowhere, 0), 0u) << error_;
    }
}

// The editor's load of the map members of a scenario.
std::vector<std::string> g_view;

// Runs the load against a scenario folder of its own and records the view calls in g_view. The
// folder must exist before the members are written, and g_view is cleared because it outlives a
// single test.
class MapMembers : public MapFiles {
protected:
    void SetUp() override
    {
        MapFiles::SetUp();
        g_view.clear();
        (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", folder_.path().string().c_str());
        std::filesystem::create_directories(folder_.path() / "scenario");
        battle_view_hooks.VOK_center_view_on_hex = [](int hex, int unit) {
            g_view.push_back("centre " + std::to_string(hex) + " " + std::to_string(unit));
        };
        battle_view_hooks.set_view_origin = [](int x, int y) {
            g_view.push_back("origin " + std::to_string(x) + "," + std::to_string(y));
        };
        write_members();
    }
    // Keeps later tests in the same process from looking in this test's folder.
    void TearDown() override { gGamePath[0] = '\0'; }

    void write_members()
    {
        // The scenario file asks for map.mpf in small letters, so the load also has to find a
        // member whose name differs in case.
        folder_.write("scenario/Map.mpf", "xsize=3\nysize=3\ndescription=Small\n");
        std::ifstream in(kFixtures + "/small_map.mhx", std::ios::binary);
        folder_.write("scenario/map.mhx", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        folder_.write("scenario/map.mlb", "Labels\n1000\tMill\n1001\tFord\n1002\tInn\n");
        folder_.write("scenario/map.tmd", mods_text(NUM_TERR_MODS));
        // No small.udt is written, and the load still succeeds: it reads the map members and
        // leaves the units alone.
        folder_.write("scenario/small.nsc",
                      "mapdesc=map.mpf\nmaphex=map.mhx\nmaplabel=map.mlb\nterrmod=map.tmd\nunits=small.udt\n");
    }
};

TEST_F(MapMembers, AllMembersReadReplaceTheMap)
{
    blank_map(40, 40);
    gWorld[30][30].elevation = 9;  // beyond the new map: cleared
    const int type = add_unit_type(1, {});
    const int weapon = add_weapon(1, 0);
    allocate_unit_table(5, false);
    // The unit stands on hex (2, 0) and belongs to side 0. It is the first in the table, so
    // CurrentUnit 0 means this one.
    add_unit(1, 0, type, weapon, 2, 0);
    CurrentUnit = 0;
    CurrentPlayer = 0;
    ASSERT_TRUE(load_map_files("small.nsc", &error_)) << error_;
    EXPECT_EQ(gMapDesc.xsize, 3);
    EXPECT_EQ(gWorld[30][30].elevation, 5);
    EXPECT_EQ(gWorld[1][0].base_code, 9999999);
    EXPECT_EQ(gNumLabels, 3);
    EXPECT_EQ(gWorld[2][1].label_index, 2);  // refreshed: label 1002 is the third
    // The unit table survives the load, and its unit is counted again on the new map.
    EXPECT_EQ(gWorld[2][0].num_units, 1);
    EXPECT_EQ(gTerrMods[3].movement, -3);
    EXPECT_EQ(gWorld[0][0].screen_y, 5);
    // Hex (2, 0) has the number 200, and the unit's index is 0.
    const std::vector<std::string> centred = {"centre 200 0"};
    EXPECT_EQ(g_view, centred);

    // The current unit of the side not to move: the view goes to the corner.
    g_view.clear();
    CurrentPlayer = 1;
    ASSERT_TRUE(load_map_files("small.nsc", &error_)) << error_;
    const std::vector<std::string> corner = {"origin 0,0"};
    EXPECT_EQ(g_view, corner);
}

TEST_F(MapMembers, ABadOrMissingMemberLeavesTheMapAsItWas)
{
    blank_map(10, 10);
    gWorld[4][4].elevation = 9;
    gLabels[0] = {1500, "Old"};
    gNumLabels = 1;
    gTerrMods[0].morale = 4;
    // Taken after the old hex, label and modifier are set, so a change to any of them by a failed
    // load shows up.
    const std::uint64_t before = map_state();
    // Each case spoils one file and leaves the others good, so a load that stored members one by
    // one would be caught. Where file names are case-sensitive, a map.mpf written here stays
    // beside Map.mpf, so the cases that need a good description come first; the last one names no
    // description.
    const struct {
        const char* file;
        const char* text;
        const char* error;
    } cases[] = {
        {"scenario/map.mlb", "1000\tMill\n1001\n", "map.mlb, line 2, column 1:"},
        {"scenario/map.tmd", "1\t1\t1\t1\t1\n", "Not enough entries"},
        {"scenario/map.mhx", "1\t1\t1\tx\n", "map.mhx, line 1, column 3:"},
        {"scenario/map.mpf", "xsize=300\n", "map.mpf, line 1"},
        {"scenario/map.mpf", "xsize=0\n", "map.mpf, line 1, key \"xsize=\": 0 is outside 1..100"},
        {"scenario/small.nsc", "maphex=gone.mhx\n", "File not found: scenario\\gone.mhx"},
    };
    for (const auto& c : cases) {
        // Puts back the member that the case before spoiled.
        write_members();
        folder_.write(c.file, c.text);
        EXPECT_FALSE(load_map_files("small.nsc", &error_)) << c.file;
        EXPECT_NE(error_.find(c.error), std::string::npos) << error_;
        EXPECT_EQ(map_state(), before) << c.file;
        EXPECT_EQ(gMapDesc.xsize, 10);
        // The view may move only once all the members have been accepted.
        EXPECT_TRUE(g_view.empty());
    }
    EXPECT_FALSE(load_map_files("none.nsc", &error_));
    EXPECT_EQ(error_, "File not found: scenario\\none.nsc");
}

}  // namespace
