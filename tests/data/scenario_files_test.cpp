// The scenario file set: the demo battle loads with every link resolved, a
// set the program wrote comes back byte for byte, damaged sets are refused
// with the game in play left as it was, the army files' value rules, and the
// save's failures.
#include "data/scenario_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_tables.h"
#include "demo_battle_fixture.h"

namespace {

namespace fs = std::filesystem;

// The game in play as a whole: tables, map, description and turn.
std::string game_in_play()
{
    std::string s = std::to_string(digest_vok_tables()) + "|" + std::to_string(digest_map()) + "|" +
                    std::to_string(currentturn) + "|" + std::to_string(currentpart) + "|" +
                    std::to_string(CurrentPlayer) + "|" + gScenarioFullText + "|" + gUnitFileHeader + "|" +
                    std::to_string(gNumLabels);
    s.append(reinterpret_cast<const char*>(&CurrentScenario), sizeof CurrentScenario);
    return s;
}

// The demo battle's fixture, with the scenario folder's files at hand.
class ScenarioSet : public DemoBattleFixture {
protected:
    fs::path scenario_file(const std::string& name) { return folder(FOLDER_SCENARIO) / name; }

    void edit(const std::string& name, const std::function<std::string(std::string)>& change)
    {
        DemoBattleFixture::edit(FOLDER_SCENARIO, name, change);
    }
};

template <class Row>
bool valid(int index, int count)
{
    return index >= 0 && index < count;
}

TEST_F(ScenarioSet, DemoBattleLoadsWithEveryLinkResolved)
{
    int title_updates = 0;
    static int* titles = nullptr;
    titles = &title_updates;
    shell_hooks.update_main_window_title = [] { ++*titles; };
    load_demo();
    EXPECT_EQ(title_updates, 0) << "the load starts no battle";

    EXPECT_EQ(gMapDesc.xsize, 40);
    EXPECT_EQ(gMapDesc.ysize, 30);
    EXPECT_STREQ(gOverviewPictureName, "ashford.ovw");
    EXPECT_NE(gScenarioFullText.find("Ashford"), std::string::npos);
    EXPECT_LT(CurrentScenario.first.time, CurrentScenario.last.time);
    EXPECT_EQ(gTurnTimes[static_cast<std::size_t>(CurrentScenario.last.time)].night, 1);

    EXPECT_TRUE(check_scenario_data().empty()) << check_scenario_data().front();
    int reinforcements[2] = {0, 0};
    int units_on_map = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        EXPECT_TRUE(valid<OrgData>(u.org_addr, gNumOrgs)) << u.id;
        EXPECT_TRUE(valid<UnitTypeData>(u.unittype_addr, gNumUnitTypes)) << u.id;
        EXPECT_TRUE(valid<WeaponData>(u.weapon_addr, gNumWeapons)) << u.id;
        EXPECT_TRUE(valid<LeaderData>(u.leader_addr, gNumLeaders)) << u.id;
        if (u.attached_id != NO_NOTHING) {
            EXPECT_TRUE(valid<OrgData>(u.attached_addr, gNumOrgs)) << u.id;
        }
        reinforcements[u.side] += u.arrival_turn > 1;
        if (u.arrival_turn == 0) {
            const WorldHex& h = gWorld[u.arrx][u.arry];
            units_on_map += std::count(h.unit_num, h.unit_num + h.num_units, i) == 1;
        }
    }
    EXPECT_GT(reinforcements[0], 0);
    EXPECT_GT(reinforcements[1], 0);
    EXPECT_GE(units_on_map, 20);

