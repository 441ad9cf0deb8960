// Retreats, surrenders and desertions after a combat, the flight of routed
// units, the attacker's return to a hex and the retreat toward the corps.
#include "rules/vok/retreat.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/hooks.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/command_range.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "tests/rules/vok/vok_formula_fixture.h"

namespace {

using Clip = std::tuple<int, int, int>;  // unit, hex, key
std::vector<Clip> g_clips;

constexpr int kDown = 3;  // the direction straight down a column

class Retreat : public VokFormulaTest {
protected:
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        terrain(TFX_FLEE_COST, 1);
        g_clips.clear();
        battle_view_hooks.queue_combat_video_clip = [](int unit, int hex, int key) {
            g_clips.emplace_back(unit, hex, key);
        };
    }

    // A unit of the side at the hex, with a weapon whose losses can be booked.
    int at(int hex, int side)
    {
        const int u = add({.x = hex / 100, .y = hex % 100, .side = side});
        weapon(u).full_supply = 40;
        weapon(u).cost_per_man = 4;
        weapon(u).value = 3;
        return u;
    }
    int routed_at(int hex, int side)
    {
        const int u = at(hex, side);
        unit(u).state = UNIT_ROUTED;
        return u;
    }

    // The combat in progress: one attacker, one defender.
    static void fight(int attacker, int defender)
    {
        gAttack = AttackRecord{};
        gAttack.attacker_num[0] = attacker;
        gAttack.attacker_num[1] = -1;
        gAttack.defender_num[0] = defender;
        gAttack.defender_num[1] = -1;
        gAttack.attacker_hex = unit(attacker).hex;
        gAttack.defender_hex = unit(defender).hex;
        gAttack.num_attackers = gAttack.num_defenders = 1;
        combat_in_progress = 1;
    }

    // The regiment's division headquarters at the hex: its senior commander.
    int commander_at(int hex, int regiment)
    {
        for (int level : {DIVISION, REGIMENT}) {
            map_tables::add_org(10 + level).org_level = level;
        }
        gOrgTable[gNumOrgs - 1].division_id = 10 + DIVISION;
        const int k = at(hex, unit(regiment).side);
        unit(k).attached_id = 10 + DIVISION;
        unit(regiment).org_id = 10 + REGIMENT;
        link_table_ids();
        return k;
    }

