// The vok support library: data-file paths, hex geometry, bit sets, names,
// text helpers, rounding and unit queries.
#include "data/vok/vok_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "tests/harness/formula_log_folder.h"

namespace fs = std::filesystem;

namespace {

// Checks the data layer's helper functions with fixed inputs and exact expected results. The pure
// helpers are called directly, while the tests of organisations, units and hexes first fill global
// tables such as gOrgTable and gWorld by hand and then query them. The DataFiles tests build two
// temporary folders and point gGamePath and gSecondLocation at them. Message boxes are answered by
// a script or a replaced backend, so that a refused call can be observed without a user.
TEST(HexGeometry, NeighboursOfEvenAndOddColumns)
{
    gMapDesc = {20, 20, ""};
    // A hex number is the column times 100 plus the row, so 4,5 is 405. Directions run clockwise
    // from 0, straight up, to 5. Odd columns sit half a hex higher than even ones: direction 1
    // from 4,5 keeps the row and gives 5,5, but from 3,5 it gives 4,4.
    const struct {
        int x, y, direction, nx, ny;
    } cases[] = {
        {4, 5, 0, 4, 4}, {4, 5, 1, 5, 5}, {4, 5, 2, 5, 6}, {4, 5, 3, 4, 6}, {4, 5, 4, 3, 6}, {4, 5, 5, 3, 5},
        {3, 5, 0, 3, 4}, {3, 5, 1, 4, 4}, {3, 5, 2, 4, 5}, {3, 5, 3, 3, 6}, {3, 5, 4, 2, 5}, {3, 5, 5, 2, 4},
    };
    for (const auto& c : cases) {
        int nx = 0;
        int ny = 0;
        EXPECT_EQ(get_neighbour_xy(c.x, c.y, &nx, &ny, c.direction), c.nx * 100 + c.ny)
            << c.x << "," << c.y << " dir " << c.direction;
        EXPECT_EQ(nx, c.nx);
        EXPECT_EQ(ny, c.ny);
        EXPECT_TRUE(are_hexes_adjacent(make_hex_num(c.x, c.y), make_hex_num(c.nx, c.ny)));
    }
    int nx = 0;
    int ny = 0;
    EXPECT_EQ(get_neighbour_xy(0, 5, &nx, &ny, 5), -1);  // off the left edge, outputs still written
    EXPECT_EQ(nx, -1);
    EXPECT_EQ(ny, 5);
    EXPECT_FALSE(are_hexes_adjacent(405, 407));
}

TEST(HexGeometry, PlayableMapLeavesOutTheLastColumnRowAndOddRowZero)
{
    // Ten columns and eight rows leave columns 0 to 8 and rows 0 to 6 playable, less row 0 in the
    // odd columns.
    gMapDesc = {10, 8, ""};
    EXPECT_TRUE(is_hex_on_map(0, 0));
    EXPECT_FALSE(is_hex_on_map(1, 0));
    EXPECT_TRUE(is_hex_on_map(1, 1));
    EXPECT_TRUE(is_hex_on_map(8, 6));
    EXPECT_FALSE(is_hex_on_map(9, 3));
    EXPECT_FALSE(is_hex_on_map(4, 7));
    EXPECT_EQ(get_neighbour_hex(0, 2), 100 + 0 + 1);  // column 1, row 1
    EXPECT_EQ(get_neighbour_hex(0, 1), -1);           // column 1, row 0 is not playable
    // Hex number 0 is a real hex, column 0 and row 0, so a missing neighbour has to be -1 and
    // callers cannot test for zero.
    EXPECT_EQ(get_neighbour_hex(101, 5), 0);
    int x = 0;
    int y = 0;
    split_hex_num(4707, &x, &y);
    EXPECT_EQ(x, 47);
    EXPECT_EQ(y, 7);
}

TEST(BitSets, FlagsAreTestedByQuotientAndKeptApart)
{
    // 6 / 4 is 1, an odd quotient, so the flag is set; 6 / 8 is 0, so it is not. A flag of 0 has
    // no quotient and must still answer false.
    EXPECT_TRUE(is_flag_set(6, 4));
    EXPECT_FALSE(is_flag_set(6, 8));
    EXPECT_FALSE(is_flag_set(6, 0));
    // 128 is refused beside 4 but accepted beside 2.
    EXPECT_EQ(add_flag(4, 128), 4);
    EXPECT_EQ(add_flag(2, 128), 130);
    // Adding a flag that is present must not sum to 8, and removing one that is absent must not go
    // down to -2.
    EXPECT_EQ(add_flag(6, 2), 6);
    EXPECT_EQ(remove_flag(6, 2), 4);
    EXPECT_EQ(remove_flag(6, 8), 6);
}

TEST(Names, WordsChainsAndLastNameFirst)
{
    char out[ORG_CHAIN_NAME_LEN];
    make_last_name_first(out, "Thomas Jonathan Jackson");
    // All the text before the last word is copied behind the comma, including the space that
    // separated them.
    EXPECT_STREQ(out, "Jackson,Thomas Jonathan ");
    make_last_name_first(out, "Longstreet");
    EXPECT_STREQ(out, "Longstreet");

    // Runs of spaces and spaces at either end make no extra words. Words are numbered from 1.
    EXPECT_EQ(count_words("  1st   Virginia Cavalry "), 3);
    EXPECT_STREQ(get_nth_word("  1st   Virginia Cavalry ", 2), "Virginia");
    EXPECT_EQ(get_nth_word("one two", 3), nullptr);
    EXPECT_STREQ(get_first_word("Second Corps"), "Second");
    EXPECT_STREQ(get_last_word("Second Corps"), "Corps");
    EXPECT_STREQ(reverse_string("abc"), "cba");
    char text[] = "a,b,,c";
    // The empty field between two adjacent commas counts.
    EXPECT_EQ(count_fields(text, ','), 4);
    // The result is the length of the text, not the three replacements made.
    EXPECT_EQ(replace_char(text, ',', ';'), 6);
    EXPECT_STREQ(text, "a;b;;c");

    allocate_org_table(4, false);
    gNumOrgs = 3;
    std::strcpy(gOrgTable[0].display_name, "II Corps");
    std::strcpy(gOrgTable[1].name, "Hill's Division");
    std::strcpy(gOrgTable[2].name, "Archer's Brigade");
    // Each name above the last one shown is cut to its first word. Levels 0 and 1 both give the
    // top name in full, taken from display_name, while the lower ones come from name.
    const struct {
        int level;
        const char* chain;
    } chains[] = {{0, "II Corps"}, {1, "II Corps"}, {2, "II/Hill's Division"}, {3, "II/Hill's/Archer's Brigade"}};
    for (const auto& c : chains) {
        make_org_chain_name(out, 0, 1, 2, c.level);
        EXPECT_STREQ(out, c.chain) << "level " << c.level;
    }
    // Without a third organisation the second name is dropped as well, and the top one stays cut
    // to its first word.
    make_org_chain_name(out, 0, 1, NO_NOTHING, 3);
    EXPECT_STREQ(out, "II");
}

TEST(TextAndNumbers, PathsFieldsAndRounding)
{
    char drive[8] = "?";
    char folder[64];
    char name[64];
    // The drive keeps its colon and the folder keeps both outer backslashes, so the three parts
    // join up to the original path.
    split_path("C:\\GAMES\\IRON\\shiloh.nsc", drive, folder, name);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(folder, "\\GAMES\\IRON\\");
    EXPECT_STREQ(name, "shiloh.nsc");
    split_path("shiloh.nsc", drive, folder, name);
    EXPECT_STREQ(folder, "");
    EXPECT_STREQ(name, "shiloh.nsc");

    char base[64];
    char extension[64];
    // The split is at the first dot, so everything from .day1 on belongs to the extension.
    split_extension("shiloh.day1.sav", base, extension);
    EXPECT_STREQ(base, "shiloh");
    EXPECT_STREQ(extension, ".day1.sav");
    EXPECT_EQ(find_last_backslash("a\\b\\c"), 3);
    // No backslash gives 0, the same answer as a backslash in the first position.
    EXPECT_EQ(find_last_backslash("abc"), 0);

    char digits[] = "a1b2";
    keep_digits_only(digits);
    EXPECT_STREQ(digits, "12");
    // A text without digits becomes "0" and not an empty string, so the buffer needs room for two
    // characters.
    char none[] = "abc";
    keep_digits_only(none);
    EXPECT_STREQ(none, "0");
    // Fields are numbered from 0 here, unlike words. Characters ahead of the number are skipped,
    // but its minus sign is kept.
    EXPECT_EQ(get_nth_number("12,x-3,99999,", ',', 1), -3);
    EXPECT_EQ(get_nth_number("12,x-3,99999,", ',', 2), 99999);

    // Halves round away from zero in both directions. The last value is the largest double below
    // one half: adding 0.5 to it gives exactly 1.0, so rounding by adding and truncating would
    // wrongly return 1.
    const struct {
        double x;
        int nearest;
        int away;
    } rounding[] = {{2.5, 3, 3}, {-2.5, -3, -3}, {2.4, 2, 3}, {-2.4, -2, -3}, {0.0, 0, 0}, {0.49999999999999994, 0, 1}};
    for (const auto& r : rounding) {
        EXPECT_EQ(round_nearest(r.x), r.nearest) << r.x;
        EXPECT_EQ(round_away_from_zero(r.x), r.away) << r.x;
    }
    EXPECT_EQ(get_sign(-4), -1);
    EXPECT_EQ(get_sign(0), 1);
}

TEST(UnitQueries, EffectiveStrength)
{
    allocate_unit_table(4, false);
    gNumUnits = 1;
    UnitData& u = gUnitDataTable[0];
    // The figures fit men times a factor for organization and one for health, each 0.25 + 0.75 *
    // value / 100. For the last case that is 800 * 0.7 * 0.775 = 434. At zero for both, 100 men
    // give 6.25, cut to 6, yet a single man still counts as 1.
    const struct {
        int men, organization, health, strength;
    } cases[] = {{100, 0, 0, 6}, {1, 0, 0, 1}, {0, 50, 50, 0}, {500, 100, 100, 500}, {800, 60, 70, 434}};
    for (const auto& c : cases) {
        u.men = c.men;
        u.organization = c.organization;
        u.health = c.health;
        EXPECT_EQ(get_unit_effective_strength(0), c.strength) << c.men << " " << c.organization << " " << c.health;
    }
}

TEST(UnitQueries, OccupantSideOfAHexByNumberOrByColumnAndRow)
{
    allocate_unit_table(4, false);
    gNumUnits = 2;
    gUnitDataTable[0].side = 0;
    gUnitDataTable[1].side = 1;
    gWorld[3][4].num_units = 1;
    gWorld[3][4].unit_num[0] = 1;
    // The answer is relative to the asking side in the first argument: 1 for its own units, 2 for
    // the other side's, 0 for an empty hex.
    EXPECT_EQ(get_hex_occupant_side(1, 304, -1, -1), 1);
    EXPECT_EQ(get_hex_occupant_side(0, -1, 3, 4), 2);
    EXPECT_EQ(get_hex_occupant_side(0, 305, -1, -1), 0);
    EXPECT_TRUE(shown_system_boxes().empty());

    // The answer must be queued before the call, which raises an assertion box. Ignoring it lets
    // the call return so that the text can be checked.
    script_system_box_answer(BOX_IGNORE);
    get_hex_occupant_side(0, 304, 3, 4);  // both forms at once
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("arrx == -1 && arry == -1"), std::string::npos);
}

class DataFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("ironvale_data_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "game" / "Spread");
        fs::create_directories(root_ / "second" / "spread");
        (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", (root_ / "game").string().c_str());
        (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/", (root_ / "second").string().c_str());
    }
    void TearDown() override
    {
        fs::remove_all(root_);
        // Both paths are globals, and would otherwise still name the deleted folders in later
        // tests.
        gGamePath[0] = gSecondLocation[0] = '\0';
    }
    // The folder must exist already, since opening a stream creates the file but no directories.
    void put(const fs::path& relative) { std::ofstream(root_ / relative) << "x"; }
    fs::path root_;
};

TEST_F(DataFiles, GamePathFirstThenTheSecondLocationWithoutRegardToCase)
{
    put("game/Spread/TERRFX.TXT");
    put("second/spread/terrfx.txt");
    put("second/spread/rank.txt");
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(std::string(locate_data_file("terrfx.txt", FOLDER_SPREAD)), (root_ / "game/Spread/TERRFX.TXT").string());
    // The line break at the end of the name is dropped before the search.
    EXPECT_EQ(std::string(find_data_file_path("rank.txt\n", FOLDER_SPREAD)),
              (root_ / "second/spread/rank.txt").string());
    EXPECT_EQ(locate_data_file("branch.txt", FOLDER_SPREAD), nullptr);
    // A path to be written needs neither the file nor its folder to exist, and lies under the game
    // path.
    EXPECT_EQ(std::string(make_data_file_path("new.txt", FOLDER_SCENARIO)), (root_ / "game/scenario/new.txt").string());
    EXPECT_TRUE(shown_system_boxes().empty());
}

TEST_F(DataFiles, NamesThatLeaveTheirFolderAreRefused)
{
    // The file really exists one level above Spread, so a null for the parent-folder names cannot
    // come from a failed search.
    put("game/secret.txt");
    for (const char* name : {"..\\secret.txt", "../secret.txt", "/etc/passwd", "C:\\x.txt", ""}) {
        EXPECT_EQ(locate_data_file(name, FOLDER_SPREAD), nullptr) << name;
        EXPECT_EQ(make_data_file_path(name, FOLDER_SPREAD), nullptr) << name;
    }
}

TEST_F(DataFiles, MissingFileNamesBothFoldersAndEndsWithAFailureStatus)
{
    // The statement runs in a child process, so the replaced backend does not affect other tests.
    // It prints the box text to stderr because that is the stream the pattern is matched against.
    EXPECT_EXIT(
        {
            set_system_box_backend([](const char*, const char* text, SystemBoxButtons) {
                (void)std::fprintf(stderr, "%s\n", text);
                return static_cast<int>(BOX_OK);
            });
            find_data_file_path("weapon.txt", FOLDER_SPREAD);
        },
        testing::ExitedWithCode(1), "weapon.txt.*\n.*game/spread/\n.*second/spread/");
}

}  // namespace

namespace {

TEST(DebugLog, WrittenOnlyWhileTheCombatLogIsOnAndRestartedBy99999)
{
    const FormulaLogFolder log;
    command_line_combat_log = 0;
    VOK_log_int("unitsel", 12);
    EXPECT_FALSE(fs::exists("ulto.log"));

    command_line_combat_log = 1;
    VOK_log_int("unitsel", 12);
    VOK_log_float("ratio", 0.5);
    std::ifstream in("ulto.log");
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    // The number is padded on the right to eight characters, and the date and time follow it.
    EXPECT_EQ(first.rfind("unitsel,12      ", 0), 0u);
    EXPECT_EQ(first.size(), std::string("unitsel,12      ").size() + 24);  // the date and time
    EXPECT_EQ(second, "ratio,0.500000");
    in.close();

    // The name 99999 empties the log before writing, so its own line must be the only one left.
    VOK_log_int("99999", 0);
    std::ifstream again("ulto.log");
    std::getline(again, first);
    EXPECT_EQ(first.rfind("99999,0 ", 0), 0u);
    EXPECT_FALSE(std::getline(again, second));
    EXPECT_TRUE(fs::exists(log.folder() / "ulto.log"));
}

}  // namespace