    int levels[2][4] = {};
    for (int i = 0; i < gNumOrgs; ++i) {
        const OrgData& o = gOrgTable[i];
        ++levels[o.side][o.org_level];
        EXPECT_TRUE(valid<LeaderData>(o.leader_addr, gNumLeaders)) << o.id;
        EXPECT_TRUE(valid<OrgData>(o.corps_addr, gNumOrgs)) << o.id;
        if (o.org_level >= DIVISION) {
            EXPECT_TRUE(valid<OrgData>(o.division_addr, gNumOrgs)) << o.id;
        }
        if (o.org_level >= BRIGADE) {
            EXPECT_TRUE(valid<OrgData>(o.brigade_addr, gNumOrgs)) << o.id;
        }
        if (o.org_level == REGIMENT) {
            EXPECT_TRUE(valid<UnitData>(o.unit_addr, gNumUnits)) << o.id;
        }
    }
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(levels[side][CORPS], 1);
        EXPECT_EQ(levels[side][DIVISION], 2);
        EXPECT_GE(levels[side][BRIGADE], 4);
        EXPECT_GE(levels[side][REGIMENT], 10);
    }
    for (int i = 0; i < gNumLeaders; ++i) {
        EXPECT_TRUE(valid<BranchRow>(gLeaderTable[i].branch_addr, gNumBranches)) << gLeaderTable[i].id;
        EXPECT_TRUE(valid<RankRow>(gLeaderTable[i].rank_addr, gNumRanks)) << gLeaderTable[i].id;
    }

    // Every hex resolves to terrain rows, and the map has what the battle needs.
    std::set<int> features;
    int victory_hexes = 0;
    int supply[2] = {0, 0};
    for (int x = 0; x < gMapDesc.xsize; ++x) {
        for (int y = 0; y < gMapDesc.ysize; ++y) {
            const WorldHex& h = gWorld[x][y];
            int list[MAX_FEATURE_TERRAINS];
            int count = 0;
            list_feature_terrain_ids(h.features, list, &count);
            ASSERT_GT(count, 0) << h.hex_num;
            for (int i = 0; i < count; ++i) {
                EXPECT_NE(find_transfx_tile(list[i]), NO_NOTHING) << h.hex_num << " " << h.features;
            }
            features.insert(h.features);
            victory_hexes += h.victory_points[0] > 0;
            supply[0] += h.supply_source[0];
            supply[1] += h.supply_source[1];
        }
    }
    for (const int needed : {2 | 32, 2 | 64, 2, 1 | 32, 8, 32768, 65536 | 1}) {
        EXPECT_TRUE(features.count(needed)) << "feature set " << needed;
    }
    EXPECT_TRUE(std::any_of(features.begin(), features.end(), [](int f) { return (f & 262144) != 0; }));
    EXPECT_TRUE(std::any_of(features.begin(), features.end(), [](int f) { return (f & 2048) != 0; }));
    EXPECT_GE(victory_hexes, 3);
    EXPECT_EQ(supply[0], 1);
    EXPECT_EQ(supply[1], 1);
    EXPECT_EQ(gNumLabels, 10);
}

TEST_F(ScenarioSet, SetWrittenByTheProgramComesBackByteForByte)
{
    load_demo();
    folder(FOLDER_SCENARIO);
    std::string error;
    std::vector<std::string> dropped;
    gEditMode = 1;
    ASSERT_TRUE(save_scenario_files("ashford.nsc", &dropped, &error)) << error;
    EXPECT_TRUE(dropped.empty());
    for (const char* ext : kDemoMembers) {
        const std::string name = std::string("ashford") + ext;
        EXPECT_EQ(slurp(scenario_file(name)), slurp(fs::path(kGamedata) / "scenario" / name)) << name;
    }
    // No temporaries are left behind.
    for (const auto& entry : fs::directory_iterator(folder(FOLDER_SCENARIO))) {
        EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();
    }

    // And an index listing its members in another order loads the same battle.
    copy_demo_as("shuffle");
    edit("shuffle.nsc", [](const std::string& text) {
        const std::size_t org = text.find("org=");
        return text.substr(org) + text.substr(0, org) + "SCENARIO=ignored.scf\n";
    });
    const std::string before = std::to_string(digest_vok_tables()) + std::to_string(digest_map());
    ASSERT_TRUE(load_scenario_files("shuffle.nsc", &error)) << error;
    EXPECT_EQ(std::to_string(digest_vok_tables()) + std::to_string(digest_map()), before);
}

struct Damage {
    const char* what;
    const char* file;  // the member changed (base "damaged"), or empty to remove it
    std::function<std::string(std::string)> change;
    std::vector<std::string> expected;  // pieces of the error
};

