// The unit orders on the demo battle: what digging in, resting, rallying,
// boosting, moving an attachment and leaving the map do; the supply they
// take; the builders' layout; and the same messages carried out alike on two
// machines whose players see different things, the automatic rally sent once.
#include "rules/vok/unit_orders.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "platform/system_box.h"
#include "rules/battle_start.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "tests/rules/engineer_units.h"

namespace {

// What the handlers asked of this machine's screen.
struct ScreenLog {
    int sounds = 0;
    int marked_done = 0;
    int skips = 0;
    std::vector<int> selected;
};
ScreenLog g_screen;
int g_next_unit = -1;
int g_reforms = 0;

// Three side-0 infantry units of the demo battle, each with an Enfield rifle
// (full supply 40, cost 14 a man), where they may dig in and rest.
constexpr int kInfantry = 1;  // 679 men, effective strength 431
constexpr int kSecond = 2;
constexpr int kThird = 4;  // 457 men

class DemoBattle : public testing::Test {
protected:
    void SetUp() override
    {
        (void)std::snprintf(saved_path_, sizeof saved_path_, "%s", gGamePath);
        (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", IRONVALE_SOURCE_DIR "/gamedata");
        std::string error;
        ASSERT_TRUE(load_rule_tables(&error)) << error;
        load();
    }
    // The demo battle afresh, its first part: every unit on the map has its
    // allowance; this machine's screen sees every unit.
    void load()
    {
        std::string error;
        ASSERT_TRUE(load_and_start_battle("ashford.nsc", &error)) << error;
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].arrival_turn == 0) {
                gUnitDataTable[i].move_points = unit_type(i).movement;
            }
        }
        CurrentPlayer = 0;
        g_screen = {};
        g_next_unit = -1;
        g_reforms = 0;
        clear_system_box_script();
        battle_view_hooks.VOK_is_unit_visible = [](int) { return 1; };
        battle_view_hooks.play_unit_event_sound = [](int, int, int) { ++g_screen.sounds; };
        battle_view_hooks.select_unit_and_refresh = [](int, int u) { g_screen.selected.push_back(u); };
        battle_view_hooks.mark_unit_done = [](int) { ++g_screen.marked_done; };
        battle_view_hooks.skip_unit = [] { ++g_screen.skips; };
        battle_view_hooks.get_next_unit_to_move = [] { return g_next_unit; };
    }
    void TearDown() override { (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", saved_path_); }

    static UnitData& unit(int i) { return gUnitDataTable[i]; }

    static void carry_out(const GameMessage& m)
    {
        send_game_message(m);
        process_game_messages();
    }

    // Puts a unit into another hex and relists every hex's units.
    static void place(int u, int hex)
    {
        unit(u).hex = hex;
        set_unit_xy_from_hex(u);
        update_all_hex_links();
    }

    // Enemy units into empty neighbours of a unit.
    static void surround(int u, int enemies)
    {
        int enemy = 20;
        for (int d = 0; d < 6 && enemy < 20 + enemies; ++d) {
            const int hex = get_neighbour_hex(unit(u).hex, d);
            if (world_hex(hex)->num_units == 0) {
                place(enemy++, hex);
            }
        }
        ASSERT_EQ(count_adjacent_enemy_hexes(u), enemies);
    }

    // An empty hex of the map with the features where the unit may dig in.
    static int empty_hex_with(int u, int features)
    {
        for (int x = 1; x < gMapDesc.xsize - 1; ++x) {
            for (int y = 1; y < gMapDesc.ysize - 1; ++y) {
                const WorldHex& h = gWorld[x][y];
                if ((h.features & features) == features && h.num_units == 0 &&
                    get_terrain_effect(unit(u), h).value[TFX_MAY_DIG_IN] == 1) {
                    return h.hex_num;
                }
            }
        }
        ADD_FAILURE() << "no empty hex with " << features;
        return NO_NOTHING;
    }
    static std::vector<WorldHex> whole_map()
    {
        return {&gWorld[0][0], &gWorld[0][0] + static_cast<std::ptrdiff_t>(VOK_MAX_MAP_X) * VOK_MAX_MAP_Y};
    }

    // The unit of an id, wherever the table holds it now.
    static const UnitData& by_id(int id)
    {
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].id == id) {
                return gUnitDataTable[i];
            }
        }
        ADD_FAILURE() << "no unit " << id;
        return gUnitDataTable[0];
    }

