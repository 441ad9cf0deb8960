// The vok turn changeover on the demo battle: a change of turn with arrivals,
// a blocked arrival and nightfall; the end-of-turn rest of the units that did
// nothing; who moves after the change; the end of the battle by its last turn
// and by a side left without units; a part without troops passed over; and on
// two machines the rests sent once and carried out on both before the part
// changes, the turn notice shown where the side is played, and an end of turn
// from the side not to move refused.
#include "rules/vok/turn_changeover.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/battle_result.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_removal.h"
#include "tests/rules/started_battle_fixture.h"

namespace {

// A question put to the player at a machine, with that machine's side.
struct Asked {
    int message_id;
    std::string caption;
    std::string text;
    int local_side;
};
std::vector<Asked> g_asked;

// A rest carried out, with the part and the machine it ran in.
struct RestRun {
    RestPayload rest;
    int part;
    int local_side;
};
std::vector<RestRun> g_rests;

// What the changeover asked of the screen and the computer player.
struct ScreenLog {
    int light_reloads = 0;
    int ai_setups = 0;
    int cursor_hidden = 0;
    std::vector<int> phases;
};
ScreenLog g_screen;
int g_frame_enabled = 1;
int g_answer = BOX_OK;
std::vector<int> g_menu_commands;

constexpr int kTurnNotice = 120;
constexpr int kLastTurn = 8;
constexpr int kNightTime = 8;
constexpr int kDuskTime = 7;

class TurnChangeover : public StartedDemoBattle {
protected:
    void SetUp() override
    {
        DemoBattleFixture::SetUp();
        // As start-up wires them.
        folder(FOLDER_SAVEGAME);
        folder(FOLDER_NETSAVES);
        load_demo();
        // The demo's units carry no movement points of their own; the first
        // part gives them their allowance.
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        g_asked.clear();
        g_rests.clear();
        g_screen = {};
        g_frame_enabled = 1;
        host_hooks.scripted_answer = [](int id, const char* caption, const char* text) {
            g_asked.push_back({id, caption, text, LocalSide});
            return g_answer;
        };
        g_answer = BOX_OK;
        g_menu_commands.clear();
        shell_hooks.send_menu_command = [](int command) { g_menu_commands.push_back(command); };
        gMessageHandlers.rest = [](const RestPayload& p) {
            g_rests.push_back({p, currentpart, LocalSide});
            handle_rest_message(p);
        };
        shell_hooks.top_level_window_state = [] { return g_frame_enabled; };
        shell_hooks.enable_top_level_window = [](bool on) { g_frame_enabled = on ? 1 : 0; };
        battle_view_hooks.reload_light_art = [] { ++g_screen.light_reloads; };
        shell_hooks.show_game_cursor = [](int shown) { g_screen.cursor_hidden += shown ? 0 : 1; };
        shell_hooks.change_phase = [](int, int state) { g_screen.phases.push_back(state); };
        ai_hooks.setup_ai_turn = [] { ++g_screen.ai_setups; };
    }

    static UnitData& unit(int i) { return gUnitDataTable[i]; }

    // The battle at a part of a turn, as the changeover leaves it.
    static void go_to(int turn, int part, int time)
    {
        currentturn = turn;
        currentpart = part;
        currenttime = time;
        BattlePhase = CurrentPhase = part == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART;
        CurrentPlayer = part == 0 ? CurrentScenario.first_player : 1 - CurrentScenario.first_player;
    }

    static void end_turn(int side, int amount = SUPPLY_FULL)
    {
        send_game_message(make_end_turn_message(side, amount));
        process_game_messages();
    }