std::string replace_first(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The n-th (from 1) row line of a table text.
std::string replace_line(const std::string& text, int line, const std::function<std::string(std::string)>& change)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        start = text.find('\n', start) + 1;
    }
    const std::size_t end = text.find('\n', start);
    return text.substr(0, start) + change(text.substr(start, end - start)) + text.substr(end);
}

// Sets a tab-separated column of a line.
std::function<std::string(std::string)> set_column(int column, const std::string& value)
{
    return [=](const std::string& line) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            start = tab == std::string::npos ? line.size() : tab + 1;
        }
        fields[static_cast<std::size_t>(column)] = value;
        std::string out;
        for (const std::string& f : fields) {
            out += f + "\t";
        }
        return out;
    };
}

TEST_F(ScenarioSet, DamagedSetsAreRefusedAndTheGameInPlayStays)
{
    const Damage cases[] = {
        {"a missing member", "damaged.udt", nullptr, {"File not found", "damaged.udt"}},
        {"a member outside the folder",
         "damaged.nsc",
         [](const std::string& t) { return replace_first(t, "maphex=damaged.mhx", "maphex=..\\spread\\tileinfo.txt"); },
         {"damaged.nsc", "line 4", "maphex=", "bare file name"}},
        {"a member given with a folder",
         "damaged.nsc",
         [](const std::string& t) { return replace_first(t, "org=damaged.org", "org=sub\\damaged.org"); },
         {"damaged.nsc", "org=", "bare file name"}},
        {"an index without the units",
         "damaged.nsc",
         [](const std::string& t) { return replace_first(t, "unitdata=damaged.udt\n", ""); },
         {"unitdata="}},
        {"a short terrain-modifier file",
         "damaged.tmd",
         [](const std::string& t) { return t.substr(0, t.find('\n') + 1); },
         {"Not enough entries", "damaged.tmd"}},
        {"a third unit in a hex",
         "damaged.udt",
         [](const std::string& t) {
             return replace_line(replace_line(t, 3, set_column(12, "810")), 4, set_column(12, "810"));
         },
         {"damaged.udt", "line 4", "column 12", "Too many units per hex"}},
        {"a unit of no organisation",
         "damaged.udt",
         [](const std::string& t) { return replace_line(t, 2, set_column(1, "4242")); },
         {"damaged.udt", "line 2", "column 1", "organisation 4242"}},
        {"an organisation under no division",
         "damaged.org",
         [](const std::string& t) { return replace_line(t, 6, set_column(16, "777")); },
         {"damaged.org", "line 6", "column 16", "organisation 777"}},
        {"a leader of no rank",
         "damaged.ldr",
         [](const std::string& t) { return replace_line(t, 2, set_column(5, "77")); },
         {"damaged.ldr", "line 2", "column 5", "rank 77"}},
        {"a unit of a third side",
         "damaged.udt",
         [](const std::string& t) { return replace_line(t, 3, set_column(19, "6")); },
         {"damaged.udt", "line 3", "column 19", "side 6"}},
        {"an organisation of a third side",
         "damaged.org",
         [](const std::string& t) { return replace_line(t, 4, set_column(12, "2")); },
         {"damaged.org", "line 4", "column 12", "side 2 is not 0 or 1"}},
        {"a leader of a negative side",
         "damaged.ldr",
         [](const std::string& t) { return replace_line(t, 3, set_column(3, "-1")); },
         {"damaged.ldr", "line 3", "column 3", "side -1 is not 0 or 1"}},
        {"a unit of an unknown weapon",
         "damaged.udt",
         [](const std::string& t) { return replace_line(t, 5, set_column(5, "999")); },
         {"damaged.udt", "line 5", "column 5", "weapon 999"}},
        {"a word in a number column",
         "damaged.org",
         [](const std::string& t) { return replace_line(t, 3, set_column(7, "many")); },
         {"damaged.org", "line 3", "column 7"}},
        {"a unit row cut short",
         "damaged.udt",
         [](const std::string& t) { return replace_line(t, 2, [](const std::string& l) { return l.substr(0, 20); }); },
         {"damaged.udt", "line 2"}},
        {"a map wider than the array",
         "damaged.mpf",
         [](const std::string& t) { return replace_first(t, "xsize=40", "xsize=140"); },
         {"damaged.mpf", "xsize="}},
        {"a description with a bad date",
         "damaged.scf",
         [](const std::string& t) { return replace_first(t, "fmonth=5", "fmonth=13"); },
         {"damaged.scf", "fmonth="}},
        {"a missing full text", "damaged.ftd", nullptr, {"File not found", "damaged.ftd"}},
        {"a unit file of no rows",
         "damaged.udt",
         [](const std::string& t) { return t.substr(0, t.find('\n') + 1); },
         {"damaged.udt", "no unit rows"}},
        {"a hex file of no rows",
         "damaged.mhx",
         [](const std::string&) { return std::string(); },
         {"damaged.mhx", "no hex rows"}},
        {"a member name with a NUL inside",
         "damaged.nsc",
         [](const std::string& t) { return replace_first(t, "org=damaged.org", std::string("org=dam\0aged.org", 16)); },
         {"damaged.nsc", "org=", "dam\\0aged.org", "bare file name"}},
        {"a blank member name",
         "damaged.nsc",
         [](const std::string& t) { return replace_first(t, "org=damaged.org", "org= \t "); },
         {"damaged.nsc", "org=", "bare file name"}},
    };
    load_demo();
    const std::string before = game_in_play();
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        copy_demo_as("damaged");
        if (d.change) {
            edit(d.file, d.change);
        } else {
            fs::remove(scenario_file(d.file));
        }
        std::string error;
        EXPECT_FALSE(load_scenario_files("damaged.nsc", &error));
        for (const std::string& piece : d.expected) {
            EXPECT_NE(error.find(piece), std::string::npos) << error << " lacks " << piece;
        }
        EXPECT_EQ(game_in_play(), before);
    }
    std::string error;
    EXPECT_FALSE(load_scenario_files("..\\scenario\\ashford.nsc", &error));
    EXPECT_FALSE(load_scenario_files("nothing.nsc", &error));
    EXPECT_NE(error.find("nothing.nsc"), std::string::npos) << error;
    EXPECT_EQ(game_in_play(), before);
}

