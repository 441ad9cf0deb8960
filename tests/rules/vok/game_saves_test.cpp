// Saving and loading a vok game: a battle saved in the middle comes back with
// every table, hex and value it had, at its turn and part; damaged saved games
// are refused with the fault named and the game in play left as it was; the
// automatic save and the folders of one and two machines.
#include "rules/vok/game_saves.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_results.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/saved_game.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/leader_replacement.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/retreat.h"
#include "rules/vok/victory_points.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string replace_first(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class GameSaves : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        load_demo();
        gNumMachines = 1;
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_NETSAVES);
    }

    fs::path saves(const std::string& name) { return folder(FOLDER_SAVEGAME) / name; }

    // A battle some turns in: units moved, one killed and off the map, a
    // leader fallen and a substitute in his place, victory points made by
    // attacks and by holding, the statistics, the sides' points, supply and
    // morale, the options and the campaign values changed.
    void play_into_the_battle()
    {
        int moved = 0;
        UnitData& mover = gUnitDataTable[0];
        mover.move_points = 20;
        const int target = get_neighbour_hex(get_neighbour_hex(mover.hex, 3), 3);
        ASSERT_EQ(VOK_move_unit_along_path(0, target, 0, 0, 0, &moved), 1);
        ASSERT_EQ(mover.hex, target);

        UnitData& killed = gUnitDataTable[3];
        VOK_take_unit_off_map(3);
        killed.state = UNIT_KILLED;
        killed.men = 0;
        UnitData& shaken = gUnitDataTable[5];
        shaken.morale_modifier = -12;
        shaken.attacked_from[2] = 1;
        shaken.combats_this_turn = 2;
        shaken.status_flags |= 0x20;
        shaken.retreat_mode = 2;
        shaken.retreat_hex = 1203;
        shaken.men -= 120;

        const int org = gUnitDataTable[5].org_addr;
        LeaderData& fallen = gLeaderTable[gOrgTable[org].leader_addr];
        fallen.curr_health = 0;
        fallen.hit = 1;
        fallen.out_of_action = 1;
        LeaderData substitute = fallen;
        substitute.id = 9001;
        substitute.curr_health = 80;
        substitute.hit = substitute.out_of_action = 0;
        (void)std::snprintf(substitute.name, sizeof substitute.name, "Acting Colonel");
        gLeaderTable[gNumLeaders++] = substitute;
        gOrgTable[org].leader_id = 9001;
        link_table_ids();

        gVictoryPointSettings = {2, 4, 4, 6, 6, 0.05};
        for (int i = 0; i < 3; ++i) {
            add_attack_victory_points(make_hex_num(12, 12));
        }
        add_attack_victory_points(make_hex_num(20, 5));
        add_hold_victory_points(0);
        add_hold_victory_points(1);

        CurrentScenario.supply[1] -= 100;
        CurrentScenario.morale[0] = 42;
        gBattleStats.men_killed[1] = 310;
        gBattleStats.ldrs_killed[0] = 1;
        gBattleStats.weapons_captured[0] = 12;
        morale_victory_points[0] = 17;
        morale_victory_points[1] = -3;
        currentturn = 5;
        currentpart = 1;
        CurrentPlayer = 1 - CurrentScenario.first_player;
        currenttime = 4;
        CurrentUnit = 6;
        humanside = 1;
        GameType = 0;
        play_level = 1;
        FOW = 1;
        time_limit = 3;
        campaigngame = 1;
        battlenum = 2;
        (void)std::snprintf(campaign_name, sizeof campaign_name, "valley.btl");
        (void)std::snprintf(gCampaignFileName, sizeof gCampaignFileName, "valley.cmp");
        camp_killed[0] = 1200;
        gBattleResults.count = 1;
        (void)std::snprintf(gBattleResults.entries[0].name, BATTLE_RESULT_NAME_LEN, "Caldwell Ridge");
        gBattleResults.entries[0].result = 4;
        update_command_range_flags();
        BattlePhase = 929;
    }

    // Every value of the game in play that a saved game holds, as its files say it.
    std::string values_in_play()
    {
        SavedGameSettings s = saved_game_settings_in_play();
        s.morale_VP[0] = morale_victory_points[0];
        s.morale_VP[1] = morale_victory_points[1];
        const fs::path path = root_ / "values.saf";
        std::string error;
        EXPECT_TRUE(write_saf_file(s, path.c_str(), &error)) << error;
        return slurp(path) + "|" + std::to_string(game_state_digest()) + "|" + std::to_string(gBattleResults.count) +
               "|" + std::to_string(BattlePhase);
    }
};