    static int asked_count(int id, const std::string& text_start)
    {
        int n = 0;
        for (const Asked& a : g_asked) {
            n += a.message_id == id && a.text.rfind(text_start, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    static void kill_side(int side)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (unit(i).side == side) {
                unit(i).state = UNIT_KILLED;
            }
        }
    }
};

TEST_F(TurnChangeover, LastTurnBeginsWithArrivalsABlockedArrivalAndNightfall)
{
    GameType = 3;  // hot seat
    go_to(7, 1, kDuskTime);
    // Two of side 0's arrivals are due by turn 8: one of them finds its hex
    // and every neighbour held by the enemy. No other arrival is due.
    const int blocked = 10;  // 4th Sable Infantry, hex 114
    const int cavalry = 16;  // 2nd Sable Cavalry, hex 118
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit(i).arrival_turn != 0) {
            unit(i).arrival_turn = kLastTurn + 1;
        }
    }
    unit(blocked).arrival_turn = kLastTurn;
    unit(cavalry).arrival_turn = kLastTurn;
    std::vector<int> blocker_hexes;
    for (int d = -1; d < 6; ++d) {
        const int hex = d < 0 ? 114 : get_neighbour_hex(114, d);
        if (world_hex(hex)) {
            const int blocker = 20 + static_cast<int>(blocker_hexes.size());
            blocker_hexes.push_back(unit(blocker).hex);
            unit(blocker).hex = hex;
            set_unit_xy_from_hex(blocker);
        }
    }
    update_all_hex_links();
    // Side 1, ending its part: one unit moved a hex, one is shaken; side 0's
    // shaken unit waits for its own part. Marks of the turn to be cleared.
    const int moved = 27;
    unit(moved).move_points -= 1;
    unit(moved).morale_modifier = 20;
    unit(0).morale_modifier = 20;
    unit(5).status_flags = UNIT_TURN_RESET_FLAGS | 0x2;
    unit(5).combats_this_turn = 3;
    unit(5).attacked_from[2] = 1;
    std::vector<int> resting;
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit(i).side == 1 && unit(i).arrival_turn == 0 && i != moved) {
            resting.push_back(i);
        }
    }

    end_turn(1, SUPPLY_HALF);

    // The end of side 1's part: a quiet half-supply rest for each unit that
    // did nothing, all carried out before the part changed.
    ASSERT_EQ(g_rests.size(), resting.size());
    for (std::size_t k = 0; k < resting.size(); ++k) {
        EXPECT_EQ(g_rests[k].rest.unit, resting[k]);
        EXPECT_EQ(g_rests[k].rest.amount, SUPPLY_HALF);
        EXPECT_EQ(g_rests[k].rest.quiet, 1);
        EXPECT_EQ(g_rests[k].part, 1);
    }
    EXPECT_EQ(unit(moved).morale_modifier, 16);
    EXPECT_EQ(unit(0).morale_modifier, 20);

    // Turn 8 by night, side 0 to move.
    EXPECT_EQ(currentturn, kLastTurn);
    EXPECT_EQ(currentpart, 0);
    EXPECT_EQ(currenttime, kNightTime);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART);
    EXPECT_EQ(humanside, 0);
    EXPECT_EQ(AutoPlay, 0);
    EXPECT_EQ(g_screen.light_reloads, 1);
    EXPECT_EQ(g_screen.phases, std::vector<int>{PHASE_FIRST_PART});

    EXPECT_EQ(unit(cavalry).arrival_turn, 0);
    EXPECT_EQ(unit(cavalry).hex, 118);
    EXPECT_EQ(gWorld[1][18].num_units, 1);
    EXPECT_EQ(unit(blocked).arrival_turn, kLastTurn);
    EXPECT_EQ(unit(blocked).hex, 114);
    // The demo units' second names are their names: each is named once.
    const std::string report = "4th Sable Infantry was unable to enter at hex 114\nbecause it "
                               "was blocked by other units.\n2nd Sable Cavalry, " +
                               std::string(unit_type(cavalry).name) + " has arrived.\n";
    ASSERT_EQ(asked_count(QUESTION_GENERAL, report), 1);
    EXPECT_EQ(asked_count(kTurnNotice, "Confederate Commander:  Prepare to issue orders.\n\nTurn 8 out of 8\n"), 1);

    // The new part: every unit has its allowance and its marks cleared.
    EXPECT_EQ(unit(moved).move_points, unit_type(moved).movement);
    EXPECT_EQ(unit(5).status_flags, 0x2);
    EXPECT_EQ(unit(5).combats_this_turn, 0);
    EXPECT_EQ(unit(5).attacked_from[2], 0);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_TRUE(std::filesystem::exists(folder(FOLDER_SAVEGAME) / "recent.sav"));

    // Once the way is clear the blocked unit enters at the end of the same part.
    for (std::size_t k = 0; k < blocker_hexes.size(); ++k) {
        unit(20 + static_cast<int>(k)).hex = blocker_hexes[k];
        set_unit_xy_from_hex(20 + static_cast<int>(k));
    }
    update_all_hex_links();
    end_turn(0);
    EXPECT_EQ(unit(blocked).arrival_turn, 0);
    EXPECT_EQ(unit(blocked).hex, 114);
    EXPECT_EQ(currentpart, 1);
    EXPECT_EQ(g_screen.light_reloads, 1);  // no new change of light within a turn
}