// Only regular files are read: a named pipe or a folder in a member's place is
// refused at once, naming it, instead of hanging the load.
TEST_F(ScenarioSet, AMemberThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    load_demo();
    const std::string before = game_in_play();
    for (const char* member : {"odd.udt", "odd.mhx", "odd.nsc"}) {
        SCOPED_TRACE(member);
        copy_demo_as("odd");
        for (const bool pipe : {true, false}) {
            fs::remove(scenario_file(member));
            if (pipe) {
                ASSERT_EQ(::mkfifo(scenario_file(member).c_str(), 0600), 0);
            } else {
                fs::create_directory(scenario_file(member));
            }
            std::string error;
            EXPECT_FALSE(load_scenario_files("odd.nsc", &error));
            EXPECT_NE(error.find(std::string(member)), std::string::npos) << error;
            EXPECT_EQ(game_in_play(), before);
            fs::remove_all(scenario_file(member));
        }
    }
    // Names of blanks only are no file names.
    for (const char* name : {" ", "\t", " \t "}) {
        EXPECT_FALSE(is_bare_file_name(name));
    }
    EXPECT_FALSE(is_bare_file_name(std::string("a\0b", 3)));
    EXPECT_TRUE(is_bare_file_name(" a.org"));
}

TEST_F(ScenarioSet, ArmyFilesKeepTheirHeadingsAndApplyTheirValueRules)
{
    copy_demo_as("rules");
    // A quoted attack column, out-of-range retreat values, battle points and flags.
    edit("rules.udt", [](std::string t) {
        t = replace_line(t, 2, set_column(16, "\"000100\""));
        t = replace_line(t, 2, set_column(30, "5"));
        return replace_line(t, 2, set_column(34, "12345"));
    });
    edit("rules.org", [](std::string t) {
        t = replace_line(t, 2, set_column(23, "50"));
        return replace_line(t, 2, set_column(24, "3"));
    });
    edit("rules.ldr", [](const std::string& t) { return replace_line(t, 2, set_column(14, "7")); });
    std::string error;
    ASSERT_TRUE(load_scenario_files("rules.nsc", &error)) << error;
    const UnitData& u = gUnitDataTable[0];
    EXPECT_EQ(u.attacked_from[3], 1);
    EXPECT_EQ(u.attacked_from[2] + u.attacked_from[4], 0);
    EXPECT_EQ(u.retreat_mode, 0);
    EXPECT_EQ(u.retreat_hex, NO_NOTHING);
    EXPECT_EQ(gOrgTable[0].battle_points, 0);
    EXPECT_EQ(gOrgTable[0].in_battle, 0);
    EXPECT_EQ(gLeaderTable[0].out_of_action, 0);

    gEditMode = 1;
    std::vector<std::string> dropped;
    ASSERT_TRUE(save_scenario_files("rules.nsc", &dropped, &error)) << error;
    const std::string udt = slurp(scenario_file("rules.udt"));
    EXPECT_EQ(udt.substr(0, udt.find('\n')), gUnitFileHeader);
    EXPECT_NE(udt.find("\t000100\t"), std::string::npos);
    // The leader file carries the level of each leader's organisation as a last column.
    const std::string ldr = slurp(scenario_file("rules.ldr"));
    const std::string corps_leader =
        ldr.substr(ldr.find('\n') + 1, ldr.find('\n', ldr.find('\n') + 1) - ldr.find('\n') - 1);
    EXPECT_EQ(corps_leader.substr(corps_leader.size() - 3), "\t0\t");
}