TEST_F(GameSaves, BattleSavedInTheMiddleComesBackWithEverythingItHad)
{
    play_into_the_battle();
    // The sightings of the hand-made state, as the start of its part finds them.
    VOK_update_spotted_units(CurrentPlayer);
    const std::uint64_t digest = game_state_digest();
    const std::vector<std::uint64_t> blocks = game_state_block_digests();
    // The moved unit joined a unit listed before it in the table: it stays second.
    const WorldHex& joined = gWorld[gUnitDataTable[0].arrx][gUnitDataTable[0].arry];
    ASSERT_EQ(joined.num_units, 2);
    const int stack[2] = {joined.unit_num[0], joined.unit_num[1]};
    ASSERT_EQ(stack[1], 0);
    const std::string values = values_in_play();
    std::string error;
    ASSERT_TRUE(save_game_files("midgame.sav", &error)) << error;
    EXPECT_TRUE(fs::exists(saves("midgame.udt")));
    EXPECT_EQ(game_state_digest(), digest);  // saving changes nothing

    // Another game in play, then the saved one loaded over it.
    load_demo();
    morale_victory_points[0] = morale_victory_points[1] = 0;
    reset_battle_results();
    ASSERT_NE(game_state_digest(), digest);
    ASSERT_EQ(load_game_files("midgame.sav", &error), LOAD_GAME_DONE) << error;

    EXPECT_EQ(game_state_digest(), digest) << game_state_differences(blocks);
    EXPECT_EQ(joined.unit_num[0], stack[0]);
    EXPECT_EQ(joined.unit_num[1], stack[1]);
    EXPECT_EQ(gUnitDataTable[3].arrx, -1);  // off the map as it was
    EXPECT_STREQ(gLeaderTable[gNumLeaders - 1].name, "Acting Colonel");
    EXPECT_GE(gWorld[12][12].victory_points[0], 3);
    EXPECT_STREQ(gBattleResults.entries[0].name, "Caldwell Ridge");
    EXPECT_STREQ(gCampaignFileName, "valley.cmp");
    EXPECT_EQ(gOrgTableCapacity, VOK_MAX_ORGS);  // a campaign game's tables have their full room
    // The changeover, given the part before the saved one, landed on it;
    // the selected unit is the saved one.
    EXPECT_EQ(gLoading, 0);
    EXPECT_EQ(CurrentUnit, 6);
    // And so is every value the set holds; the overview picture is now the set's.
    EXPECT_EQ(values_in_play(), replace_first(values, "overview=ashford.ovw", "overview=midgame.ovw"));
}

// A leader id given in play stays given after a save and its load on a fresh
// machine, even when no leader of the tables holds it any more (a substitute
// fallen and gone): the next substitute gets a new id.
TEST_F(GameSaves, ALeaderIdGivenBeforeASaveIsNotGivenAgainAfterTheLoad)
{
    LeaderData gone = gLeaderTable[0];
    assign_new_leader_id(gone);
    const int given = gone.id;
    for (int i = 0; i < gNumLeaders; ++i) {
        ASSERT_NE(gLeaderTable[i].id, given) << "the id is held by no leader of the table";
    }
    std::string error;
    ASSERT_TRUE(save_game_files("ids.sav", &error)) << error;
    EXPECT_NE(slurp(saves("ids.saf")).find("\nnext_leader_id="), std::string::npos);

    // A fresh machine's ids, then the load.
    gNextLeaderId[0] = 40000;
    gNextLeaderId[1] = 80000;
    ASSERT_EQ(load_game_files("ids.sav", &error), LOAD_GAME_DONE) << error;
    LeaderData next = gLeaderTable[0];
    assign_new_leader_id(next);
    EXPECT_GT(next.id, given);
}