private:
    char saved_path_[BASE_PATH_LEN] = "";
};

TEST_F(DemoBattle, SupplyCostAndNewSupplyByLevelSupplyAndEnemies)
{
    struct Case {
        const char* what;
        int supply;
        int level;
        int enemies;
        int moved;
        int cost;
        int new_supply;
    };
    // cost = supply added x 14 x 431 / 40, cut toward zero.
    const Case cases[] = {
        {"full supply adds 2", 38, SUPPLY_FULL, 0, 0, 301, 40},
        {"over supply below full counts as full", 38, SUPPLY_OVER, 0, 0, 301, 40},
        {"over supply at full adds 2 more", 40, SUPPLY_OVER, 0, 0, 301, 42},
        {"half supply", 10, SUPPLY_HALF, 0, 0, 1508, 20},
        {"quarter supply already reached", 10, SUPPLY_QUARTER, 0, 0, 0, 10},
        {"quarter supply", 5, SUPPLY_QUARTER, 0, 0, 754, 10},
        {"no supply", 10, SUPPLY_NONE, 0, 0, 0, 10},
        {"well supplied unit takes nothing", 42, SUPPLY_FULL, 0, 0, 0, 42},
        {"two enemies hold full down to half", 10, SUPPLY_FULL, 2, 0, 1508, 20},
        {"three enemies let nothing through", 10, SUPPLY_FULL, 3, 0, 0, 10},
        {"a unit that moved takes nothing", 10, SUPPLY_FULL, 0, 1, 0, 10},
    };
    for (const Case& c : cases) {
        load();
        unit(kInfantry).supply = c.supply;
        unit(kInfantry).move_points -= c.moved;
        surround(kInfantry, c.enemies);
        EXPECT_EQ(VOK_resupply_cost(kInfantry, c.level), c.cost) << c.what;
        VOK_set_new_supply(kInfantry, c.level);
        EXPECT_EQ(unit(kInfantry).supply, c.new_supply) << c.what;
    }

    // Every unit of the side to move, and the payment from its supply points.
    load();
    unit(kInfantry).supply = 38;
    unit(kThird).supply = 38;  // 2 x 14 x 290 / 40 = 203
    unit(22).supply = 0;       // the other side's
    EXPECT_EQ(VOK_resupply_cost(-1, SUPPLY_FULL), 301 + 203);
    EXPECT_EQ(VOK_apply_resupply(kInfantry, SUPPLY_FULL), 301);
    EXPECT_EQ(CurrentScenario.supply[0], 600 - 301);
    EXPECT_EQ(VOK_apply_resupply(kThird, SUPPLY_NONE), 0);
    EXPECT_EQ(unit(kThird).supply, 38);
}

TEST_F(DemoBattle, DiggingInTakesSupplyRecoversAndSpendsThePoints)
{
    UnitData& u = unit(kInfantry);
    u.supply = 38;
    u.organization = 40;
    u.health = 40;
    const int modifier = u.morale_modifier;
    carry_out(make_dig_in_message(kInfantry, SUPPLY_FULL, 0, 1));
    EXPECT_EQ(u.dug_in, 1);
    EXPECT_EQ(u.supply, 40);
    EXPECT_EQ(CurrentScenario.supply[0], 600 - 143);  // 2 x 14 x 205 / 40: worn down, the strength is 205
    EXPECT_EQ(u.move_points, 0);
    EXPECT_GT(u.organization + u.health, 80);
    EXPECT_GT(u.morale_modifier, modifier);  // the dug-in event
    EXPECT_EQ(g_screen.sounds, 1);
    EXPECT_EQ(g_screen.marked_done, 1);
    EXPECT_EQ(g_screen.skips, 1);
    EXPECT_EQ(gActionRunning, 0);

    // Refused at carrying-out time: already dug in, or moved already. Only
    // the closing step runs: a unit that can still step keeps its points.
    struct Refusal {
        const char* what;
        int unit;
        void (*prepare)(UnitData&);
    };
    const Refusal refusals[] = {
        {"dug in already", kInfantry, [](UnitData& v) { v.move_points = 6; }},
        {"moved", kSecond, [](UnitData& v) { v.move_points = 4; }},
        {"in flight", kSecond, [](UnitData& v) { v.state = UNIT_ROUTED; }},
    };
    for (const Refusal& r : refusals) {
        load();
        unit(kInfantry).dug_in = 1;
        r.prepare(unit(r.unit));
        const UnitData before = unit(r.unit);
        carry_out(make_dig_in_message(r.unit, SUPPLY_FULL, 0, 1));
        EXPECT_EQ(unit(r.unit).dug_in, before.dug_in) << r.what;
        EXPECT_EQ(unit(r.unit).move_points, before.move_points) << r.what;
        EXPECT_EQ(unit(r.unit).organization, before.organization) << r.what;
        EXPECT_EQ(CurrentScenario.supply[0], 600) << r.what;
        EXPECT_EQ(g_screen.sounds, 0) << r.what;
    }
}

