// The demo battle played on two machines: moves into and against a zone of
// control, into a full hex and beyond the points, a held move taken back and
// one sent on, a formation change, a move by night and a move that shows a
// hidden enemy, and attacks of every kind; both machines hold the same tables
// after every message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_path_fixture.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/random.h"
#include "platform/trace_log.h"
#include "rules/battle_start.h"
#include "rules/combat_log.h"
#include "rules/message_layer.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"
#include "tests/harness/formula_log_folder.h"

namespace {

int unit_named(const char* name)
{
    for (int i = 0; i < gNumUnits; ++i) {
        if (std::strcmp(gUnitDataTable[i].name, name) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no unit " << name;
    return 0;
}

GameMessage chat_line(const char* text)
{
    GameMessage m = blank_game_message('K', NO_NOTHING);
    m.set_recipients(TO_ALL_MACHINES);
    ChatPayload p{};
    (void)std::snprintf(p.line, sizeof p.line, "%s", text);
    encode_payload(p, m);
    return m;
}

std::uint32_t rules_seed(TwoMachineGame& game, int machine)
{
    std::uint32_t seed = 0;
    game.on(machine, [&] { seed = get_rules_random_seed(); });
    return seed;
}

// The night row of the demo's turn-time table.
int night_time()
{
    for (int t = 0; t < gNumTurnTimes; ++t) {
        if (gTurnTimes[static_cast<std::size_t>(t)].night == 1) {
            return t;
        }
    }
    ADD_FAILURE() << "the demo has no night";
    return 0;
}

class DemoBattleOnTwoMachines : public GamePathFixture {
protected:
    void SetUp() override
    {
        GamePathFixture::SetUp();
        (void)std::snprintf(saved_second_, sizeof saved_second_, "%s", gSecondLocation);
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s/gamedata", IRONVALE_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(load_rule_tables(&error)) << error;
        ASSERT_TRUE(load_and_start_battle("ashford.nsc", &error)) << error;
        w1_ = unit_named("3rd Tallow Infantry");
        w2_ = unit_named("7th Tallow Infantry");
        w3_ = unit_named("12th Tallow Infantry");
        battery_ = unit_named("Harlan's Battery");
        coldbrook2_ = unit_named("2nd Coldbrook Infantry");
        coldbrook5_ = unit_named("5th Coldbrook Infantry");
        marren_ = unit_named("14th Marren Infantry");
        e1_ = unit_named("18th Harwick Volunteers");
        e2_ = unit_named("22nd Harwick Volunteers");
        e3_ = unit_named("31st Harwick Volunteers");

        // The first part of the first turn, as the changeover would leave
        // it, with two eastern regiments come over to the west bank in line
        // and a third out of sight down the river. Both machines start here.
        GameType = 6;
        play_level = 2;
        FOW = 1;
        LOS = 1;
        CurrentPlayer = 0;
        for (int i = 0; i < gNumUnits; ++i) {
            gUnitDataTable[i].move_points = unit_type(i).movement;
        }
        place(e1_, 1111, 1);
        place(e2_, 1113, 1);
        place(e3_, 1618, 0);
        update_all_hex_links();
        VOK_update_spotting_both_sides();
        // What each machine shows differs; it must not change the game.
        battle_view_hooks.VOK_is_unit_visible = [](int u) {
            return gUnitDataTable[u].side == LocalSide || gUnitDataTable[u].spotted ? 1 : 0;
        };
    }

    void TearDown() override
    {
        (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s", saved_second_);
        GamePathFixture::TearDown();
    }

    static void place(int unit, int hex, int formation)
    {
        UnitData& u = gUnitDataTable[unit];
        u.hex = hex;
        set_unit_xy_from_hex(unit);
        u.formation = formation;
    }

    // The western regiments (side 0, at machine 0, which moves) and the
    // eastern ones (side 1, at machine 1).
    int w1_ = 0, w2_ = 0, w3_ = 0, battery_ = 0, coldbrook2_ = 0, coldbrook5_ = 0, marren_ = 0;
    int e1_ = 0, e2_ = 0, e3_ = 0;

private:
    char saved_second_[BASE_PATH_LEN] = "";
};

TEST_F(DemoBattleOnTwoMachines, ScriptedMovesKeepBothMachinesAlike)
{
    const UnitData w2_start = gUnitDataTable[w2_];
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();

    EXPECT_EQ(game.play({
                  {0, make_formation_message(w1_, 1)},
                  {0, make_move_message(w3_, 1012, 0, 1)},  // beside the eastern line: into its zone
                  {0, make_move_message(w3_, 1011, 0, 1)},  // on from enemy to enemy: refused
                  {0, make_formation_message(w3_, 1)},      // into line where it stopped
                  {0, make_move_message(w2_, 1010, 0, 0)},  // held
              }),
              -1);
    game.on(0, [&] {
        EXPECT_EQ(gUnitDataTable[w1_].formation, 1);
        EXPECT_EQ(gUnitDataTable[w3_].hex, 1012);
        EXPECT_EQ(gUnitDataTable[w3_].formation, 1);
        EXPECT_EQ(gUnitDataTable[w3_].move_points, 2);  // 1 on the pike, 2 down the slope, 1 to form line
        EXPECT_EQ(gUnitDataTable[w2_].hex, 1010);
        EXPECT_EQ(undo_held_message(), 1);
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the undo must restore every byte
        EXPECT_EQ(std::memcmp(&gUnitDataTable[w2_], &w2_start, sizeof w2_start), 0);
    });
    EXPECT_EQ(game.digest(0), game.digest(1));  // as if the held move had never run
    // Held again, and sent on by a chat line, which draws nothing: the
    // generators of both machines end where the move's draws left them, so
    // it ran on both from the one stamp it was sent with.
    EXPECT_EQ(game.play({
                  {0, make_move_message(w2_, 1010, 0, 0)},
                  {0, chat_line("The 7th is over the crest.")},
              }),
              -1);
    EXPECT_EQ(rules_seed(game, 0), rules_seed(game, 1));

    EXPECT_EQ(game.play({
                  {0, make_formation_message(battery_, 1)},         // the guns limber up
                  {0, make_move_message(battery_, 810, 0, 1)},      // and join a regiment
                  {0, make_move_message(coldbrook2_, 810, 0, 1)},   // that hex is full
                  {0, make_move_message(coldbrook5_, 1414, 0, 1)},  // too far for its points
              }),
              -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&] {
            SCOPED_TRACE(m);
            EXPECT_EQ(gUnitDataTable[w2_].hex, 1010);
            EXPECT_EQ(gUnitDataTable[battery_].formation, 0);
            EXPECT_EQ(gUnitDataTable[battery_].hex, 810);
            EXPECT_EQ(gWorld[8][10].num_units, 2);
            EXPECT_EQ(gUnitDataTable[coldbrook2_].hex, 713);
            EXPECT_EQ(gUnitDataTable[coldbrook5_].hex, 814);
            EXPECT_EQ(gUnitDataTable[coldbrook5_].move_points, 6);
            EXPECT_EQ(gUnitDataTable[e3_].spotted, 0);
            currenttime = night_time();  // as the changeover would at dark
        });
    }

    EXPECT_EQ(game.play({
                  {0, make_move_message(marren_, 916, 0, 1)},   // by night
                  {0, make_move_message(marren_, 1117, 0, 0)},  // held; shows the hidden regiment
              }),
              -1);
    game.on(0, [&] {
        EXPECT_EQ(held_message_pending, 0);  // what it showed went on at once
        EXPECT_EQ(undo_held_message(), 0);
    });
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&] {
            SCOPED_TRACE(m);
            EXPECT_EQ(gUnitDataTable[marren_].morale_modifier, -32);
            EXPECT_NE(gUnitDataTable[marren_].hex, 1117);  // it stopped where it saw them
            EXPECT_NE(gUnitDataTable[marren_].hex, 916);
            EXPECT_EQ(gUnitDataTable[e3_].spotted, 1);
            EXPECT_EQ(gDroppedIncomingMessages, 0);
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1));
}

}  // namespace