TEST_F(GameSaves, SetSavedInTheFirstPartStepsBackIntoTheTurnBefore)
{
    currentturn = 5;
    currentpart = 0;
    currenttime = 3;
    CurrentPlayer = CurrentScenario.first_player;
    humanside = 1 - CurrentScenario.first_player;
    std::string error;
    ASSERT_TRUE(save_game_files("first.sav", &error)) << error;
    // A settings file without "gametype=" decides the kind of game from the sides.
    edit(FOLDER_SAVEGAME, "first.saf", [](std::string t) {
        const std::size_t at = t.find("gametype=");
        return t.erase(at, t.find('\n', at) + 1 - at);
    });
    GameType = 3;
    ASSERT_EQ(load_game_files("first.sav", &error), LOAD_GAME_DONE) << error;
    EXPECT_EQ(currentturn, 5);
    EXPECT_EQ(currentpart, 0);
    EXPECT_EQ(currenttime, 3);
    EXPECT_EQ(GameType, 1);
}

struct Damage {
    const char* what;
    const char* file;  // the member changed, or removed without a change
    std::function<std::string(std::string)> change;
    std::vector<std::string> expected;  // pieces of the error
};

// Changes column c of the n-th line (from 1) of a table text.
std::function<std::string(std::string)> set_cell(int line, int column, const std::string& value)
{
    return [=](std::string text) {
        std::size_t start = 0;
        for (int i = 1; i < line; ++i) {
            start = text.find('\n', start) + 1;
        }
        for (int c = 0; c < column; ++c) {
            start = text.find('\t', start) + 1;
        }
        return text.replace(start, text.find('\t', start) - start, value);
    };
}