TEST_F(DemoBattle, RestRecoversAndAQuietRestLeavesTheSelectionAlone)
{
    UnitData& u = unit(kThird);
    u.supply = 30;
    u.health = 50;
    CurrentUnit = kSecond;
    carry_out(make_rest_message(kThird, SUPPLY_FULL, 0, 1));
    EXPECT_EQ(u.supply, 40);
    EXPECT_EQ(u.move_points, 0);
    EXPECT_EQ(u.dug_in, 0);
    EXPECT_GE(u.health, 50);
    EXPECT_EQ(g_screen.sounds, 1);
    EXPECT_EQ(g_screen.selected, std::vector<int>{kThird});
    EXPECT_EQ(g_screen.marked_done, 1);
    EXPECT_EQ(CurrentUnit, kSecond);  // the selection before the rest

    // The end of turn's resupply: no sound, nothing selected or marked done.
    load();
    carry_out(make_rest_message(kThird, SUPPLY_NONE, 1, 1));
    EXPECT_EQ(unit(kThird).move_points, 0);
    EXPECT_EQ(g_screen.sounds, 0);
    EXPECT_TRUE(g_screen.selected.empty());
    EXPECT_EQ(g_screen.marked_done, 0);

    // A unit of the side not to move rests, but its action is not closed here.
    load();
    carry_out(make_rest_message(23, SUPPLY_NONE, 0, 1));
    EXPECT_EQ(unit(23).move_points, 0);
    EXPECT_EQ(g_screen.marked_done, 0);

    // A unit that moved may not rest.
    load();
    unit(kThird).move_points = 5;
    const std::uint64_t before = digest_vok_tables();
    carry_out(make_rest_message(kThird, SUPPLY_FULL, 0, 1));
    EXPECT_EQ(digest_vok_tables(), before);
}