// More units rest at the end of a part than the message queue holds: every
// one of them rests, once, before the part changes.
TEST_F(TurnChangeover, AnArrivalLineNamesTheUnitOnceAndASecondNameOnlyWhenItDiffers)
{
    const int u = 0;
    const std::string type = unit_type(u).name;
    const struct {
        const char* name;
        const char* name2;
        int blocked;
        std::string line;
    } cases[] = {
        {"3rd Tallow Infantry", "Ashcombe's Own", 0, "3rd Tallow Infantry (Ashcombe's Own), " + type + " has arrived."},
        {"3rd Tallow Infantry", "3rd Tallow Infantry", 0, "3rd Tallow Infantry, " + type + " has arrived."},
        {"3rd Tallow Infantry", "", 0, "3rd Tallow Infantry, " + type + " has arrived."},
        {"3rd Tallow Infantry", "Ashcombe's Own", 1,
         "3rd Tallow Infantry ( Ashcombe's Own) was unable to enter at hex 812\nbecause it was blocked by other "
         "units."},
        {"3rd Tallow Infantry", "3rd Tallow Infantry", 1,
         "3rd Tallow Infantry was unable to enter at hex 812\nbecause it was blocked by other units."},
    };
    for (const auto& c : cases) {
        (void)std::snprintf(unit(u).name, sizeof unit(u).name, "%s", c.name);
        (void)std::snprintf(unit(u).name2, sizeof unit(u).name2, "%s", c.name2);
        unit(u).hex = 812;
        VOK_format_arrival_line(u, c.blocked);
        EXPECT_EQ(std::string(dbfr), c.line) << c.name2 << " " << c.blocked;
    }
}

TEST_F(TurnChangeover, MoreRestsThanTheQueueHoldsAllRunBeforeThePartChanges)
{
    go_to(1, 0, 0);
    int model = -1;
    for (int i = 0; i < gNumUnits && model < 0; ++i) {
        model = unit(i).side == CurrentPlayer && unit(i).arrival_turn == 0 ? i : -1;
    }
    ASSERT_GE(model, 0);
    const int wanted = INCOMING_QUEUE_SIZE + 20;
    int added = 0;
    for (int x = 0; x < gMapDesc.xsize && added < wanted; ++x) {
        for (int y = 0; y < gMapDesc.ysize && added < wanted; ++y) {
            if (gWorld[x][y].num_units != 0 || !CanStackUnitHere(x, y, unit(model), 0)) {
                continue;
            }
            UnitData& u = gUnitDataTable[gNumUnits];
            u = unit(model);
            u.id = 9000 + added;
            u.hex = make_hex_num(x, y);
            ++gNumUnits;
            set_unit_xy_from_hex(gNumUnits - 1);
            ++added;
            update_hex_links(x, y);
        }
    }
    gUnitTableCapacity = gNumUnits;
    ASSERT_EQ(added, wanted);
    int resting = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        resting += unit(i).side == CurrentPlayer && unit(i).state == 0 && unit(i).arrival_turn == 0 ? 1 : 0;
    }
    end_turn(CurrentPlayer);
    ASSERT_EQ(static_cast<int>(g_rests.size()), resting);
    for (const RestRun& r : g_rests) {
        EXPECT_EQ(r.part, 0) << "a rest ran after the part changed";
    }
    EXPECT_EQ(currentpart, 1);
}

TEST_F(TurnChangeover, LightChangesOnlyAtTheFirstTurnOfANightOrADay)
{
    // The demo's times of day: 5 AM dawn, 7 AM to 5 PM day, 7 PM dusk, 9 PM night.
    const int changed[] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(gNumTurnTimes, 9);
    for (int t = 0; t < gNumTurnTimes; ++t) {
        currenttime = t;
        EXPECT_EQ(VOK_light_changed(), changed[t]) << t;
    }
}

TEST_F(TurnChangeover, WhoMovesFollowsTheKindOfGame)
{
    struct Case {
        int game_type;
        int from_part;  // the part that ends
        int autoplay;
    };
    const Case cases[] = {
        {0, 0, 1}, {0, 1, 0},  {10, 0, 1}, {1, 0, 0}, {1, 1, 1}, {11, 1, 1},
        {2, 0, 1}, {12, 1, 1}, {3, 0, 0},  {3, 1, 0}, {6, 0, 0}, {-1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "game type " << c.game_type << ", part " << c.from_part);
        g_screen = {};
        g_frame_enabled = 1;
        GameType = c.game_type;
        go_to(3, c.from_part, 3);
        AutoPlay = 0;
        end_turn(CurrentPlayer);
        EXPECT_EQ(currentpart, 1 - c.from_part);
        EXPECT_EQ(AutoPlay, c.autoplay);
        // The computer's part locks the player's input and has it set up its orders.
        EXPECT_EQ(g_frame_enabled, 1 - c.autoplay);
        EXPECT_EQ(g_screen.cursor_hidden, c.autoplay);
        EXPECT_EQ(g_screen.ai_setups, c.autoplay);
        EXPECT_EQ(humanside, c.game_type == 3 ? CurrentPlayer : 0);
        humanside = 0;
    }
}