TEST_F(GameSaves, DamagedSavedGamesAreRefusedAndTheGameInPlayStays)
{
    play_into_the_battle();
    std::string error;
    ASSERT_TRUE(save_game_files("good.sav", &error)) << error;
    const Damage cases[] = {
        {"a missing member", "damaged.org", nullptr, {"File not found", "damaged.org"}},
        {"a turn part out of range",
         "damaged.saf",
         [](const std::string& t) { return replace_first(t, "currentpart=1", "currentpart=2"); },
         {"damaged.saf", "line", "currentpart="}},
        {"a current unit beyond the units",
         "damaged.saf",
         [](const std::string& t) { return replace_first(t, "currentunit=6", "currentunit=2999"); },
         {"damaged.saf", "currentunit=", "2999"}},
        {"a date the calendar does not have",
         "damaged.saf",
         [](const std::string& t) { return replace_first(t, "lday=17", "lday=30"); },
         {"damaged.saf", "line", "lday="}},
        {"a word in a hex column", "damaged.mhx", set_cell(3, 6, "high"), {"damaged.mhx", "line 3", "column 6"}},
        {"a third unit in a hex",
         "damaged.udt",
         [](const std::string& t) { return set_cell(4, 12, "810")(set_cell(3, 12, "810")(set_cell(2, 12, "810")(t))); },
         {"damaged.udt", "column 12", "Too many units per hex"}},
        {"a leader of no rank", "damaged.ldr", set_cell(2, 5, "77"), {"damaged.ldr", "line 2", "column 5", "rank 77"}},
        {"a leader of a third side",
         "damaged.ldr",
         set_cell(3, 3, "2"),
         {"damaged.ldr", "line 3", "column 3", "side 2 is not 0 or 1"}},
        {"an organisation of a third side",
         "damaged.org",
         set_cell(4, 12, "7"),
         {"damaged.org", "line 4", "column 12", "side 7 is not 0 or 1"}},
        {"a result level beyond the five",
         "damaged.saf",
         [](const std::string& t) { return replace_first(t, "battle_result=0", "battle_result=6"); },
         {"damaged.saf", "line", "battle_result="}},
        {"the campaign battle's end given as a word",
         "damaged.saf",
         [](const std::string& t) { return replace_first(t, "campaign_battle_over=0", "campaign_battle_over=yes"); },
         {"damaged.saf", "line", "campaign_battle_over="}},
        {"one leader id for two sides",
         "damaged.saf",
         [](const std::string& t) {
             const std::size_t at = t.find("next_leader_id=");
             return t.substr(0, at) + "next_leader_id=40000" + t.substr(t.find('\n', at));
         },
         {"damaged.saf", "line", "next_leader_id="}},
        {"a damaged result list",
         "damaged.cps",
         [](const std::string& t) { return replace_first(t, "\t4", "\tfour"); },
         {"damaged.cps", "line 1"}},
        {"a map wider than the array",
         "damaged.mpf",
         [](const std::string& t) { return replace_first(t, "xsize=40", "xsize=140"); },
         {"damaged.mpf", "xsize="}},
        {"an index without the organisations",
         "damaged.sav",
         [](const std::string& t) { return replace_first(t, "org=damaged.org\n", ""); },
         {"damaged.sav", "org="}},
        {"a member outside the folder",
         "damaged.sav",
         [](const std::string& t) {
             return replace_first(t, "leader=damaged.ldr", "leader=..\\scenario\\ashford.ldr");
         },
         {"damaged.sav", "line 3", "leader=", "bare file name"}},
    };
    load_demo();
    CurrentUnit = 2;
    morale_victory_points[0] = 5;
    const std::string before = values_in_play();
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // The set of the middle of the battle, under the damaged set's name.
        for (const char* ext : {".sav", ".saf", ".mhx", ".ldr", ".udt", ".org", ".mlb", ".tmd", ".mpf", ".cps"}) {
            std::string text = slurp(saves(std::string("good") + ext));
            for (std::size_t at; (at = text.find("=good.")) != std::string::npos;) {
                text.replace(at, 6, "=damaged.");
            }
            spit(saves(std::string("damaged") + ext), text);
        }
        if (d.change) {
            edit(FOLDER_SAVEGAME, d.file, d.change);
        } else {
            fs::remove(saves(d.file));
        }
        const std::size_t boxes = shown_system_boxes().size();
        EXPECT_EQ(load_game_files("damaged.sav", &error), LOAD_GAME_REFUSED);
        for (const std::string& piece : d.expected) {
            EXPECT_NE(error.find(piece), std::string::npos) << error << " lacks " << piece;
        }
        EXPECT_EQ(shown_system_boxes().size(), boxes + 1);  // the player is told
        EXPECT_EQ(values_in_play(), before);
    }

    // A missing index: the player is told; while the session dialog looks for
    // a game to join, the caller alone hears of it.
    EXPECT_EQ(load_game_files("nothing.sav", &error), LOAD_GAME_REFUSED);
    EXPECT_NE(error.find("File not Found"), std::string::npos) << error;
    EXPECT_NE(error.find("nothing.sav"), std::string::npos) << error;
    gSessionType = 2;
    const std::size_t boxes = shown_system_boxes().size();
    EXPECT_EQ(load_game_files("nothing.sav", &error), LOAD_GAME_NO_SESSION_INDEX);
    EXPECT_EQ(shown_system_boxes().size(), boxes);
    EXPECT_EQ(values_in_play(), before);
}

TEST_F(GameSaves, RecentSaveGoesToTheFolderOfTheMachinesAndAFailedSaveKeepsTheOldSet)
{
    autosave_recent_game();
    EXPECT_TRUE(fs::exists(saves("recent.sav")));
    EXPECT_TRUE(fs::exists(saves("recent.saf")));
    gNumMachines = 2;
    currentturn = 3;
    autosave_recent_game();
    EXPECT_NE(slurp(folder(FOLDER_NETSAVES) / "recent.saf").find("\ncurrentturn=3\n"), std::string::npos);
    EXPECT_EQ(slurp(saves("recent.saf")).find("\ncurrentturn=3\n"), std::string::npos);
    std::string error;
    EXPECT_EQ(load_game_files("recent.sav", &error), LOAD_GAME_DONE) << error;  // found in "netsaves"
    EXPECT_EQ(currentturn, 3);

    // A member that cannot be written: the fault is named, the player told, and
    // the set saved before is as it was.
    gNumMachines = 1;
    const std::string old_units = slurp(saves("recent.udt"));
    const std::string old_index = slurp(saves("recent.sav"));
    fs::create_directories(saves("recent.org.saving") / "blocked");
    gUnitDataTable[0].men -= 50;
    const std::size_t boxes = shown_system_boxes().size();
    EXPECT_FALSE(save_game_files("recent.sav", &error));
    EXPECT_NE(error.find("recent.org"), std::string::npos) << error;
    EXPECT_EQ(shown_system_boxes().size(), boxes + 1);
    EXPECT_EQ(slurp(saves("recent.udt")), old_units);
    EXPECT_EQ(slurp(saves("recent.sav")), old_index);
    EXPECT_FALSE(save_game_files("..\\recent.sav", &error));
    EXPECT_NE(error.find("is not the name of a saved game"), std::string::npos) << error;
}