TEST_F(DemoBattle, RallyAndBoostPayArmyMoralePointsByMenAndSteps)
{
    struct Case {
        const char* what;
        char letter;
        int men;
        int steps;
        int modifier_before;
        int cost;
        int modifier_after;
        int state_after;
    };
    const Case cases[] = {
        {"rally of 2 steps by 455 men", 'Y', 455, 2, 0, 91, 8, UNIT_GOOD_ORDER},
        {"automatic rally costs nothing", 'Y', 455, 0, 0, 0, 0, UNIT_GOOD_ORDER},
        {"boost of 1 step by 9 men", 'B', 9, 1, 0, 0, 4, UNIT_ROUTED},
        {"boost of 5 steps by 457 men", 'B', 457, 5, 0, 228, 20, UNIT_ROUTED},
        {"the modifier stops at its limit", 'Y', 100, 5, 95, 50, 100, UNIT_GOOD_ORDER},
    };
    for (const Case& c : cases) {
        load();
        CurrentScenario.morale[0] = 500;
        UnitData& u = unit(kThird);
        u.men = c.men;
        u.state = UNIT_ROUTED;
        u.retreat_mode = 2;
        u.morale_modifier = c.modifier_before;
        carry_out(c.letter == 'Y' ? make_reform_message(kThird, c.steps, 1)
                                  : make_morale_boost_message(kThird, c.steps, 1));
        EXPECT_EQ(CurrentScenario.morale[0], 500 - c.cost) << c.what;
        EXPECT_EQ(u.morale_modifier, c.modifier_after) << c.what;
        EXPECT_EQ(u.state, c.state_after) << c.what;
        EXPECT_EQ(u.retreat_mode, c.letter == 'Y' ? 0 : 2) << c.what;
        EXPECT_EQ(u.move_points, 0) << c.what;
        EXPECT_EQ(CurrentUnit, kThird) << c.what;
        EXPECT_EQ(CurrentHex, u.hex) << c.what;
        const auto& boxes = shown_system_boxes();
        if (c.letter == 'Y') {
            ASSERT_EQ(boxes.size(), 1U) << c.what;
            EXPECT_EQ(boxes[0].caption, "Out of Flee");
            EXPECT_EQ(boxes[0].text, std::string("To the flag, boys!\nShow them what you are made of !\n\n") + u.name +
                                         " has rallied and will reform.");
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
    }
}

TEST_F(DemoBattle, AttachmentMovesToTheGainingUnit)
{
    // The brigade commander (organisation 7) goes from unit 3 to unit 5.
    const int org = 7;
    const int leader = gOrgTable[org].leader_addr;
    ASSERT_EQ(unit(3).attached_addr, org);
    carry_out(make_attach_message(3, 5, org, 0));
    EXPECT_EQ(unit(3).attached_id, NO_NOTHING);
    EXPECT_EQ(unit(3).attached_addr, NO_NOTHING);
    EXPECT_EQ(unit(5).attached_id, gOrgTable[org].id);
    EXPECT_EQ(unit(5).attached_addr, org);
    EXPECT_EQ(gOrgTable[org].unit_addr, 5);
    EXPECT_EQ(gLeaderTable[leader].commands_attached, 1);
    EXPECT_EQ(g_screen.selected, std::vector<int>{5});
    EXPECT_EQ(held_message_pending, 1);  // open to undo until the next message
}

TEST_F(DemoBattle, ExitBooksTheHexsPointsAndSelectsTheNextUnit)
{
    const int leaving = 8;
    const int id_after = unit(leaving + 1).id;
    WorldHex& exit_hex = gWorld[unit(leaving).arrx][unit(leaving).arry];
    exit_hex.victory_points[0] = 25;
    exit_hex.victory_points[1] = 70;
    const int vp = CurrentScenario.VP[0];
    const int stats = gBattleStats.victory_pts[0];
    const int units = gNumUnits;
    g_next_unit = leaving + 1;
    carry_out(make_unit_exit_message(leaving, 1));
    EXPECT_EQ(gNumUnits, units - 1);
    EXPECT_EQ(unit(leaving).id, id_after);
    EXPECT_EQ(exit_hex.num_units, 0);
    EXPECT_EQ(CurrentScenario.VP[0], vp + 25);
    EXPECT_EQ(gBattleStats.victory_pts[0], stats + 25);
    EXPECT_EQ(CurrentScenario.VP[1], 0);
    EXPECT_EQ(g_screen.selected, std::vector<int>{leaving});  // the next unit, one place lower now

    // A next unit ahead of it keeps its place.
    load();
    g_next_unit = 3;
    carry_out(make_unit_exit_message(leaving, 1));
    EXPECT_EQ(g_screen.selected, std::vector<int>{3});

    // The last unit that could move: nothing is selected.
    load();
    g_next_unit = leaving;
    carry_out(make_unit_exit_message(leaving, 1));
    EXPECT_TRUE(g_screen.selected.empty());
    EXPECT_EQ(CurrentUnit, -1);
}

TEST_F(DemoBattle, EngineersWorkIsOfferedByItsTrialAndTheUnitsPoints)
{
    make_engineers(kInfantry);
    const int allowance = unit_type(kInfantry).movement;
    struct Case {
        const char* what;
        void (*prepare)(UnitData&);
        int allowed;
    } cases[] = {
        {"points equal to the allowance", [](UnitData&) {}, 1},
        {"one point spent", [](UnitData& v) { --v.move_points; }, 0},
        {"no points", [](UnitData& v) { v.move_points = 0; }, 0},
        {"dug in", [](UnitData& v) { v.dug_in = 1; }, 0},
        {"in flight", [](UnitData& v) { v.state = UNIT_ROUTED; }, 0},
        {"editor", [](UnitData&) { gEditMode = 1; }, 0},
        {"ground forbids digging in",
         [](UnitData&) {
             for (auto& terrain : gTerrFX) {
                 for (auto& formation : terrain[ENGINEER_UNIT_CLASS]) {
                     formation.value[TFX_MAY_DIG_IN] = 0;
                 }
             }
         },
         0},
        {"no ground takes an abatis",
         [](UnitData&) {
             std::erase_if(gTransFX, [](const TransFXEntry& e) { return (e.feature_set & 524288) != 0; });
             gNumTransFX = static_cast<int>(gTransFX.size());
         },
         0},
    };
    for (const Case& c : cases) {
        load();
        make_engineers(kInfantry);
        ASSERT_EQ(unit(kInfantry).move_points, allowance);
        c.prepare(unit(kInfantry));
        const auto before = whole_map();
        EXPECT_EQ(VOK_is_engineer_work_allowed(kInfantry), c.allowed) << c.what;
        EXPECT_EQ(VOK_is_dig_in_allowed(kInfantry), c.allowed) << c.what;
        EXPECT_EQ(VOK_can_unit_dig_in(kInfantry), c.allowed) << c.what;
        EXPECT_EQ(VOK_can_engineers_work(kInfantry), c.allowed) << c.what;
        // The trial never writes the map.
        EXPECT_EQ(std::memcmp(before.data(), &gWorld[0][0], before.size() * sizeof(WorldHex)), 0) << c.what;
        gEditMode = 0;
    }
    // Other units never take the engineers' check.
    load();
    EXPECT_EQ(VOK_can_engineers_work(kSecond), 0);
    EXPECT_EQ(VOK_can_unit_dig_in(kSecond), 1);
}

TEST_F(DemoBattle, EngineersBuildAnAbatisAndLayABridgeThatUsesThemUp)
{
    make_engineers(kInfantry);
    const WorldHex& own = *world_hex(unit(kInfantry).hex);
    ASSERT_FALSE(own.features & 524288);
    carry_out(make_dig_in_message(kInfantry, 0, 1, 1));
    EXPECT_TRUE(own.features & 524288);
    EXPECT_EQ(unit(kInfantry).move_points, 0);
    EXPECT_EQ(unit(kInfantry).dug_in, 0);
    EXPECT_EQ(g_screen.sounds, 1);
    EXPECT_EQ(g_screen.marked_done, 1);
    EXPECT_EQ(gActionRunning, 0);

    // A dig-in message whose flag does not fit the unit does nothing.
    load();
    make_engineers(kInfantry);
    const auto before = whole_map();
    carry_out(make_dig_in_message(kInfantry, SUPPLY_FULL, 0, 1));
    carry_out(make_dig_in_message(kSecond, 0, 1, 1));
    EXPECT_EQ(std::memcmp(before.data(), &gWorld[0][0], before.size() * sizeof(WorldHex)), 0);
    EXPECT_EQ(unit(kInfantry).dug_in, 0);
    EXPECT_EQ(unit(kSecond).dug_in, 0);

    // On a pontoon site the engineers become the bridge: the unit is removed
    // and the next unit of the rebuilt list is the current one; the removed
    // index is never marked.
    load();
    make_engineers(kInfantry);
    const int site = empty_hex_with(kInfantry, 64);
    ASSERT_NE(site, NO_NOTHING);
    place(kInfantry, site);
    const int id = unit(kInfantry).id;
    const int units = gNumUnits;
    static int rebuilt = 0;
    rebuilt = 0;
    battle_view_hooks.build_units_to_move_list = [](int) { ++rebuilt; };
    g_next_unit = kSecond;  // chosen before the removal, one place lower after it
    carry_out(make_dig_in_message(kInfantry, 0, 1, 1));
    EXPECT_EQ(gNumUnits, units - 1);
    EXPECT_TRUE(world_hex(site)->features & 8192);
    EXPECT_EQ(world_hex(site)->num_units, 0);
    for (int i = 0; i < gNumUnits; ++i) {
        EXPECT_NE(gUnitDataTable[i].id, id);
    }
    EXPECT_GE(rebuilt, 1);
    EXPECT_EQ(CurrentUnit, kSecond - 1);
    EXPECT_EQ(g_screen.selected.back(), kSecond - 1);
    EXPECT_EQ(g_screen.marked_done, 0);
    EXPECT_EQ(gActionRunning, 0);
}

// With the checks before them bypassed, the handlers still refuse an order
// they cannot carry out: no assertion, no fatal box, the game as it was.
TEST_F(DemoBattle, HandlersRefuseWhatTheyCannotCarryOutWithTheChecksBypassed)
{
    const auto with = [](GameMessage m, int offset, int value) {
        m.set_int(offset, value);
        return m;
    };
    const int fire[5] = {0, 0, 0, 0, 0};
    const int gone = gNumUnits + 5;
    const struct {
        const char* what;
        GameMessage m;
    } cases[] = {
        {"a move off the map", make_move_message(kInfantry, 9999, MOVE_PLAIN, 1)},
        {"a move to a hex beyond the table", make_move_message(kInfantry, 150000, MOVE_PLAIN, 1)},
        {"a move to a negative hex", make_move_message(kInfantry, -5, MOVE_PLAIN, 1)},
        {"a move of a unit not in the table", make_move_message(gone, 1010, MOVE_PLAIN, 1)},
        {"a formation change of a unit not in the table", make_formation_message(-1, 1)},
        {"an attack by a unit not in the table", make_combat_message(gone, 1010, ATTACK_FIRE, fire, 0)},
        {"an attack on a hex off the map", make_combat_message(kInfantry, 9999, ATTACK_CLOSE_FIRE, fire, 0)},
        {"an attack of no kind", make_combat_message(kInfantry, 1010, 7, fire, 0)},
        {"a charge with steps no side buys", make_combat_message(kInfantry, 1010, ATTACK_CHARGE, fire, -40)},
        {"a dig in of a unit not in the table", make_dig_in_message(-1, SUPPLY_FULL, 0, 1)},
        {"a rest of a unit not in the table", make_rest_message(gone, SUPPLY_FULL, 0, 1)},
        {"a rally of a unit not in the table", make_reform_message(-3, 1, 1)},
        {"a rally of steps no side buys", with(make_reform_message(kInfantry, 1, 1), 16, -50)},
        {"a boost of a unit not in the table", make_morale_boost_message(gone, 5, 1)},
        {"an attachment from a unit not in the table", make_attach_message(gone, kInfantry, 0, 1)},
        {"an attachment of an organisation not in the table", make_attach_message(kSecond, kInfantry, 99999, 1)},
        {"an exit of a unit not in the table", make_unit_exit_message(-1, 1)},
    };
    const std::uint64_t before = game_state_digest();
    const std::vector<std::uint64_t> blocks = game_state_block_digests();
    const int place = gMessageSequence;
    for (const auto& c : cases) {
        GameMessage m = c.m;
        m.bytes[2] = GAME_MESSAGE_MARK;
        m.set_wire_size(get_message_wire_size(m.type()));
        // Straight into this machine's queue, past the check of incoming messages.
        deliver_message_to_player(m, get_my_player_number());
        process_game_messages();
        EXPECT_TRUE(shown_system_boxes().empty()) << c.what << ": " << shown_system_boxes().front().text;
        // At one machine the order took its place in the game's sequence before
        // its handler refused it; that place is the layer's, not the battle's.
        gMessageSequence = place;
        EXPECT_EQ(game_state_digest(), before) << c.what << ": " << game_state_differences(blocks);
        EXPECT_EQ(gActionRunning, 0) << c.what;
        EXPECT_EQ(combat_in_progress, 0) << c.what;
        clear_system_box_script();
    }
}

TEST(UnitOrderBuilders, FillTheLayoutOfTheirType)
{
    const int fire[5] = {50, 51, 52, 53, 54};
    struct Case {
        GameMessage m;
        char letter;
        int unit;
        int recipients;
        std::vector<int> payload;  // ints from byte 12
    };
    const Case cases[] = {
        {make_dig_in_message(7, 1041, 0, 1), 'D', 7, TO_ALL_MACHINES, {7, 1041, 0}},
        {make_dig_in_message(7, 0, 1, 0), 'D', 7, TO_THIS_MACHINE, {7, 0, 1}},
        {make_rest_message(8, 1044, 1, 1), 'R', 8, TO_ALL_MACHINES, {8, 1044, 1}},
        {make_reform_message(9, 3, 1), 'Y', 9, TO_ALL_MACHINES, {9, 3, 0}},
        {make_morale_boost_message(9, 5, 0), 'B', 9, TO_THIS_MACHINE, {9, 5, 0}},
        {make_attach_message(3, 5, 7, 0), 'C', 5, TO_THIS_MACHINE, {3, 5, 7}},
        {make_unit_exit_message(4, 1), 'E', 4, TO_ALL_MACHINES, {4, 0}},
        {make_combat_message(6, 1203, ATTACK_CHARGE, fire, 2),
         'A',
         0,
         TO_ALL_MACHINES,
         {6, 1203, ATTACK_CHARGE, 51, 52, 50, 53, 54, 2}},
        {make_no_action_message(), 'N', NO_NOTHING, TO_ALL_MACHINES, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.type(), c.letter);
        EXPECT_EQ(c.m.unit(), c.unit) << c.letter;
        EXPECT_EQ(c.m.recipients(), c.recipients) << c.letter;
        for (std::size_t i = 0; i < c.payload.size(); ++i) {
            EXPECT_EQ(c.m.get_int(12 + 4 * static_cast<int>(i)), c.payload[i]) << c.letter << " int " << i;
        }
    }
}

// Two machines of one game; side 0 plays at machine 0, side 1 at machine 1,
// whose player sees only his own units.
class TwoMachineDemo : public DemoBattle {
protected:
    void SetUp() override
    {
        DemoBattle::SetUp();
        FOW = 1;
        GameType = 6;
        battle_view_hooks.VOK_is_unit_visible = [](int u) { return gUnitDataTable[u].side == LocalSide ? 1 : 0; };
    }
};

TEST_F(TwoMachineDemo, EveryOrderIsCarriedOutAlikeOnBothMachines)
{
    unit(kInfantry).supply = 38;
    unit(kThird).supply = 40;
    unit(6).state = UNIT_ROUTED;
    unit(6).retreat_mode = 2;
    unit(7).state = UNIT_ROUTED;
    unit(25).state = UNIT_ROUTED;
    // Unit 9 stands on an exit hex of its side.
    gWorld[unit(9).arrx][unit(9).arry].victory_points[0] = 25;
    gWorld[unit(9).arrx][unit(9).arry].supply_source[0] = 1;
    CurrentScenario.morale[0] = 400;
    CurrentScenario.morale[1] = 400;
    const int exit_id = unit(9).id;

    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    // Side 0's part, its orders from machine 0.
    EXPECT_EQ(game.play({
                  {0, make_dig_in_message(kInfantry, SUPPLY_FULL, 0, 1)},
                  {0, make_dig_in_message(kSecond, SUPPLY_HALF, 0, 1)},
                  {0, make_rest_message(kThird, SUPPLY_OVER, 0, 1)},
                  {0, make_rest_message(5, SUPPLY_NONE, 1, 1)},
                  {0, make_reform_message(6, 2, 1)},
                  {0, make_morale_boost_message(7, 5, 1)},
                  {0, make_attach_message(3, 5, 7, 0)},  // held for undo
                  {0, make_unit_exit_message(9, 1)},
              }),
              -1);
    // Side 1's part, as the changeover starts it, its orders from machine 1.
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            CurrentPlayer = 1;
            BattlePhase = PHASE_SECOND_PART;
            AutoPlay = m == 1 ? 0 : 1;
        });
    }
    EXPECT_EQ(game.play({
                  {1, make_reform_message(24, 3, 1)},
                  {1, make_rest_message(25, SUPPLY_NONE, 0, 1)},
              }),
              -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m, exit_id] {
            EXPECT_EQ(by_id(2).dug_in, 1) << m;
            EXPECT_EQ(by_id(2).supply, 40) << m;
            EXPECT_EQ(by_id(3).dug_in, 1) << m;
            EXPECT_EQ(by_id(5).supply, 42) << m;
            EXPECT_EQ(by_id(6).move_points, 0) << m;
            EXPECT_EQ(by_id(7).state, UNIT_GOOD_ORDER) << m;
            EXPECT_EQ(by_id(8).state, UNIT_ROUTED) << m;
            EXPECT_EQ(by_id(8).morale_modifier, 20) << m;  // five steps of 4
            EXPECT_EQ(by_id(6).attached_id, 5111) << m;
            EXPECT_EQ(by_id(26).state, UNIT_GOOD_ORDER) << m;
            EXPECT_EQ(by_id(27).move_points, 0) << m;
            EXPECT_EQ(CurrentScenario.morale[1], 400 - 716 * 3 / 10) << m;
            EXPECT_EQ(gNumUnits, 39) << m;
            for (int i = 0; i < gNumUnits; ++i) {
                EXPECT_NE(unit(i).id, exit_id) << m;
            }
            EXPECT_EQ(CurrentScenario.VP[0], 25) << m;
            EXPECT_EQ(held_message_pending, 0) << m;
        });
    }
}