TEST_F(TurnChangeover, ComputerTakesTheMostSupplyItsPointsAllow)
{
    // Side 1, played by the computer, ends its part; half its units run
    // short, the others have their full supply (40) and take only more.
    GameType = 0;
    go_to(2, 1, 2);
    AutoPlay = 1;
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit(i).side == 1) {
            unit(i).supply = i % 2 == 0 ? 5 : unit_weapon(i).full_supply;
        }
    }
    const int over = VOK_resupply_cost(-1, SUPPLY_OVER);
    const int full = VOK_resupply_cost(-1, SUPPLY_FULL);
    const int half = VOK_resupply_cost(-1, SUPPLY_HALF);
    const int quarter = VOK_resupply_cost(-1, SUPPLY_QUARTER);
    ASSERT_TRUE(over > full && full > half && half > quarter && quarter > 0);
    struct Case {
        int supply;
        int level;
    };
    // The cost must stay below a quarter of the points, cut toward zero:
    // with 1000 points a cost of 249 is the most that allows a level.
    const Case cases[] = {
        {4 * over + 4, SUPPLY_OVER},  {4 * over + 3, SUPPLY_FULL},       {4 * full, SUPPLY_HALF},
        {4 * half + 7, SUPPLY_HALF},  {4 * quarter + 4, SUPPLY_QUARTER}, {4 * quarter + 3, SUPPLY_NONE},
        {-4 * over - 4, SUPPLY_NONE},
    };
    for (const Case& c : cases) {
        CurrentScenario.supply[1] = c.supply;
        EXPECT_EQ(VOK_end_of_turn_resupply(-1), c.level) << c.supply;
        reset_game_message_queue();
    }
    // The player's own choice comes with the message.
    AutoPlay = 0;
    gEndTurnResupplyAmount = SUPPLY_QUARTER;
    EXPECT_EQ(VOK_end_of_turn_resupply(-1), SUPPLY_QUARTER);
}