// A name given by the player, or by the other machine's save, never
// overwrites a file of another kind in the folder: each of these is refused,
// naming why, and the folder's files stay as they were.
TEST_F(GameSaves, ANameThatWouldOverwriteAFileOfAnotherKindIsRefused)
{
    const std::string planted = "planted";
    for (const char* file : {"duel.pbm", "temp.pbm", "mine.sav", "mine.saf", "mine.udt", "Field.sav", "Field.saf"}) {
        spit(saves(file), planted);
    }
    const struct {
        const char* name;
        const char* reason;  // in the refusal
    } cases[] = {
        {"temp", "the e-mail game's own turn file"},
        {"TEMP.sav", "the e-mail game's own turn file"},
        {"duel.pbm", "an e-mail game's file"},
        {"mine.udt", "a saved game's own set"},
        {"mine.saf", "a saved game's own set"},
        {"mine.ovw", "a saved game's own set"},
        {"mine.txt", "does not end in .sav"},
        {"mine.udt.saving", "is not the name of a saved game"},
        {"mine.sav.commit", "is not the name of a saved game"},
        {"", "needs a name"},
        {"   ", "needs a name"},
        {"field.sav", "\"Field.sav\" is there already"},
        {"FIELD", "\"Field.sav\" is there already"},
        {"toolongname.sav", "is not the name of a saved game"},
        {"..\\mine.sav", "is not the name of a saved game"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(check_saved_game_name(c.name, FOLDER_SAVEGAME, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The player's save and the other machine's alike.
        EXPECT_FALSE(save_game_files(c.name, &error)) << c.name;
        BattlePhase = PHASE_FIRST_PART;
        handle_game_control_message(decode_payload<GameControlPayload>(make_save_game_message(c.name)));
    }
    for (const char* file : {"duel.pbm", "temp.pbm", "mine.sav", "mine.saf", "mine.udt", "Field.sav", "Field.saf"}) {
        EXPECT_EQ(slurp(saves(file)), planted) << file;
    }
    EXPECT_FALSE(fs::exists(saves("temp.sav")));
    EXPECT_FALSE(fs::exists(saves("field.saf")));
    // A name of its own, or the same name again, is saved.
    for (const char* name : {"mine.sav", "Field.sav", "other", "OTHER2.SAV"}) {
        std::string error;
        EXPECT_TRUE(check_saved_game_name(name, FOLDER_SAVEGAME, &error)) << name << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(save_game_files("other.sav", &error)) << error;
}

TEST_F(GameSaves, HexOwnersComeBackAsPlayLeftThem)
{
    // A unit that marched into a hex without points did not take it: the hex
    // keeps the other side as its owner, and a loaded game must too.
    const UnitData& marcher = gUnitDataTable[0];
    WorldHex& h = gWorld[marcher.arrx][marcher.arry];
    h.owner = 1 - marcher.side;
    BattlePhase = 928;
    const std::uint64_t digest = game_state_digest();
    const std::vector<std::uint64_t> blocks = game_state_block_digests();
    std::string error;
    ASSERT_TRUE(save_game_files("owners.sav", &error)) << error;
    load_demo();
    ASSERT_EQ(load_game_files("owners.sav", &error), LOAD_GAME_DONE) << error;
    EXPECT_EQ(h.owner, 1 - marcher.side);
    EXPECT_EQ(game_state_digest(), digest) << game_state_differences(blocks);
}

}  // namespace