// The points the computer fixed for a move come with the move's message, so
// the machine where the computer does not play gives the unit the same
// budget as the one where it does.
TEST_F(TwoMachineDemo, AComputersMoveBudgetIsGivenOnBothMachines)
{
    CurrentPlayer = 0;
    unit(kInfantry).move_points = 30;
    int dest = unit(kInfantry).hex;
    for (int step = 0; step < 4; ++step) {
        int next = -1;
        for (int d = 0; d < 6 && next < 0; ++d) {
            const int hex = get_neighbour_hex(dest, d);
            if (hex >= 0 && world_hex(hex) && world_hex(hex)->num_units == 0 && hex != unit(kInfantry).hex) {
                next = hex;
            }
        }
        ASSERT_GE(next, 0);
        dest = next;
    }
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    EXPECT_EQ(game.play({{0, make_move_message(kInfantry, dest, MOVE_PLAIN, 1, 0, 3)}}), -1) << game.differences();
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] {
            EXPECT_LE(unit(kInfantry).move_points, 3) << m << ": the budget, not the unit's 30";
            EXPECT_EQ(gPendingMoveBudget, -1) << m;
        });
    }
}

TEST_F(TwoMachineDemo, AutomaticRallyIsSentOnceFromTheMachineOfItsSide)
{
    const int routed = 22;  // side 1
    unit(routed).state = UNIT_ROUTED;
    unit(routed).morale = 99;
    gMessageHandlers.reform = [](const ReformPayload& p) {
        ++g_reforms;
        handle_reform_message(p);
    };
    CurrentPlayer = 1;
    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    // The start of side 1's part runs the flight of its routed units, and
    // with it the automatic rally, on both machines alike.
    for (int m = 0; m < 2; ++m) {
        game.on(m, [] { EXPECT_NE(VOK_rally_unit_with_morale_points(routed, 1), 0); });
    }
    game.settle();
    EXPECT_EQ(g_reforms, 2);  // once on each machine
    EXPECT_EQ(game.digest(0), game.digest(1));
    game.on(0, [] { EXPECT_EQ(unit(routed).state, UNIT_GOOD_ORDER); });
}