TEST_F(TurnChangeover, BattleEndsWhenTheLastTurnsSecondPartEnds)
{
    GameType = 0;  // the computer plays side 1
    go_to(kLastTurn, 0, kNightTime);
    end_turn(0);
    EXPECT_EQ(CurrentPhase, PHASE_SECOND_PART);
    EXPECT_EQ(AutoPlay, 1);
    EXPECT_EQ(g_frame_enabled, 0);
    g_asked.clear();

    end_turn(1);
    EXPECT_EQ(CurrentPhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(currentturn, kLastTurn);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(AutoPlay, 0);
    EXPECT_EQ(g_frame_enabled, 1);
    EXPECT_EQ(asked_count(kTurnNotice, ""), 0);

    // Nothing ends a battle that is over.
    end_turn(0);
    EXPECT_EQ(CurrentPhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(currentturn, kLastTurn);
}

TEST_F(TurnChangeover, CampaignBattleOffersASaveAtItsEnd)
{
    struct Case {
        int answer;
        int phase;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {BOX_YES, PHASE_SECOND_PART, {40143}},  // Save As; its end leads to the result
        {BOX_NO, PHASE_BATTLE_RESULT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        load_demo();
        campaigngame = 1;
        go_to(kLastTurn, 1, kNightTime);
        g_answer = c.answer;
        g_asked.clear();
        g_menu_commands.clear();
        end_turn(1);
        EXPECT_EQ(campaign_battle_over, 1);
        // The result is booked by the end's message before anything is offered.
        EXPECT_EQ(battle_result_counted, 1);
        EXPECT_EQ(asked_count(QUESTION_GENERAL, "The smoke has cleared, General.\nDo you wish to save the game\n"), 1);
        EXPECT_EQ(CurrentPhase, c.phase);
        // Over for the rules at once, whichever screen comes first.
        EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
        EXPECT_EQ(g_menu_commands, c.commands);
        campaign_battle_over = 0;
    }
}

TEST_F(TurnChangeover, ASideLeftWithoutUnitsEndsTheBattle)
{
    struct Case {
        const char* what;
        int part;  // the part that ends
        int side;  // the side without units
    };
    const Case cases[] = {
        {"the side whose part begins", 0, 1},
        {"the side whose part ends", 0, 0},
        {"the second side, at the end of the turn", 1, 0},
    };
    for (const Case& c : cases) {
        load_demo();
        go_to(2, c.part, 2);
        kill_side(c.side);
        end_turn(CurrentPlayer);
        EXPECT_EQ(CurrentPhase, PHASE_BATTLE_RESULT) << c.what;
        EXPECT_EQ(AutoPlay, 0) << c.what;
    }

    // The removal of a unit ends nothing while another of its side is left,
    // nor in the editor; the removal of a side's last unit ends the battle at once.
    load_demo();
    go_to(2, 0, 2);
    std::vector<int> side_one;
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit(i).side == 1) {
            side_one.push_back(i);
        }
    }
    ASSERT_GE(side_one.size(), 2u);
    kill_side(1);
    unit(side_one[0]).state = UNIT_GOOD_ORDER;
    unit(side_one[1]).state = UNIT_GOOD_ORDER;
    VOK_remove_unit(side_one[1]);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART) << "a unit of the side is left";
    gEditMode = 1;
    VOK_remove_unit(side_one[0]);
    EXPECT_EQ(CurrentPhase, PHASE_FIRST_PART) << "the editor ends nothing";
    gEditMode = 0;
    load_demo();
    go_to(2, 0, 2);
    kill_side(1);
    unit(25).state = UNIT_GOOD_ORDER;
    VOK_remove_unit(25);
    EXPECT_EQ(CurrentPhase, PHASE_BATTLE_RESULT);

    EXPECT_EQ(VOK_side_eliminated(0, 1), 0);
    EXPECT_EQ(VOK_side_eliminated(0, 0), 1);
    gNumUnits = 0;
    EXPECT_EQ(VOK_side_eliminated(0, 1), 1);
}

TEST_F(TurnChangeover, PartOfASideWithNoTroopsOnTheMapIsPassedOver)
{
    GameType = 3;
    go_to(1, 0, 1);
    // Side 1's whole army is still on the road.
    for (int i = 0; i < gNumUnits; ++i) {
        if (unit(i).side == 1) {
            unit(i).arrival_turn = 5;
        }
    }
    end_turn(0);
    EXPECT_EQ(asked_count(QUESTION_GENERAL, "Sir, there are no more troops to\nissue orders to!"), 1);
    EXPECT_EQ(currentturn, 2);
    EXPECT_EQ(currentpart, 0);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_EQ(asked_count(kTurnNotice, "Union Commander"), 1);
    EXPECT_EQ(asked_count(kTurnNotice, "Confederate Commander:  Prepare to issue orders.\n\nTurn 2 out of 8"), 1);
}

// A campaign saved at its end, as its offer asks, comes back with its result
// booked once: a second booking would raise the campaign's totals and the
// army's money again.
TEST_F(TurnChangeover, ACampaignSavedAtItsEndLoadsWithItsResultBookedOnce)
{
    campaigngame = 1;
    go_to(kLastTurn, 1, kNightTime);
    gBattleStats.men_killed[0] = 300;
    gBattleStats.weapons_captured[0] = 1000;
    g_answer = BOX_YES;
    end_turn(1);
    ASSERT_EQ(battle_result_counted, 1);
    const int level = battle_result_level;
    const int killed = camp_killed[0];
    const int money = gBattleStats.weapons_captured[0];
    std::string error;
    ASSERT_TRUE(save_game_files("end.sav", &error)) << error;

    // Another state in play, then the save loaded over it.
    load_demo();
    reset_battle_result();
    campaign_battle_over = 0;
    camp_killed[0] = 0;
    ASSERT_EQ(load_game_files("end.sav", &error), LOAD_GAME_DONE) << error;
    EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT);
    EXPECT_EQ(battle_result_counted, 1);
    EXPECT_EQ(battle_result_level, level);
    EXPECT_EQ(campaign_battle_over, 1);
    EXPECT_EQ(camp_killed[0], killed);
    EXPECT_EQ(gBattleStats.weapons_captured[0], money);
}

class TurnChangeoverOnTwoMachines : public TurnChangeover {
protected:
    void SetUp() override
    {
        TurnChangeover::SetUp();
        GameType = 6;
    }
};