TEST_F(ScenarioSet, SaveDropsUnitsOfNoOrganisationAndReportsItsFailures)
{
    load_demo();
    folder(FOLDER_SCENARIO);
    gEditMode = 1;
    gUnitDataTable[1].org_id = 4242;
    std::vector<std::string> dropped;
    std::string error;
    ASSERT_TRUE(save_scenario_files("dropping.nsc", &dropped, &error)) << error;
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped[0].find("udt ID=2"), std::string::npos) << dropped[0];
    EXPECT_EQ(gNumUnits, 40);  // the unit stays in the table
    const std::string udt = slurp(scenario_file("dropping.udt"));
    EXPECT_EQ(std::count(udt.begin(), udt.end(), '\n'), 40);  // the heading and 39 units

    // A save that cannot write a member says so and leaves the set as it was.
    const std::string old_index = slurp(scenario_file("dropping.nsc"));
    const std::string old_units = slurp(scenario_file("dropping.udt"));
    fs::create_directories(scenario_file("dropping.org.saving") / "blocked");
    gUnitDataTable[1].org_id = gOrgTable[0].id;
    EXPECT_FALSE(save_scenario_files("dropping.nsc", &dropped, &error));
    EXPECT_NE(error.find("dropping.org"), std::string::npos) << error;
    EXPECT_EQ(slurp(scenario_file("dropping.udt")), old_units);
    EXPECT_EQ(slurp(scenario_file("dropping.nsc")), old_index);
    EXPECT_FALSE(fs::exists(scenario_file("dropping.udt.saving")));

    EXPECT_FALSE(save_scenario_files("..\\outside.nsc", &dropped, &error));
    EXPECT_NE(error.find("Cannot Open File For Saving"), std::string::npos) << error;
}

TEST_F(ScenarioSet, EditorReloadsOnlyTheOrganisationsAndLeaders)
{
    load_demo();
    gEditMode = 1;
    copy_demo_as("staff");
    edit("staff.ldr", [](const std::string& t) { return replace_first(t, "Beauregard Ashcombe", "Jubal Ashcombe"); });
    edit("staff.udt", [](const std::string& t) { return replace_line(t, 2, set_column(2, "Renamed")); });
    CurrentUnit = 5;
    std::string error;
    ASSERT_TRUE(reload_orgs_and_leaders("staff.nsc", &error)) << error;
    EXPECT_STREQ(gLeaderTable[0].name, "Jubal Ashcombe");
    EXPECT_STREQ(gUnitDataTable[0].name, "3rd Tallow Infantry");  // the units stay as they were
    EXPECT_EQ(CurrentUnit, 5);
    EXPECT_EQ(gOrgTableCapacity, VOK_MAX_ORGS);
    EXPECT_EQ(gLeaderTable[gUnitDataTable[0].leader_addr].id, gUnitDataTable[0].leader_id);

    // An organisation file that leaves a unit without its organisation is refused.
    const std::string before = game_in_play();
    edit("staff.org", [](const std::string& t) { return replace_line(t, 6, set_column(0, "8888")); });
    EXPECT_FALSE(reload_orgs_and_leaders("staff.nsc", &error));
    EXPECT_NE(error.find("the units in play"), std::string::npos) << error;
    EXPECT_EQ(game_in_play(), before);
}