    static void supply_source(int hex, int side) { gWorld[hex / 100][hex % 100].supply_source[side] = 1; }

    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> texts;
        for (const ShownSystemBox& b : shown_system_boxes()) {
            texts.push_back(b.text);
        }
        return texts;
    }
    static bool shown(const std::string& text)
    {
        for (const std::string& t : box_texts()) {
            if (t == text) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Retreat, DefenderFallsBackStraightAwayAndLeavesItsCartridges)
{
    const int attacker = at(504, 0);
    const int defender = at(505, 1);
    unit(defender).attacked_from[0] = 1;
    unit(defender).dug_in = 1;
    fight(attacker, defender);
    EXPECT_EQ(VOK_check_morale_after_melee(defender, 0, 1), 0);

    EXPECT_EQ(unit(defender).hex, get_neighbour_hex(505, kDown));
    EXPECT_EQ(gWorld[5][5].num_units, 0);
    EXPECT_EQ(unit(defender).attacked_from[0], 0);
    EXPECT_EQ(unit(defender).dug_in, 0);
    EXPECT_EQ(unit(defender).state, UNIT_GOOD_ORDER);
    EXPECT_EQ(unit(defender).supply, 38);
    EXPECT_EQ(gBattleStats.supply_captured[0], 4 * 500 * 2 / 40);  // the attacker's side takes it
    EXPECT_EQ(gCombatReport.supply_captured[0], 100);
    EXPECT_EQ(g_clips, (std::vector<Clip>{{defender, 505, CLIP_FELL_BACK}}));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Sir, the defender's men have given up their ground."});
    EXPECT_EQ(get_retreating_unit(), defender) << "the unit that gave way, for the global morale effect";

    // Fire into a hex of one's own side books nothing; a low supply goes whole.
    g_friendly_fire = 1;
    unit(defender).supply = 2;
    gAttack.defender_hex = unit(defender).hex;
    VOK_check_morale_after_melee(defender, 0, 1);
    EXPECT_EQ(unit(defender).supply, 0);
    EXPECT_EQ(gBattleStats.supply_captured[0], 100);
}

// Every neighbour held: next to the attacker the men surrender, under fire
// from afar they desert. Either way the unit stays in the table until the
// combat is over.
TEST_F(Retreat, DefenderWithEveryNeighbourBlockedSurrendersOrDeserts)
{
    const struct {
        bool adjacent;
        const char* text;
        int surrendered, deserted, weapons;
    } cases[] = {
        {true, "The brigade had no choice but to surrender.", 500, 0, 3 * (500 / 2)},
        {false, "That unit's men could not take any more.\nThey have all deserted.", 0, 500, 3 * (500 / 8)},
    };
    for (const auto& c : cases) {
        SetUp();
        clear_system_box_script();
        gBattleStats = BattleStats{};
        const int defender = at(1010, 1);
        for (int d = 0; d < 6; ++d) {
            if (!c.adjacent || d != 0) {
                at(get_neighbour_hex(1010, d), 0);
            }
        }
        const int attacker = at(c.adjacent ? get_neighbour_hex(1010, 0) : 1006, 0);
        const int units = gNumUnits;
        fight(attacker, defender);
        VOK_check_morale_after_melee(defender, 0, 1);

        EXPECT_EQ(unit(defender).state, UNIT_LEAVING) << c.text;
        EXPECT_EQ(unit(defender).hex, OFF_MAP_HEX);
        EXPECT_EQ(gWorld[10][10].num_units, 0);
        EXPECT_EQ(gNumUnits, units);
        EXPECT_EQ(gAttack.defender_result[0], COMBAT_RESULT_LOST);
        EXPECT_EQ(gBattleStats.men_surrendered[1], c.surrendered);
        EXPECT_EQ(gBattleStats.men_deserted[1], c.deserted);
        EXPECT_EQ(gBattleStats.weapons_captured[0], c.weapons);
        EXPECT_EQ(gBattleStats.supply_captured[0], 4 * 500 * 40 / 40);
        EXPECT_EQ(box_texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(g_clips, (std::vector<Clip>{{defender, 1010, CLIP_SURRENDERED},
                                              {attacker, unit(attacker).hex, CLIP_TOOK_THE_SURRENDER}}));
    }
}

TEST_F(Retreat, FlightRunsTowardTheCorpsUntilItStandsBesideIt)
{
    const int u = routed_at(505, 0);
    const int corps = commander_at(515, u);
    ASSERT_EQ(get_senior_commander_unit(u), corps);
    // Two thirds of 6 points a flight (4, of which the last 1 is lost), down
    // the column to the hex above the commander.
    const int expected[] = {508, 511, 514};
    for (const int hex : expected) {
        EXPECT_EQ(VOK_move_unit_away_from_enemy(u, 0), 1);
        EXPECT_EQ(unit(u).hex, hex);
        EXPECT_EQ(unit(u).supply, 40);  // no combat: no cartridges lost
        EXPECT_EQ(CurrentUnit, u);
    }
    // Beside the commander: the next flight heads for the supply train.
    EXPECT_EQ(unit(u).retreat_mode, 2);
    EXPECT_EQ(unit(u).retreat_hex, NO_NOTHING);
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(Retreat, FlightToTheNearestSupplySourceEndsTheUnitsBattle)
{
    supply_source(1505, 0);  // ten hexes away
    supply_source(512, 0);   // seven
    supply_source(507, 1);   // the other side's
    const int u = routed_at(505, 0);
    const int other = at(1818, 0);
    CurrentUnit = other;

    EXPECT_EQ(VOK_move_unit_away_from_enemy(u, 0), 1);
    EXPECT_EQ(unit(u).retreat_mode, 2);
    EXPECT_EQ(unit(u).retreat_hex, 512);
    EXPECT_EQ(unit(u).hex, 508);
    EXPECT_TRUE(box_texts().empty());

    EXPECT_EQ(VOK_move_unit_away_from_enemy(u, 0), 1);
    EXPECT_EQ(unit(u).hex, 511);  // beside the goal
    EXPECT_EQ(box_texts(), std::vector<std::string>{"General, the brigade has fled to the supply train.\nIf we do "
                                                    "not get control of them quick, they'll\nrun all the way back "
                                                    "to their farms."});
    EXPECT_EQ(shown_system_boxes().back().caption, "WARNING");

    // At its goal the unit goes home and is removed at once; the selection
    // follows the units that moved down in the table.
    CurrentUnit = other;
    const int units = gNumUnits;
    EXPECT_EQ(VOK_move_unit_away_from_enemy(u, 0), -1);
    EXPECT_EQ(gNumUnits, units - 1);
    EXPECT_EQ(CurrentUnit, other - 1);
    EXPECT_EQ(gWorld[5][11].num_units, 0);
    EXPECT_TRUE(shown("A brigade done run back to their farms, General.\nWe'll not see them again for this battle."));
}

TEST_F(Retreat, SupplySourceWhereTheUnitMayNotStandIsJudgedByItsNeighbour)
{
    const int u = routed_at(505, 0);
    VOK_calculate_movement_area(u, 0, 1000, 0, 1);
    EXPECT_EQ(VOK_nearest_supply_source(0, u), NO_NOTHING);  // the map has none
    supply_source(512, 0);
    at(512, 0);  // of the same stacking class: no room
    VOK_calculate_movement_area(u, 0, 1000, 0, 1);
    EXPECT_EQ(VOK_nearest_supply_source(0, u), get_neighbour_hex(512, 0));

    // A goal in a hex that is no longer its side's own is chosen again.
    unit(u).retreat_mode = 2;
    unit(u).retreat_hex = 1515;
    gWorld[5][5].owner = 1;
    VOK_move_unit_away_from_enemy(u, 0);
    EXPECT_EQ(unit(u).retreat_hex, 511);
    EXPECT_EQ(unit(u).hex, 508);
}

// In a combat the unit numbers must stay valid: a unit that reaches its goal
// leaves the battle but stays in the table for the combat's end to remove.
TEST_F(Retreat, FlightGoalReachedInACombatLeavesTheUnitInTheTable)
{
    const int attacker = at(1004, 1);
    const int u = routed_at(1005, 0);
    unit(u).retreat_mode = 2;
    unit(u).retreat_hex = get_neighbour_hex(1005, kDown);
    fight(attacker, u);
    humanside = 1;
    const int units = gNumUnits;
    EXPECT_EQ(VOK_move_unit_away_from_enemy(u, 0), -1);
    EXPECT_EQ(gNumUnits, units);
    EXPECT_EQ(unit(u).state, UNIT_LEAVING);
    EXPECT_EQ(unit(u).hex, OFF_MAP_HEX);
    EXPECT_TRUE(box_texts().empty());  // told only to its own side's player in a combat
}

TEST_F(Retreat, RoutedUnitWithNoWayOutDesertsOutsideACombatOnly)
{
    for (const bool in_combat : {false, true}) {
        SetUp();
        clear_system_box_script();
        gBattleStats = BattleStats{};
        supply_source(1515, 0);
        const int u = routed_at(1010, 0);
        for (int d = 0; d < 6; ++d) {
            at(get_neighbour_hex(1010, d), 1);
        }
        if (in_combat) {
            fight(gNumUnits - 1, u);
        }
        const int result = VOK_move_unit_away_from_enemy(u, 0);
        if (in_combat) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(unit(u).hex, 1010);
            EXPECT_EQ(unit(u).state, UNIT_ROUTED);
            EXPECT_EQ(unit(u).supply, 0);  // cartridges left behind
            EXPECT_EQ(gBattleStats.men_deserted[0], 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(unit(u).hex, OFF_MAP_HEX);
            EXPECT_EQ(unit(u).state, UNIT_LEAVING);
            EXPECT_EQ(gBattleStats.men_deserted[0], 500);
            EXPECT_EQ(gBattleStats.weapons_captured[1], 3 * (500 / 2));
            EXPECT_EQ(box_texts(), std::vector<std::string>{
                                       "Sorry, General. We love our country so much,\n we are running back to it!"});
        }
        EXPECT_EQ(gBattleStats.supply_captured[1], 4 * 500 * 40 / 40);
    }
}

TEST_F(Retreat, AttackerReturnsToItsHexOrBesideTheAttackedHexOrRouts)
{
    enum Blocked { NOTHING, OWN_HEX, OWN_AND_BESIDE, EVERYTHING };
    const int own = 1010;
    const int attacked = get_neighbour_hex(own, 0);
    const struct {
        Blocked blocked;
        int result;
        int hex;  // where it ends
        int state;
    } cases[] = {
        {NOTHING, COMBAT_RESULT_RETREAT, own, UNIT_GOOD_ORDER},
        {OWN_HEX, COMBAT_RESULT_RETREAT, get_neighbour_hex(own, 1), UNIT_GOOD_ORDER},
        {OWN_AND_BESIDE, COMBAT_RESULT_ROUT, get_neighbour_hex(own, kDown), UNIT_ROUTED},
        // Nowhere to go at all: it routs where it stood.
        {EVERYTHING, COMBAT_RESULT_ROUT, own, UNIT_ROUTED},
    };
    for (const auto& c : cases) {
        SetUp();
        clear_system_box_script();
        gCombatReport = CombatReportRecord{};
        const int attacker = at(own, 0);
        const int defender = at(attacked, 1);
        fight(attacker, defender);
        VOK_take_unit_off_map(attacker);
        gAttack.attacker_result[0] = COMBAT_RESULT_RETREAT;
        if (c.blocked >= OWN_HEX) {
            at(own, 0);
        }
        if (c.blocked >= OWN_AND_BESIDE) {
            at(get_neighbour_hex(own, 1), 1);
            at(get_neighbour_hex(own, 5), 1);
        }
        if (c.blocked == EVERYTHING) {
            for (const int d : {2, 3, 4}) {
                at(get_neighbour_hex(own, d), 1);
            }
        }
        EXPECT_EQ(VOK_place_attacker_after_combat(0), c.result == COMBAT_RESULT_ROUT ? 1 : 0);
        EXPECT_EQ(unit(attacker).hex, c.hex) << c.blocked;
        EXPECT_EQ(unit(attacker).state, c.state);
        EXPECT_EQ(gAttack.attacker_result[0], c.result);
        for (const ShownSystemBox& b : shown_system_boxes()) {
            EXPECT_EQ(b.text.find("Assertion"), std::string::npos) << b.text;
        }
        if (c.result == COMBAT_RESULT_RETREAT) {
            EXPECT_EQ(unit(attacker).supply, 38);
            EXPECT_EQ(gCombatReport.supply_captured[1], 100);  // the defending side's column
            EXPECT_EQ(g_clips, (std::vector<Clip>{{attacker, c.hex, CLIP_FELL_BACK}}));
            EXPECT_TRUE(shown("The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere "
                              "barely bloodied at all."));
        }
    }
}

// After fire the attacker is still in its hex, perhaps beside a second unit.
TEST_F(Retreat, AttackerStackedWithAnotherUnitKeepsItsHexAfterFire)
{
    const int attacker = at(1010, 0);
    const int partner = at(1010, 0);
    gUnitTypeTable[static_cast<std::size_t>(unit(partner).unittype_addr)].stacking_class = 2;
    update_all_hex_links();
    ASSERT_EQ(gWorld[10][10].num_units, 2);
    const int defender = at(1007, 1);
    fight(attacker, defender);
    gAttack.attacker_result[0] = COMBAT_RESULT_RETREAT;
    EXPECT_EQ(VOK_place_attacker_after_combat(0), 0);
    EXPECT_EQ(unit(attacker).hex, 1010);
    EXPECT_EQ(gWorld[10][10].num_units, 2);
}

TEST_F(Retreat, RoutedUnitsAtTheEndOfTheTurnRallyFleeOrGoHome)
{
    supply_source(515, 0);
    const int rallies = routed_at(1005, 0);
    unit(rallies).morale = 99;
    const int goes_home = routed_at(1816, 0);
    unit(goes_home).retreat_mode = 2;
    unit(goes_home).retreat_hex = 1817;
    const int flees = routed_at(505, 0);
    const int in_order = at(105, 0);
    const int enemy = routed_at(1510, 1);

    VOK_flee_routed_units(0);

    ASSERT_EQ(gNumUnits, 4);  // the one that went home is removed
    EXPECT_EQ(unit(rallies).hex, 1005);
    EXPECT_EQ(unit(flees - 1).hex, 508);
    EXPECT_EQ(unit(in_order - 1).hex, 105);
    EXPECT_EQ(unit(enemy - 1).hex, 1510);  // the other side's turn has not come
    const GameMessage rally = pop_game_message();
    EXPECT_EQ(rally.type(), 'Y');
    EXPECT_EQ(rally.unit(), rallies);
    EXPECT_TRUE(game_message_queue_empty());
}

TEST_F(Retreat, RetreatTowardTheCorpsSendsAMoveThatCarriesTheMode)
{
    const int u = at(410, 0);
    const int corps = commander_at(418, u);
    supply_source(402, 0);

    const struct {
        int commander_hex;
        int approach, target;  // six points toward the hex above the commander, or the supply source
    } cases[] = {
        {418, MOVE_RETREAT_TO_CORPS, 416}, {-1, MOVE_RETREAT_TO_SUPPLY, 404},  // the commander is off the map
    };
    for (const auto& c : cases) {
        unit(corps).hex = c.commander_hex;
        set_unit_xy_from_hex(corps);
        update_all_hex_links();
        unit(u).retreat_mode = 0;
        VOK_retreat_toward_corps(u);
        EXPECT_EQ(unit(u).retreat_mode, 0);  // not before the move is carried out
        const GameMessage m = pop_game_message();
        ASSERT_EQ(m.type(), 'M');
        EXPECT_EQ(m.recipients(), TO_ALL_MACHINES);
        char why[200] = "";
        EXPECT_TRUE(check_incoming_message(m, why, sizeof why)) << why;
        const MovePayload p = decode_payload<MovePayload>(m);
        EXPECT_EQ(p.unit, u);
        EXPECT_EQ(p.approach, c.approach);
        EXPECT_EQ(p.hex, c.target);
        VOK_take_retreat_mode_from_move(p);
        EXPECT_EQ(unit(u).retreat_mode, c.approach == MOVE_RETREAT_TO_CORPS ? 1 : 2);
    }

    // Nowhere to go: no move at all.
    unit(u).move_points = 0;
    VOK_retreat_toward_corps(u);
    EXPECT_TRUE(game_message_queue_empty());
}

TEST_F(Retreat, MoveUpSlidesIntoTheBattleHexAndBack)
{
    static std::vector<std::pair<int, int>> slides;
    slides.clear();
    battle_view_hooks.animate_unit_move = [](int from, int to, int) { slides.emplace_back(from, to); };
    const int u = at(505, 0);
    unit(u).move_points = 3;
    VOK_move_unit_up_into_battle_hex(u, 506, 505);
    EXPECT_EQ(slides, (std::vector<std::pair<int, int>>{{505, 506}, {506, 505}}));
    EXPECT_EQ(unit(u).hex, 505);
}

// Both machines carry out the combat; its notices reach one player only, and
// the retreat toward the corps sets its mode on both.
std::vector<int> g_box_sides;

void retreat_defender(const CombatPayload& p)
{
    const int defender = gWorld[p.hex / 100][p.hex % 100].unit_num[0];
    gAttack = AttackRecord{};
    gAttack.attacker_num[0] = p.unit;
    gAttack.defender_num[0] = defender;
    gAttack.attacker_hex = gUnitDataTable[p.unit].hex;
    gAttack.defender_hex = p.hex;
    combat_in_progress = 1;
    VOK_check_morale_after_melee(defender, 0, 1);
    combat_in_progress = 0;
}

void move_with_mode(const MovePayload& p)
{
    VOK_take_retreat_mode_from_move(p);
    int moved = 0;
    VOK_move_unit_along_path(p.unit, p.hex, 0, 0, 0, &moved);
}

TEST_F(Retreat, TwoMachinesRetreatAlikeAndOnlyTheSideToMoveReadsTheNotice)
{
    const int attacker = at(504, 0);
    const int defender = at(505, 1);
    const int worn = at(1005, 0);
    commander_at(1015, worn);
    gMessageHandlers.combat = retreat_defender;
    gMessageHandlers.move = move_with_mode;
    g_box_sides.clear();
    host_hooks.scripted_answer = [](int, const char*, const char*) {
        g_box_sides.push_back(LocalSide);
        return 1;
    };

    TwoMachineGame game;
    for (int m = 0; m < 2; ++m) {
        game.on(m, [m] { LocalSide = humanside = m; });
    }
    GameMessage attack = blank_game_message('A', 0);
    encode_payload(CombatPayload{attacker, 505, ATTACK_CLOSE_FIRE, {}, 0}, attack);
    attack.set_recipients(TO_ALL_MACHINES);
    game.send(0, attack);
    EXPECT_EQ(g_box_sides, std::vector<int>{0});

    game.on(0, [worn] { VOK_retreat_toward_corps(worn); });
    game.settle();
    EXPECT_EQ(game.digest(0), game.digest(1));
    for (int m = 0; m < 2; ++m) {
        game.on(m, [=] {
            EXPECT_EQ(gUnitDataTable[defender].hex, 506);
            EXPECT_EQ(gUnitDataTable[worn].retreat_mode, 1);
            EXPECT_EQ(gUnitDataTable[worn].hex, 1010);
            EXPECT_EQ(gDroppedIncomingMessages, 0);
        });
    }
}

}  // namespace