TEST_F(TurnChangeoverOnTwoMachines, RestsAreSentOnceAndCarriedOutOnBothBeforeThePartChanges)
{
    int resting = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        resting += unit(i).side == 0 && unit(i).arrival_turn == 0 ? 1 : 0;
    }
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    EXPECT_EQ(game.play({{0, make_end_turn_message(0, SUPPLY_OVER)}}), -1);

    ASSERT_EQ(static_cast<int>(g_rests.size()), 2 * resting);
    int per_machine[2] = {0, 0};
    for (const RestRun& r : g_rests) {
        ++per_machine[r.local_side];
        EXPECT_EQ(r.part, 0);
        EXPECT_EQ(r.rest.amount, SUPPLY_OVER);
    }
    EXPECT_EQ(per_machine[0], resting);
    EXPECT_EQ(per_machine[1], resting);
    // The turn notice of side 1 is shown where side 1 is played.
    int notices = 0;
    for (const Asked& a : g_asked) {
        if (a.message_id == kTurnNotice) {
            ++notices;
            EXPECT_EQ(a.local_side, 1);
        }
    }
    EXPECT_EQ(notices, 1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(currentpart, 1) << m;
            EXPECT_EQ(AutoPlay, m == 0 ? 1 : 0) << m;
        });
    }
}

TEST_F(TurnChangeoverOnTwoMachines, AScreenShownAtOneMachineDoesNotStopTheEndOfThePart)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    // Machine 1's player reads a combat report while side 0 ends its part.
    game.on(1, [] { CurrentPhase = PHASE_COMBAT_REPORT; });
    EXPECT_EQ(game.play({{0, make_end_turn_message(0, SUPPLY_FULL)}}), -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(currentpart, 1) << m;
            EXPECT_EQ(BattlePhase, PHASE_SECOND_PART) << m;
        });
    }
}

// The machine whose player is offered the save at a campaign battle's end
// books the result with the end's message as the other machine does, whatever
// the answer: both hold the same state after it.
TEST_F(TurnChangeoverOnTwoMachines, TheCampaignBattlesEndBooksItsResultOnBothMachinesAlike)
{
    for (const int answer : {BOX_YES, BOX_NO}) {
        SCOPED_TRACE(answer);
        load_demo();
        campaigngame = 1;
        go_to(kLastTurn, 1, kNightTime);
        g_answer = answer;
        TwoMachineGame game;
        game.seat_each_side_at_its_machine();
        const int side = CurrentPlayer;
        EXPECT_EQ(game.play({{side, make_end_turn_message(side, SUPPLY_FULL)}}), -1) << game.differences();
        for (int m = 0; m < 2; ++m) {
            game.on(m, [m] {
                EXPECT_EQ(BattlePhase, PHASE_BATTLE_RESULT) << m;
                EXPECT_EQ(battle_result_counted, 1) << m;
            });
        }
    }
}

TEST_F(TurnChangeoverOnTwoMachines, EndOfTurnFromTheSideNotToMoveIsRefused)
{
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    const std::uint64_t before = game.digest(0);
    EXPECT_EQ(game.play({{1, make_end_turn_message(1, SUPPLY_FULL)}}), -1);
    EXPECT_EQ(game.digest(0), before);
    EXPECT_EQ(game.digest(1), before);
    EXPECT_TRUE(g_rests.empty());

    EXPECT_EQ(game.play({{0, make_end_turn_message(0, SUPPLY_FULL)}, {1, make_end_turn_message(0, SUPPLY_FULL)}}), -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_EQ(currentturn, 1) << m;
            EXPECT_EQ(currentpart, 1) << m;
        });
    }
}

}  // namespace

namespace {

// The turn limit and the player may both end the same part: the second end
// of turn for it, queued behind the first, ends nothing more.
TEST_F(TurnChangeover, ASecondEndOfTurnForThePartJustEndedIsIgnored)
{
    go_to(2, 0, 1);
    const int side = CurrentPlayer;
    end_turn(side);
    EXPECT_EQ(currentturn, 2) << "one";
    EXPECT_EQ(currentpart, 1) << "one";
    go_to(2, 0, 1);
    send_game_message(make_end_turn_message(side, SUPPLY_FULL));
    send_game_message(make_end_turn_message(side, SUPPLY_FULL));
    process_game_messages();
    EXPECT_EQ(currentturn, 2);
    EXPECT_EQ(currentpart, 1);
    EXPECT_EQ(CurrentPlayer, 1 - side);
}

}  // namespace