TEST_F(TwoMachineDemo, EngineersWorksAndTheBarsOrdersKeepBothMachinesAlike)
{
    make_engineers(kInfantry);
    make_engineers(kSecond);
    const int site = empty_hex_with(kSecond, 64);
    ASSERT_NE(site, NO_NOTHING);
    place(kSecond, site);
    const int abatis_hex = unit(kInfantry).hex;
    const int bridge_id = unit(kSecond).id;

    TwoMachineGame game;
    game.seat_each_side_at_its_machine();
    const std::vector<ScriptStep> script = {
        {0, make_dig_in_message(kInfantry, 0, 1, 1)},
        {0, make_dig_in_message(kSecond, 0, 1, 1)},
        {0, make_dig_in_message(kThird - 1, SUPPLY_FULL, 0, 1)},  // kThird, one place lower now
        {0, make_formation_message(5, 1)},
        {1, make_rest_message(26, SUPPLY_NONE, 0, 1)},  // refused alike: side 1 waits for its part
    };
    EXPECT_EQ(game.play(script), -1);
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m, site, abatis_hex, bridge_id] {
            EXPECT_EQ(unit(26).move_points, unit_type(26).movement) << m;
            EXPECT_TRUE(world_hex(abatis_hex)->features & 524288) << m;
            EXPECT_TRUE(world_hex(site)->features & 8192) << m;
            for (int i = 0; i < gNumUnits; ++i) {
                EXPECT_NE(gUnitDataTable[i].id, bridge_id) << m;
            }
            EXPECT_EQ(unit(kThird - 1).dug_in, 1) << m;
        });
    }
}

}  // namespace