TEST_F(ScenarioSet, MapLoadKeepsTheArmies)
{
    load_demo();
    copy_demo_as("mapped");
    edit("mapped.mpf",
         [](const std::string& t) { return replace_first(t, "Ashford Crossing", "Ashford in the rain"); });
    edit("mapped.udt", [](const std::string& t) { return replace_line(t, 2, set_column(2, "Renamed")); });
    std::string error;
    ASSERT_TRUE(load_scenario_map_files("mapped.nsc", &error)) << error;
    EXPECT_STREQ(gMapDesc.description, "Ashford in the rain");
    EXPECT_STREQ(gUnitDataTable[0].name, "3rd Tallow Infantry");
}

TEST_F(ScenarioSet, MapDescriptionReadsItsKeysInAnyOrder)
{
    const fs::path path = folder(FOLDER_SCENARIO) / "m.mpf";
    spit(path, "other=1\ndescription=Hill 40\r\nysize=20\nxsize=25\n");
    MapDesc d{7, 8, "old"};
    std::string error;
    ASSERT_TRUE(read_map_description(&d, path.c_str(), &error)) << error;
    EXPECT_EQ(d.xsize, 25);
    EXPECT_EQ(d.ysize, 20);
    EXPECT_STREQ(d.description, "Hill 40");
    spit(path, "xsize=30\n");
    ASSERT_TRUE(read_map_description(&d, path.c_str(), &error)) << error;
    EXPECT_EQ(d.xsize, 30);
    EXPECT_STREQ(d.description, "Hill 40");  // a missing key keeps the value
    // A damaged size is refused, the record kept: an oversized map would be
    // written past the hex array.
    for (const char* bad : {"xsize=5x\n", "xsize=101\n", "ysize=0\n", "ysize=-3\n"}) {
        spit(path, bad);
        EXPECT_FALSE(read_map_description(&d, path.c_str(), &error)) << bad;
        EXPECT_NE(error.find("m.mpf"), std::string::npos) << error;
        EXPECT_EQ(d.xsize, 30);
        EXPECT_EQ(d.ysize, 20);
    }

    ASSERT_TRUE(write_map_description(d, path.c_str(), &error)) << error;
    EXPECT_EQ(slurp(path), "xsize=30\nysize=20\ndescription=Hill 40\n");
}

// The editor's delete takes the set's real file name: every file a save of
// that set writes goes, the overview picture and the full text among them,
// whatever name the description inside holds; other sets and a name that
// would leave the folder are left alone.
TEST_F(ScenarioSet, DeleteRemovesEveryFileOfTheSetByItsRealName)
{
    copy_demo_as("gone");
    copy_demo_as("kept");
    edit("gone.scf", [](const std::string& text) {
        return std::regex_replace(text, std::regex("filename=[^\n]*"), "filename=kept.scf");
    });
    spit(scenario_file("gone.ovw"), "picture");
    spit(scenario_file("gone.notes"), "not a member");
    std::string error;
    ASSERT_TRUE(delete_scenario_files("gone.scf", &error)) << error;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder(FOLDER_SCENARIO))) {
        left.insert(entry.path().filename().string());
    }
    std::set<std::string> expected{"gone.notes"};
    for (const char* ext : kDemoMembers) {
        expected.insert(std::string("kept") + ext);
    }
    EXPECT_EQ(left, expected);

    for (const char* bad : {"../kept.scf", "sub/kept.scf", "..\\kept.scf", "", "kept x.scf", "c:kept.scf"}) {
        EXPECT_FALSE(delete_scenario_files(bad, &error)) << bad;
    }
    EXPECT_TRUE(fs::exists(scenario_file("kept.scf")));
    EXPECT_TRUE(fs::exists(scenario_file("kept.nsc")));
}

}  // namespace