// Every kind of attack, each from a regiment brought beside its target (the
// guns fire from where they stand): both machines resolve each the same way.
TEST_F(DemoBattleOnTwoMachines, EveryAttackKindKeepsBothMachinesAlike)
{
    const auto free_neighbour = [](int hex) {
        for (int dir = 0; dir < 6; ++dir) {
            const int n = get_neighbour_hex(hex, dir);
            int x = 0;
            int y = 0;
            split_hex_num(n, &x, &y);
            if (n >= 0 && is_world_xy(x, y) && gWorld[x][y].num_units == 0) {
                return n;
            }
        }
        ADD_FAILURE() << "no free hex beside " << hex;
        return hex;
    };
    // A melee or a charge is fought by a regiment without fire weapons: the
    // two that close in so carry the sabre of the western cavalry.
    for (const int u : {w1_, w2_}) {
        gUnitDataTable[u].weapon_id = 311;
    }
    link_table_ids();
    ASSERT_EQ(unit_weapon_range(w1_), 0);
    place(w3_, free_neighbour(1111), 1);
    update_all_hex_links();
    place(w1_, free_neighbour(1111), 1);
    update_all_hex_links();
    place(w2_, free_neighbour(1113), 1);
    update_all_hex_links();
    CurrentScenario.morale[0] = 500;
    const int spread[5] = {0, 0, 1, 0, 0};
    const int none[5] = {0, 0, 0, 0, 0};
    // Each machine's combat log, told apart by the side it plays.
    const FormulaLogFolder formula_log;
    static std::string logs[2];
    logs[0].clear();
    logs[1].clear();
    set_combat_log_tap([](const char* entry) { logs[LocalSide == 1 ? 1 : 0] += entry; });

    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    EXPECT_EQ(game.play({
                  {0, make_combat_message(battery_, 1111, ATTACK_FIRE, spread, 0)},
                  {0, make_combat_message(w3_, 1111, ATTACK_CLOSE_FIRE, none, 0)},
                  {0, make_combat_message(w1_, 1111, ATTACK_MELEE, none, 0)},
                  {0, make_combat_message(w2_, 1113, ATTACK_CHARGE, none, 2)},
              }),
              -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [&] {
            SCOPED_TRACE(m);
            EXPECT_EQ(combat_in_progress, 0);
            EXPECT_LT(gUnitDataTable[w2_].men, gUnitDataTable[w2_].men_start) << "the charge was fought";
        });
    }
    set_combat_log_tap(nullptr);
    // Both machines wrote the same log, and it is the kept one of this battle;
    // with IRONVALE_UPDATE_GOLDEN set the kept copy is written anew.
    EXPECT_FALSE(logs[1].empty());
    EXPECT_EQ(logs[0], logs[1]);
    const std::string path = std::string(IRONVALE_SOURCE_DIR) + "/tests/net/golden/demo_attacks.log";
    if (std::getenv("IRONVALE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << logs[0];
    }
    std::ifstream kept_file(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(kept_file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(kept.empty()) << "no kept log at " << path;
    EXPECT_EQ(logs[0], kept) << "the combat log of the demo's attacks changed";
}
